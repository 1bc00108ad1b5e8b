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
