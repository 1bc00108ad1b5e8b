#include "geometry/ArenaPages.h"

// Large pages need a privilege an ordinary user lacks on Windows: the arena
// keeps ordinary pages there.
void AdviseLargePages(void*, std::size_t)
{}

// The arena makes its own chunks there.
ChunkPreparer* StartChunkPreparer()
{
    return nullptr;
}

void* TakePreparedChunk(ChunkPreparer&)
{
    return nullptr;
}

void StopChunkPreparer(ChunkPreparer*) {}
