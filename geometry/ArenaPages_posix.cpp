#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

#include "geometry/ArenaPages.h"

#if defined(__SANITIZE_ADDRESS__)
#define QVO1_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QVO1_ASAN 1
#endif
#endif
#ifdef QVO1_ASAN
#include <sanitizer/asan_interface.h>
#endif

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

namespace {

// Large pages kept for the next taker, up to the bound of the phase that
// keeps them (KeepHandedOnPages): while nobody takes them they are memory
// held for nothing, so the peak may grow by at most that much.
constexpr std::size_t kKeptMost = 1024;  // 2 GiB, more than any phase asks for

struct Kept {
    std::mutex lock;
    std::array<void*, kKeptMost> pages{};
    std::size_t count = 0;
    std::size_t bound = 0;  // in pages; 0 while nothing is kept
};

Kept& KeptPages()
{
    static Kept kept;
    return kept;
}

std::atomic<std::size_t> taken{0};
// A kept page is nobody's: a read or write of it is a fault the sanitizer
// build reports; one taken or left to the system is plain memory again.
void Forbid(void* memory, std::size_t bytes)
{
#ifdef QVO1_ASAN
    ASAN_POISON_MEMORY_REGION(memory, bytes);
#else
    (void)memory;
    (void)bytes;
#endif
}

void Allow(void* memory, std::size_t bytes)
{
#ifdef QVO1_ASAN
    ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
#else
    (void)memory;
    (void)bytes;
#endif
}

void Unmap(void* memory, std::size_t bytes)
{
    Allow(memory, bytes);
    munmap(memory, bytes);
}

// Fresh pages, aligned to a large page: the mapping is cut down to the
// aligned part.
void* MapAligned(std::size_t bytes)
{
    const std::size_t mapped = bytes + kLargePage;
    void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t begin = (at + kLargePage - 1) & ~(kLargePage - 1);
    if (begin > at)
        munmap(memory, begin - at);
    const std::uintptr_t end = begin + bytes;
    if (at + mapped > end)
        munmap(reinterpret_cast<void*>(end), at + mapped - end);
    void* aligned = reinterpret_cast<void*>(begin);
    AdviseLargePages(aligned, bytes);
    return aligned;
}

// Up to wanted kept pages, the last handed on first; how many were given.
std::size_t PopKept(void** got, std::size_t wanted)
{
    Kept& kept = KeptPages();
    const std::lock_guard<std::mutex> hold(kept.lock);
    std::size_t have = 0;
    while (have < wanted && kept.count > 0)
        got[have++] = kept.pages[--kept.count];
    return have;
}

}  // namespace

void* TakePages(std::size_t bytes)
{
    bytes = WholeLargePages(bytes);
    if (bytes == 0)
        bytes = kLargePage;
    const std::size_t wanted = bytes / kLargePage;
    if (wanted == 1) {
        void* page = nullptr;
        if (PopKept(&page, 1) == 1) {
            Allow(page, kLargePage);
            taken += bytes;
            return page;
        }
    }
    auto* memory = static_cast<unsigned char*>(MapAligned(bytes));
    if (memory == nullptr)
        throw std::bad_alloc();
    // Kept pages move in at the start, page tables and all: no copy, and
    // the fresh pages they replace were never touched. One that cannot move
    // leaves a fresh page there.
    constexpr std::size_t kBatch = 64;
    std::array<void*, kBatch> got{};
    for (std::size_t at = 0; at < wanted;) {
        const std::size_t have = PopKept(got.data(), std::min(kBatch, wanted - at));
        if (have == 0)
            break;
        for (std::size_t k = 0; k < have; ++k, ++at) {
            Allow(got[k], kLargePage);
            void* to = memory + at * kLargePage;
            if (mremap(got[k], kLargePage, kLargePage, MREMAP_MAYMOVE | MREMAP_FIXED, to) == MAP_FAILED)
                Unmap(got[k], kLargePage);
        }
    }
    taken += bytes;
    return memory;
}

void HandOnPages(void* memory, std::size_t bytes)
{
    bytes = WholeLargePages(bytes);
    if (memory == nullptr || bytes == 0)
        return;
    taken -= bytes;
    auto* at = static_cast<unsigned char*>(memory);
    std::size_t left = bytes / kLargePage;
    {
        Kept& kept = KeptPages();
        const std::lock_guard<std::mutex> hold(kept.lock);
        while (left > 0 && kept.count < kept.bound) {
            Forbid(at, kLargePage);
            kept.pages[kept.count++] = at;
            at += kLargePage;
            --left;
        }
    }
    if (left > 0)
        Unmap(at, left * kLargePage);
}

bool PartsHandOn()
{
    return true;
}

void KeepHandedOnPages(std::size_t most)
{
    Kept& kept = KeptPages();
    const std::lock_guard<std::mutex> hold(kept.lock);
    kept.bound = std::min(most / kLargePage, kKeptMost);
}

void ReleaseKeptPages()
{
    std::array<void*, kKeptMost> pages{};
    std::size_t count = 0;
    {
        Kept& kept = KeptPages();
        const std::lock_guard<std::mutex> hold(kept.lock);
        kept.bound = 0;
        pages = kept.pages;
        count = kept.count;
        kept.count = 0;
    }
    for (std::size_t k = 0; k < count; ++k)
        Unmap(pages[k], kLargePage);
}

std::size_t KeptPageBytes()
{
    Kept& kept = KeptPages();
    const std::lock_guard<std::mutex> hold(kept.lock);
    return kept.count * kLargePage;
}

std::size_t KeptPageLimit()
{
    Kept& kept = KeptPages();
    const std::lock_guard<std::mutex> hold(kept.lock);
    return kept.bound * kLargePage;
}

std::size_t TakenPageBytes()
{
    return taken.load();
}
