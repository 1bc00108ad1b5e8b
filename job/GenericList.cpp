#include "job/GenericList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t RoundUp(std::size_t n)
{
    return (n + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
}

// Elements lie side by side in chunks of growing size, in list order, each
// with a byte that says whether it is still in the list: the finder appends
// one per crosshair, a few hundred thousand of them, and a link per element
// would take as much room again as the element. A removed element's room is
// given back with its chunk, when the chunk's last element goes.
struct Chunk {
    Chunk* next;
    Chunk* previous;
    std::size_t capacity;   // elements it has room for
    std::size_t used;       // elements appended to it
    std::size_t live;       // of those, still in the list
    std::size_t firstLive;  // none in the list before it
};

constexpr std::size_t kHeader = RoundUp(sizeof(Chunk));
constexpr std::size_t kFirstChunkElements = 16;
constexpr std::size_t kLargestChunkElements = 8192;

unsigned char* LiveFlags(Chunk* chunk)
{
    return reinterpret_cast<unsigned char*>(chunk) + kHeader;
}

}  // namespace

struct GenericList {
    int elementSize;
    int count;
    ListRelease release;
    std::size_t stride;  // an element's room, a multiple of the alignment
    Chunk* first;
    Chunk* last;
    std::size_t nextCapacity;
};

namespace {

// Elements are aligned for any type, and distinct even when empty.
unsigned char* Slot(const GenericList* list, Chunk* chunk, std::size_t i)
{
    return LiveFlags(chunk) + RoundUp(chunk->capacity) + i * list->stride;
}

Chunk* NewChunk(GenericList* list)
{
    const std::size_t capacity = list->nextCapacity;
    auto* chunk = static_cast<Chunk*>(std::malloc(kHeader + RoundUp(capacity) + capacity * list->stride));
    if (chunk == nullptr)
        return nullptr;
    *chunk = Chunk{nullptr, list->last, capacity, 0, 0, 0};
    if (list->last != nullptr)
        list->last->next = chunk;
    else
        list->first = chunk;
    list->last = chunk;
    if (list->nextCapacity < kLargestChunkElements)
        list->nextCapacity *= 2;
    return chunk;
}

// Takes element i of chunk out of the list and passes it to the release
// callback. Gives true when that freed the chunk: its last element went and
// other chunks remain (a list's only chunk is filled again from the start).
bool Kill(GenericList* list, Chunk* chunk, std::size_t i)
{
    LiveFlags(chunk)[i] = 0;
    if (list->release != nullptr)
        list->release(0, Slot(list, chunk, i));
    --list->count;
    if (--chunk->live > 0)
        return false;
    if (chunk == list->first && chunk == list->last) {
        chunk->used = 0;
        chunk->firstLive = 0;
        return false;
    }
    if (chunk->previous != nullptr)
        chunk->previous->next = chunk->next;
    else
        list->first = chunk->next;
    if (chunk->next != nullptr)
        chunk->next->previous = chunk->previous;
    else
        list->last = chunk->previous;
    std::free(chunk);
    return true;
}

// The first element of chunk still in the list at or after i, or used.
std::size_t NextLive(Chunk* chunk, std::size_t i)
{
    const unsigned char* flags = LiveFlags(chunk);
    while (i < chunk->used && flags[i] == 0)
        ++i;
    return i;
}

}  // namespace

GenericList* ListCreate(int elementSize, ListRelease release)
{
    if (elementSize < 0)
        return nullptr;
    auto* list = static_cast<GenericList*>(std::malloc(sizeof(GenericList)));
    if (list == nullptr)
        return nullptr;
    const std::size_t stride = RoundUp(elementSize > 0 ? static_cast<std::size_t>(elementSize) : 1);
    *list = GenericList{elementSize, 0, release, stride, nullptr, nullptr, kFirstChunkElements};
    return list;
}

void ListDestroy(GenericList* list)
{
    if (list == nullptr)
        return;
    while (Chunk* chunk = list->first) {
        if (list->release != nullptr) {
            for (std::size_t i = NextLive(chunk, chunk->firstLive); i < chunk->used; i = NextLive(chunk, i + 1))
                list->release(0, Slot(list, chunk, i));
        }
        list->first = chunk->next;
        std::free(chunk);
    }
    std::free(list);
}

void* ListAppend(GenericList* list, const void* source)
{
    Chunk* chunk = list->last;
    if (chunk == nullptr || chunk->used == chunk->capacity) {
        chunk = NewChunk(list);
        if (chunk == nullptr)
            return nullptr;
    }
    const std::size_t i = chunk->used++;
    LiveFlags(chunk)[i] = 1;
    ++chunk->live;
    ++list->count;
    unsigned char* element = Slot(list, chunk, i);
    if (list->elementSize > 0)
        std::memcpy(element, source, static_cast<std::size_t>(list->elementSize));
    return element;
}

void* ListFirst(GenericList* list)
{
    Chunk* chunk = list->first;
    if (chunk == nullptr)
        return nullptr;
    // Every chunk but an emptied only one holds a live element.
    chunk->firstLive = NextLive(chunk, chunk->firstLive);
    return chunk->firstLive < chunk->used ? Slot(list, chunk, chunk->firstLive) : nullptr;
}

int ListRemove(GenericList* list, void* element)
{
    // Addresses as numbers: the element may lie in no chunk at all.
    const auto at = reinterpret_cast<std::uintptr_t>(element);
    for (Chunk* chunk = list->first; chunk != nullptr; chunk = chunk->next) {
        const auto begin = reinterpret_cast<std::uintptr_t>(Slot(list, chunk, 0));
        if (at < begin || at - begin >= chunk->used * list->stride)
            continue;
        const std::size_t offset = at - begin;
        const std::size_t i = offset / list->stride;
        if (offset % list->stride != 0 || LiveFlags(chunk)[i] == 0)
            return 1;
        Kill(list, chunk, i);
        return 0;
    }
    return 1;
}

// A visitor result of LIST_STOP | LIST_REMOVE removes the element and ends
// the visit; the element is gone, so the visit then gives null.
void* ListVisit(GenericList* list, ListVisitor visitor, void* userData)
{
    if (list == nullptr)
        return nullptr;
    Chunk* chunk = list->first;
    while (chunk != nullptr) {
        Chunk* following = chunk->next;
        for (std::size_t i = NextLive(chunk, chunk->firstLive); i < chunk->used; i = NextLive(chunk, i + 1)) {
            void* element = Slot(list, chunk, i);
            const int result = visitor(userData, element);
            if (result & LIST_REMOVE) {
                const bool freed = Kill(list, chunk, i);
                if (result & LIST_STOP)
                    return nullptr;
                if (freed)
                    break;
            } else if (result & LIST_STOP) {
                return element;
            }
        }
        chunk = following;
    }
    return nullptr;
}

int ListCount(const GenericList* list)
{
    return list == nullptr ? 0 : list->count;
}
