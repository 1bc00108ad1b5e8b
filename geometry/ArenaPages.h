#pragma once

#include <cstddef>

// Asks the system to back [memory, memory + bytes) with large pages where it
// can: a big arena then costs one page fault per 2 MiB instead of one per
// 4 KiB. Only a hint; memory and bytes should be multiples of kLargePage.
inline constexpr std::size_t kLargePage = std::size_t{2} << 20;
void AdviseLargePages(void* memory, std::size_t bytes);

// bytes rounded up to whole large pages.
inline constexpr std::size_t WholeLargePages(std::size_t bytes)
{
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

// Gives the pages lying wholly inside [memory, memory + bytes) back to the
// system: their contents are lost, the memory stays the owner's (a page
// written again comes back). For a big array read once, in order, while
// other memory grows. Returns how far from memory the pages given back
// reach (0 when none were), where the next range may then start; only a
// hint, so nothing may be given back at all.
std::size_t ReturnPages(void* memory, std::size_t bytes);

// Memory of bytes (a whole number of large pages, at least one), aligned to
// a large page and backed by large pages where the system allows it. Pages
// handed on before (HandOnPages) come first: they were written already, so
// they cost neither a page fault nor the system's zeroing of a fresh page.
// Their contents are anything, as with new. Throws std::bad_alloc when there
// is no memory.
void* TakePages(std::size_t bytes);

// Ends the caller's hold on [memory, memory + bytes), pages of one
// TakePages: all of them or, where PartsHandOn(), any large pages of them
// (aligned). While pages are being kept (KeepHandedOnPages) a few are kept
// for the next TakePages, so a big array read once while another grows lends
// it its pages; the rest, and all at other times, go back to the system.
void HandOnPages(void* memory, std::size_t bytes);

// From now until ReleaseKeptPages, pages handed on are kept for the next
// taker, up to most bytes (whole large pages). Only for a phase where what
// goes makes room for what comes (records expanded into figures; the
// finder's tables and the figures, which the blocks follow): elsewhere kept
// pages would be memory held for nothing at the peak. A phase that knows
// what comes after it may keep as much as that; the few pages of the
// default only bridge one taking.
inline constexpr std::size_t kBridgingPages = 8 * kLargePage;
void KeepHandedOnPages(std::size_t most = kBridgingPages);

// Whether HandOnPages may end a hold on a part of one TakePages' pages.
bool PartsHandOn();

// Gives the kept pages back to the system and keeps no more (nobody is to
// take them now).
void ReleaseKeptPages();

// Bytes kept for the next TakePages, and the most it keeps now.
std::size_t KeptPageBytes();
std::size_t KeptPageLimit();

// Bytes taken by TakePages and not handed on yet.
std::size_t TakenPageBytes();
