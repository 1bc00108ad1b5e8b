#include "job/LayoutType.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>

#include "geometry/ArenaPages.h"

// A chunk is aligned to its own size, so a block finds its chunk from its
// address alone and ImageBlock carries nothing for it.
struct BlockChunk {
    // A large page where the system has them: a layout of a million blocks
    // then takes a hundred page faults instead of fifty thousand.
    static constexpr std::size_t kBytes = kLargePage;
    static constexpr std::size_t kFirst = 64;  // the header's room, blocks after it

    std::size_t live;  // blocks not yet ended, plus one while a layout fills it
    std::size_t used;  // bytes taken, header included
    bool pages;        // from TakePages, not the heap

    static BlockChunk* Make()
    {
        // Pages the finder and the entities left come first: they need no
        // zeroing. Else the heap, which may still have room a small
        // drawing's finder left there.
        const bool pages = KeptPageBytes() >= kBytes;
        void* memory = nullptr;
        if (pages) {
            try {
                memory = TakePages(kBytes);
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
        } else {
            memory = ::operator new (kBytes, std::align_val_t{kBytes}, std::nothrow);
            if (memory == nullptr)
                return nullptr;
            AdviseLargePages(memory, kBytes);
        }
        auto* chunk = new (memory) BlockChunk;
        chunk->live = 1;
        chunk->used = kFirst;
        chunk->pages = pages;
        return chunk;
    }
    static BlockChunk* Of(ImageBlock* block)
    {
        return reinterpret_cast<BlockChunk*>(reinterpret_cast<std::uintptr_t>(block) & ~(kBytes - 1));
    }
    // count counts less; the last one gives the memory back.
    static void Release(BlockChunk* chunk, std::size_t count = 1)
    {
        chunk->live -= count;
        if (chunk->live != 0)
            return;
        if (chunk->pages)
            HandOnPages(chunk, kBytes);
        else
            ::operator delete (static_cast<void*>(chunk), std::align_val_t{kBytes});
    }
    void* Take()
    {
        constexpr std::size_t size =
            (sizeof(ImageBlock) + alignof(ImageBlock) - 1) / alignof(ImageBlock) * alignof(ImageBlock);
        if (kBytes - used < size)
            return nullptr;
        void* where = reinterpret_cast<unsigned char*>(this) + used;
        used += size;
        ++live;
        return where;
    }
};
static_assert(sizeof(BlockChunk) <= BlockChunk::kFirst && alignof(ImageBlock) <= BlockChunk::kFirst);

LayoutType::~LayoutType()
{
    RemoveAll();
    if (filling_ != nullptr)
        BlockChunk::Release(filling_);
}

void LayoutType::RemoveAll()
{
    // Blocks next in the list mostly share a chunk: its count goes down once
    // for each run of them.
    ImageBlock* block = first_block;
    BlockChunk* chunk = nullptr;
    std::size_t run = 0;
    while (block != nullptr) {
        PrefetchBlocksAhead(block);
        ImageBlock* following = block->list_next;
        BlockChunk* own = BlockChunk::Of(block);
        if (own != chunk) {
            if (chunk != nullptr)
                BlockChunk::Release(chunk, run);
            chunk = own;
            run = 0;
        }
        // A block whose plate holds its codes itself has nothing to give
        // back: its end is its chunk's count going down.
        if (!block->plate.CellsInline())
            block->~ImageBlock();
        ++run;
        block = following;
    }
    if (chunk != nullptr)
        BlockChunk::Release(chunk, run);
    first_block = last_block = current = start_block = anchor_block = nullptr;
    // A chunk that only this layout still holds is filled again from the start.
    if (filling_ != nullptr && filling_->live == 1)
        filling_->used = BlockChunk::kFirst;
}

int LayoutType::AppendBlock(const ImageBlock& source)
{
    void* where = filling_ != nullptr ? filling_->Take() : nullptr;
    if (where == nullptr) {
        BlockChunk* fresh = BlockChunk::Make();
        if (fresh == nullptr)
            return 1;
        if (filling_ != nullptr)
            BlockChunk::Release(filling_);
        filling_ = fresh;
        where = filling_->Take();
    }
    auto* block = new (where) ImageBlock;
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

// The walks below keep the cursor in a local and leave it where the walk
// with Rewind and MoveNext would: past the last block, or on the block found.
int LayoutType::GetCount()
{
    int count = 0;
    for (const ImageBlock* b = first_block; b != nullptr; b = b->list_next)
        ++count;
    current = nullptr;
    return count;
}

ImageBlock* LayoutType::HitTest(const Point& p, double tolerance)
{
    ImageBlock* b = first_block;
    for (; b != nullptr; b = b->list_next) {
        const Point& c = b->center;
        if (std::fabs(c.x - p.x) <= tolerance && std::fabs(c.y - p.y) <= tolerance)
            break;
    }
    current = b;
    return b;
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

int LayoutType::ResetSequence()
{
    start_block = first_block;
    anchor_block = nullptr;
    int count = 0;
    for (ImageBlock* b = first_block; b != nullptr; b = b->list_next) {
        PrefetchBlocksAhead(b);
        b->path_prev = b->list_prev;
        b->path_next = b->list_next;
        ++count;
    }
    current = nullptr;
    return count;
}
