#include "geometry/EntityArena.h"

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
// Small drawings take a small first chunk; each next one is twice the last,
// up to a MiB, so a million entities cost some fifty allocations.
constexpr std::size_t kFirstChunk = std::size_t{4} << 10;
constexpr std::size_t kLargestChunk = std::size_t{1} << 20;

constexpr std::size_t RoundUp(std::size_t n)
{
    return (n + kAlign - 1) / kAlign * kAlign;
}

}  // namespace

struct EntityArena::Chunk {
    Chunk* previous;
    std::size_t size;  // of the whole chunk, header included
};

EntityArena::~EntityArena()
{
    while (chunks_ != nullptr) {
        Chunk* chunk = chunks_;
        chunks_ = chunk->previous;
        ::operator delete(chunk);
    }
}

void* EntityArena::Take(std::size_t size)
{
    size = (size + alignof(Entity) - 1) / alignof(Entity) * alignof(Entity);
    if (static_cast<std::size_t>(end_ - at_) < size) {
        const std::size_t header = RoundUp(sizeof(Chunk));
        std::size_t chunkSize = chunks_ == nullptr ? kFirstChunk : chunks_->size * 2;
        if (chunkSize > kLargestChunk)
            chunkSize = kLargestChunk;
        if (chunkSize < header + size)
            chunkSize = header + size;
        // Out of memory ends the program here as a plain new would.
        auto* chunk = static_cast<Chunk*>(::operator new(chunkSize));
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
