#include "geometry/LargePageAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

namespace {

bool AlignedToLargePage(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) % kLargePage == 0;
}

// The allocator decides by the element count alone, so a vector's every
// growth step (small to large, large to larger) must hand back its memory
// the way it was taken: a mismatch is what the sanitizer build catches.
TEST(LargePageAllocator, VectorGrowsAcrossTheLargePageBoundaryAndKeepsItsItems)
{
    LargeVector<std::uint64_t> items;
    const std::size_t count = 3 * kLargePage / sizeof(std::uint64_t) + 5;
    bool sawLarge = false;
    for (std::size_t i = 0; i < count; ++i) {
        items.push_back(i * 7);
        if (items.capacity() * sizeof(std::uint64_t) >= kLargePage) {
            EXPECT_TRUE(AlignedToLargePage(items.data())) << items.capacity();
            sawLarge = true;
        }
    }
    EXPECT_TRUE(sawLarge);
    for (std::size_t i = 0; i < count; i += 4099)
        ASSERT_EQ(items[i], i * 7);
    items.shrink_to_fit();
    items.resize(10);
    items.shrink_to_fit();
    EXPECT_EQ(items[9], 63u);
}

TEST(LargePageAllocator, TheThresholdIsOneLargePageOfItems)
{
    struct Item {
        char bytes[24];
    };
    LargePageAllocator<Item> allocator;
    const std::size_t large = (kLargePage + sizeof(Item) - 1) / sizeof(Item);
    Item* below = allocator.allocate(large - 1);
    Item* at = allocator.allocate(large);
    EXPECT_TRUE(AlignedToLargePage(at));
    EXPECT_FALSE(LargePageAllocator<Item>::IsLarge(large - 1));
    EXPECT_TRUE(LargePageAllocator<Item>::IsLarge(large));
    at[large - 1].bytes[23] = 'x';  // the whole request is usable
    allocator.deallocate(at, large);
    allocator.deallocate(below, large - 1);
}

TEST(LargePageAllocator, AnImpossibleSizeThrowsInsteadOfWrapping)
{
    LargePageAllocator<std::uint64_t> allocator;
    EXPECT_THROW(allocator.allocate(static_cast<std::size_t>(-1) / 8), std::bad_array_new_length);
}

}  // namespace
