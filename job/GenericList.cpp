#include "job/GenericList.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

struct Node {
    Node* next;
};

// The element's bytes follow the node, aligned for any type.
constexpr std::size_t kElementOffset =
    (sizeof(Node) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
    alignof(std::max_align_t);

void* ElementOf(Node* node)
{
    return reinterpret_cast<unsigned char*>(node) + kElementOffset;
}

}  // namespace

struct GenericList {
    int elementSize;
    int count;
    ListRelease release;
    Node* first;
    Node* last;
};

namespace {

// Unlinks node (whose predecessor is previous, or null at the head), passes
// its element to the release callback and frees it.
void Unlink(GenericList* list, Node* previous, Node* node)
{
    if (previous == nullptr) {
        list->first = node->next;
        if (list->first == nullptr)
            list->last = nullptr;
    } else {
        previous->next = node->next;
        if (list->last == node)
            list->last = previous;
    }
    if (list->release != nullptr)
        list->release(0, ElementOf(node));
    std::free(node);
    --list->count;
}

}  // namespace

GenericList* ListCreate(int elementSize, ListRelease release)
{
    if (elementSize < 0)
        return nullptr;
    auto* list = static_cast<GenericList*>(std::malloc(sizeof(GenericList)));
    if (list == nullptr)
        return nullptr;
    *list = GenericList{elementSize, 0, release, nullptr, nullptr};
    return list;
}

void ListDestroy(GenericList* list)
{
    if (list == nullptr)
        return;
    Node* node = list->first;
    while (node != nullptr) {
        Node* following = node->next;
        if (list->release != nullptr)
            list->release(0, ElementOf(node));
        std::free(node);
        node = following;
    }
    std::free(list);
}

void* ListAppend(GenericList* list, const void* source)
{
    auto* node = static_cast<Node*>(std::malloc(kElementOffset + list->elementSize));
    if (node == nullptr)
        return nullptr;
    node->next = nullptr;
    if (list->elementSize > 0)
        std::memcpy(ElementOf(node), source, list->elementSize);
    if (list->last == nullptr)
        list->first = node;
    else
        list->last->next = node;
    list->last = node;
    ++list->count;
    return ElementOf(node);
}

void* ListFirst(GenericList* list)
{
    return list->first == nullptr ? nullptr : ElementOf(list->first);
}

int ListRemove(GenericList* list, void* element)
{
    Node* previous = nullptr;
    for (Node* node = list->first; node != nullptr; previous = node, node = node->next) {
        if (ElementOf(node) == element) {
            Unlink(list, previous, node);
            return 0;
        }
    }
    return 1;
}

// A visitor result of LIST_STOP | LIST_REMOVE removes the element and ends
// the visit; the element is gone, so the visit then gives null.
void* ListVisit(GenericList* list, ListVisitor visitor, void* userData)
{
    if (list == nullptr)
        return nullptr;
    Node* previous = nullptr;
    Node* node = list->first;
    while (node != nullptr) {
        Node* following = node->next;
        const int result = visitor(userData, ElementOf(node));
        if (result & LIST_REMOVE) {
            Unlink(list, previous, node);
            if (result & LIST_STOP)
                return nullptr;
        } else if (result & LIST_STOP) {
            return ElementOf(node);
        } else {
            previous = node;
        }
        node = following;
    }
    return nullptr;
}

int ListCount(const GenericList* list)
{
    return list == nullptr ? 0 : list->count;
}
