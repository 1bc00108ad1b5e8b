#include "job/LayoutType.h"

#include <cmath>
#include <cstddef>
#include <new>

// A chunk's blocks follow its header in the same allocation.
struct LayoutType::BlockChunk {
    BlockChunk* previous;
    std::size_t capacity;
    std::size_t used;
    ImageBlock* Slot(std::size_t k);
};

namespace {
constexpr std::size_t kChunkHeader =
    (sizeof(LayoutType::BlockChunk) + alignof(ImageBlock) - 1) / alignof(ImageBlock) * alignof(ImageBlock);
// A first chunk small enough for the few blocks of a hand-made job; each
// next one twice the last, up to a quarter of a MiB or so.
constexpr std::size_t kFirstChunk = 16;
constexpr std::size_t kLargestChunk = 1024;
}  // namespace

ImageBlock* LayoutType::BlockChunk::Slot(std::size_t k)
{
    return reinterpret_cast<ImageBlock*>(reinterpret_cast<unsigned char*>(this) + kChunkHeader + k * sizeof(ImageBlock));
}

LayoutType::~LayoutType()
{
    RemoveAll();
}

void LayoutType::RemoveAll()
{
    while (chunks_ != nullptr) {
        BlockChunk* chunk = chunks_;
        for (std::size_t k = 0; k < chunk->used; ++k)
            chunk->Slot(k)->~ImageBlock();
        chunks_ = chunk->previous;
        ::operator delete(chunk);
    }
    first_block = last_block = current = start_block = anchor_block = nullptr;
}

// A default block in the newest chunk, or null when no memory is left.
ImageBlock* LayoutType::NewBlock()
{
    if (chunks_ == nullptr || chunks_->used == chunks_->capacity) {
        std::size_t capacity = chunks_ == nullptr ? kFirstChunk : chunks_->capacity * 2;
        if (capacity > kLargestChunk)
            capacity = kLargestChunk;
        void* memory = ::operator new(kChunkHeader + capacity * sizeof(ImageBlock), std::nothrow);
        if (memory == nullptr)
            return nullptr;
        chunks_ = new (memory) BlockChunk{chunks_, capacity, 0};
    }
    ImageBlock* block = new (chunks_->Slot(chunks_->used)) ImageBlock;
    ++chunks_->used;
    return block;
}

void LayoutType::Rewind()
{
    current = first_block;
}

ImageBlock* LayoutType::GetCurrent()
{
    return current;
}

void LayoutType::MoveNext()
{
    if (current != nullptr)
        current = current->list_next;
}

int LayoutType::AppendBlock(const ImageBlock& source)
{
    ImageBlock* block = NewBlock();
    if (block == nullptr)
        return 1;
    block->CopyParameters(source);
    block->list_prev = last_block;
    if (last_block != nullptr)
        last_block->list_next = block;
    else
        first_block = block;
    last_block = block;
    current = block;
    return 0;
}

int LayoutType::GetCount()
{
    int count = 0;
    for (Rewind(); GetCurrent() != nullptr; MoveNext())
        ++count;
    return count;
}

ImageBlock* LayoutType::HitTest(const Point& p, double tolerance)
{
    for (Rewind(); GetCurrent() != nullptr; MoveNext()) {
        const Point& c = current->center;
        if (std::fabs(c.x - p.x) <= tolerance && std::fabs(c.y - p.y) <= tolerance)
            return current;
    }
    return nullptr;
}

void LayoutType::LinkTo(ImageBlock* target)
{
    ImageBlock* anchor = anchor_block;
    anchor_block = nullptr;
    current = nullptr;

    if (target == nullptr || anchor != nullptr) {
        for (ImageBlock* b = first_block; b != nullptr; b = b->list_next)
            b->marked = 0;
        if (target == nullptr || target == start_block)
            return;
        if (anchor->path_next != nullptr)
            anchor->path_next->path_prev = nullptr;
        anchor->path_next = target;
        if (target->path_prev != nullptr)
            target->path_prev->path_next = nullptr;
        target->path_prev = anchor;
        return;
    }

    // First click: the target becomes the one marked anchor.
    for (ImageBlock* b = first_block; b != nullptr; b = b->list_next)
        b->marked = b == target ? 1 : 0;
    anchor_block = target;
}

void LayoutType::SetStart(ImageBlock* block)
{
    if (block != nullptr && block->path_prev != nullptr) {
        block->path_prev->path_next = nullptr;
        block->path_prev = nullptr;
    }
    start_block = block;
}

void LayoutType::ResetSequence()
{
    start_block = first_block;
    anchor_block = nullptr;
    for (Rewind(); GetCurrent() != nullptr; MoveNext()) {
        current->path_prev = current->list_prev;
        current->path_next = current->list_next;
    }
}
