#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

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

std::size_t ReturnPages(void* memory, std::size_t bytes)
{
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (page == 0 || (page & (page - 1)) != 0)
        return 0;
    const auto begin = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t from = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t to = (begin + bytes) & ~(page - 1);
    if (to <= from || madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) != 0)
        return 0;
    return to - begin;
}
