#include "geometry/EntityArena.h"

#include "geometry/ArenaPages.h"

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
// Small drawings take a small first chunk, each next one twice the last;
// past kLargestSmallChunk every chunk is one large page, so a million
// entities cost some thirty allocations. The large chunks are aligned to a
// large page and backed by large pages where the system allows it: their
// page faults were a tenth of the time of reading a big drawing, and going
// to them early spares a drawing of some thousand entities more faults than
// the large page's one (of 30,000 entities, 300 of its 840 faults and 5 % of
// its time). Pages handed on by what the entities are made of (the records
// read) come first, already faulted in.
constexpr std::size_t kFirstChunk = std::size_t{4} << 10;
constexpr std::size_t kLargestSmallChunk = std::size_t{64} << 10;
constexpr std::size_t kLargestChunk = kLargePage;

constexpr std::size_t RoundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

bool IsLarge(std::size_t chunkSize)
{
    return chunkSize >= kLargePage;
}

}  // namespace

struct EntityArena::Chunk {
    Chunk* previous;
    std::size_t size;  // of the whole chunk, header included
};

EntityArena::~EntityArena()
{
    Release();
}

void EntityArena::Release()
{
    while (chunks_ != nullptr) {
        Chunk* chunk = chunks_;
        chunks_ = chunk->previous;
        if (IsLarge(chunk->size))
            HandOnPages(chunk, chunk->size);
        else
            ::operator delete(chunk);
    }
    at_ = nullptr;
    end_ = nullptr;
    reserved_ = 0;
}

void EntityArena::Adopt(EntityArena& other)
{
    if (other.chunks_ == nullptr || &other == this)
        return;
    if (chunks_ == nullptr) {
        chunks_ = other.chunks_;
        at_ = other.at_;
        end_ = other.end_;
    } else {
        // Other's chain goes in behind the newest chunk, which stays the one
        // filled next.
        Chunk* oldest = other.chunks_;
        while (oldest->previous != nullptr)
            oldest = oldest->previous;
        oldest->previous = chunks_->previous;
        chunks_->previous = other.chunks_;
    }
    reserved_ += other.reserved_;
    other.chunks_ = nullptr;
    other.at_ = nullptr;
    other.end_ = nullptr;
    other.reserved_ = 0;
}

void* EntityArena::Take(std::size_t size)
{
    size = RoundUp(size, alignof(Entity));
    if (static_cast<std::size_t>(end_ - at_) < size) {
        const std::size_t header = RoundUp(sizeof(Chunk), kAlign);
        std::size_t chunkSize = chunks_ == nullptr ? kFirstChunk : chunks_->size * 2;
        if (chunkSize > kLargestSmallChunk)
            chunkSize = kLargestChunk;
        if (chunkSize < header + size)
            chunkSize = header + size;
        // Out of memory ends the program here as a plain new would.
        Chunk* chunk = nullptr;
        if (IsLarge(chunkSize)) {
            chunkSize = WholeLargePages(chunkSize);
            chunk = static_cast<Chunk*>(TakePages(chunkSize));
        } else {
            chunk = static_cast<Chunk*>(::operator new(chunkSize));
        }
        chunk->previous = chunks_;
        chunk->size = chunkSize;
        chunks_ = chunk;
        reserved_ += chunkSize;
        at_ = reinterpret_cast<unsigned char*>(chunk) + header;
        end_ = reinterpret_cast<unsigned char*>(chunk) + chunkSize;
    }
    void* where = at_;
    at_ += size;
    return where;
}
