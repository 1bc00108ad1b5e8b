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
    (sizeof(Node) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

void* ElementOf(Node* node)
{
    return reinterpret_cast<unsigned char*>(node) + kElementOffset;
}

// Nodes come from chunks of growing size and go back to a list of spare
// ones, instead of one allocation each: the finder appends a node per
// crosshair, a few hundred thousand of them.
struct NodeChunk {
    NodeChunk* previous;
};

constexpr std::size_t kChunkHeader =
    (sizeof(NodeChunk) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
constexpr std::size_t kFirstChunkNodes = 16;
constexpr std::size_t kLargestChunkNodes = 8192;

}  // namespace

struct GenericList {
    int elementSize;
    int count;
    ListRelease release;
    Node* first;
    Node* last;
    std::size_t nodeSize;  // node and element, a multiple of the alignment
    Node* spare;           // given back, linked through next
    NodeChunk* chunks;     // the newest; each links the one before
    std::size_t chunkNodes;
    unsigned char* at;  // the newest chunk's unused part
    unsigned char* end;
};

namespace {

Node* NewNode(GenericList* list)
{
    if (list->spare != nullptr) {
        Node* node = list->spare;
        list->spare = node->next;
        return node;
    }
    if (static_cast<std::size_t>(list->end - list->at) < list->nodeSize) {
        const std::size_t nodes = list->chunks == nullptr                 ? kFirstChunkNodes
                                  : list->chunkNodes < kLargestChunkNodes ? list->chunkNodes * 2
                                                                          : kLargestChunkNodes;
        auto* chunk = static_cast<NodeChunk*>(std::malloc(kChunkHeader + nodes * list->nodeSize));
        if (chunk == nullptr)
            return nullptr;
        chunk->previous = list->chunks;
        list->chunks = chunk;
        list->chunkNodes = nodes;
        list->at = reinterpret_cast<unsigned char*>(chunk) + kChunkHeader;
        list->end = list->at + nodes * list->nodeSize;
    }
    auto* node = reinterpret_cast<Node*>(list->at);
    list->at += list->nodeSize;
    return node;
}

void FreeNode(GenericList* list, Node* node)
{
    node->next = list->spare;
    list->spare = node;
}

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
    FreeNode(list, node);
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
    const std::size_t nodeSize =
        (kElementOffset + static_cast<std::size_t>(elementSize) + alignof(std::max_align_t) - 1) /
        alignof(std::max_align_t) * alignof(std::max_align_t);
    *list = GenericList{elementSize, 0, release, nullptr, nullptr, nodeSize, nullptr, nullptr, 0, nullptr, nullptr};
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
        node = following;
    }
    while (list->chunks != nullptr) {
        NodeChunk* chunk = list->chunks;
        list->chunks = chunk->previous;
        std::free(chunk);
    }
    std::free(list);
}

void* ListAppend(GenericList* list, const void* source)
{
    Node* node = NewNode(list);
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
