#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "geometry/ArenaPages.h"

// An allocator for the few big arrays of a conversion (indexes, orders,
// lists of a million items): from one large page up, they are aligned to
// large pages and backed by them where the system allows it, which costs one
// page fault per 2 MiB instead of one per 4 KiB, and pages handed on by an
// array that ended are taken first (no fault at all); smaller ones come
// from the ordinary heap.
template <class T>
struct LargePageAllocator {
    using value_type = T;

    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept
    {}

    static bool IsLarge(std::size_t n) { return n >= (kLargePage + sizeof(T) - 1) / sizeof(T); }

    T* allocate(std::size_t n)
    {
        if (!IsLarge(n))
            return std::allocator<T>().allocate(n);
        if (n > (static_cast<std::size_t>(PTRDIFF_MAX) - kLargePage) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(TakePages(n * sizeof(T)));
    }

    void deallocate(T* memory, std::size_t n) noexcept
    {
        if (!IsLarge(n))
            std::allocator<T>().deallocate(memory, n);
        else
            HandOnPages(memory, n * sizeof(T));
    }

    template <class U>
    bool operator==(const LargePageAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using LargeVector = std::vector<T, LargePageAllocator<T>>;
