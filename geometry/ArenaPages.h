#pragma once

#include <cstddef>

// Asks the system to back [memory, memory + bytes) with large pages where it
// can: a big arena then costs one page fault per 2 MiB instead of one per
// 4 KiB. Only a hint; memory and bytes should be multiples of kLargePage.
inline constexpr std::size_t kLargePage = std::size_t{2} << 20;
void AdviseLargePages(void* memory, std::size_t bytes);

// Gives the pages lying wholly inside [memory, memory + bytes) back to the
// system: their contents are lost, the memory stays the owner's (a page
// written again comes back). For a big array read once, in order, while
// other memory grows. Returns how far from memory the pages given back
// reach (0 when none were), where the next range may then start; only a
// hint, so nothing may be given back at all.
std::size_t ReturnPages(void* memory, std::size_t bytes);
