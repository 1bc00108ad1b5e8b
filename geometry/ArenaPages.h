#pragma once

#include <cstddef>

// Asks the system to back [memory, memory + bytes) with large pages where it
// can: a big arena then costs one page fault per 2 MiB instead of one per
// 4 KiB. Only a hint; memory and bytes should be multiples of kLargePage.
inline constexpr std::size_t kLargePage = std::size_t{2} << 20;
void AdviseLargePages(void* memory, std::size_t bytes);
