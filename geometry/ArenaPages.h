#pragma once

#include <cstddef>

// Asks the system to back [memory, memory + bytes) with large pages where it
// can: a big arena then costs one page fault per 2 MiB instead of one per
// 4 KiB. Only a hint; memory and bytes should be multiples of kLargePage.
inline constexpr std::size_t kLargePage = std::size_t{2} << 20;
void AdviseLargePages(void* memory, std::size_t bytes);

// Large chunks made ready ahead of the arena on a second thread where the
// system allows one: each page's first touch is the system clearing it,
// which for a big drawing cost as much as reading half its lines. The
// thread only allocates and touches memory, so nothing the arena gives out
// depends on it. A chunk is kLargePage bytes aligned to kLargePage, from
// ::operator new(kLargePage, std::align_val_t{kLargePage}).
class ChunkPreparer;
// Null where there is no second thread to be had.
ChunkPreparer* StartChunkPreparer();
// The chunk made ready, or null when it is not ready yet; either way the
// next one is asked for.
void* TakePreparedChunk(ChunkPreparer& preparer);
// Ends the thread and gives back the chunk it made and nobody took.
void StopChunkPreparer(ChunkPreparer* preparer);
