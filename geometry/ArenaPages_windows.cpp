#include <atomic>
#include <new>

#include "geometry/ArenaPages.h"

// Large pages need a privilege an ordinary user lacks on Windows: the arena
// keeps ordinary pages there.
void AdviseLargePages(void*, std::size_t)
{}

std::size_t ReturnPages(void*, std::size_t)
{
    // Kept until the memory is freed.
    return 0;
}

namespace {

std::atomic<std::size_t> taken{0};

}  // namespace

// Plain aligned memory, each taking freed whole: nothing is kept.
void* TakePages(std::size_t bytes)
{
    bytes = WholeLargePages(bytes);
    if (bytes == 0)
        bytes = kLargePage;
    void* memory = ::operator new (bytes, std::align_val_t{kLargePage});
    taken += bytes;
    return memory;
}

void HandOnPages(void* memory, std::size_t bytes)
{
    bytes = WholeLargePages(bytes);
    if (memory == nullptr || bytes == 0)
        return;
    taken -= bytes;
    ::operator delete (memory, std::align_val_t{kLargePage});
}

bool PartsHandOn()
{
    return false;
}

void KeepHandedOnPages(std::size_t)
{}

void ReleaseKeptPages()
{}

std::size_t KeptPageBytes()
{
    return 0;
}

std::size_t KeptPageLimit()
{
    return 0;
}

std::size_t TakenPageBytes()
{
    return taken.load();
}
