// What the programs ask of the C library's heap at their start: large
// blocks go back to the system when freed, smaller ones keep their pages
// for the next phase of a conversion. glibc only: elsewhere the call
// changes nothing.
#include <gtest/gtest.h>

#ifdef __GLIBC__

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define QVO1_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QVO1_SANITIZER_HEAP 1
#endif
#endif

#include <cstdlib>
#include <vector>

#include "platform/Process.h"

namespace {

TEST(Heap, SmallBlocksKeepTheirPagesAndLargeOnesGoBack)
{
#ifdef QVO1_SANITIZER_HEAP
    GTEST_SKIP() << "the address sanitizer brings a heap of its own";
#endif
    ReturnLargeAllocations();

    // Larger than the free top of the heap can ever be, so it is mapped
    // whatever ran before.
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    void* large = std::malloc(16 << 20);
    ASSERT_NE(large, nullptr);
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + (16 << 20)) << "a 16 MiB block was not mapped on its own";
    std::free(large);
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore) << "a freed 16 MiB block stayed";

    // Three MiB of 64 KiB blocks, freed from the top down: the default trim
    // would hand nearly all of it back at the last free.
    std::vector<void*> blocks;
    for (int i = 0; i < 48; ++i)
        blocks.push_back(std::malloc(64 << 10));
    const std::size_t grown = mallinfo2().arena;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    EXPECT_GE(mallinfo2().arena, grown) << "the heap gave its freed pages back";
}

}  // namespace

#endif
