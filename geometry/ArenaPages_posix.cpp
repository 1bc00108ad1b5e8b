#include <sys/mman.h>

#include "geometry/ArenaPages.h"

void AdviseLargePages(void* memory, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    // A refusal (no transparent large pages here) leaves ordinary pages.
    madvise(memory, bytes, MADV_HUGEPAGE);
#else
    (void)memory;
    (void)bytes;
#endif
}
