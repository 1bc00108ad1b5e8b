#include "geometry/ArenaPages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "geometry/EntityArena.h"
#include "geometry/LargePageAllocator.h"

namespace {

bool AlignedToLargePage(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) % kLargePage == 0;
}

// Writes a pattern of seed over every word of [memory, memory + bytes) and
// reads it back: the whole taking is the taker's to use.
bool WriteAndReadBack(void* memory, std::size_t bytes, std::uint64_t seed)
{
    auto* words = static_cast<std::uint64_t*>(memory);
    const std::size_t n = bytes / sizeof(std::uint64_t);
    for (std::size_t i = 0; i < n; ++i)
        words[i] = seed * 0x9E3779B97F4A7C15u + i;
    for (std::size_t i = 0; i < n; ++i) {
        if (words[i] != seed * 0x9E3779B97F4A7C15u + i)
            return false;
    }
    return true;
}

std::uint64_t FirstWord(const void* page)
{
    return *static_cast<const std::uint64_t*>(page);
}

class ArenaPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReleaseKeptPages();
        KeepHandedOnPages();
        takenBefore_ = TakenPageBytes();
    }
    void TearDown() override
    {
        // Whatever a test took it handed on again.
        EXPECT_EQ(TakenPageBytes(), takenBefore_);
        EXPECT_LE(KeptPageBytes(), KeptPageLimit());
        ReleaseKeptPages();
        EXPECT_EQ(KeptPageBytes(), 0u);
    }
    std::size_t takenBefore_ = 0;
};

TEST_F(ArenaPages, ATakingIsAlignedAndWhollyUsableFreshOrHandedOn)
{
    // Sizes are whole large pages, a request in between rounded up.
    for (const std::size_t bytes : {kLargePage, 3 * kLargePage, kLargePage + 1}) {
        SCOPED_TRACE(bytes);
        void* fresh = TakePages(bytes);
        ASSERT_TRUE(AlignedToLargePage(fresh));
        const std::size_t whole = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        EXPECT_EQ(TakenPageBytes(), takenBefore_ + whole);
        EXPECT_TRUE(WriteAndReadBack(fresh, whole, 1));
        HandOnPages(fresh, bytes);
        void* again = TakePages(bytes);
        ASSERT_TRUE(AlignedToLargePage(again));
        EXPECT_TRUE(WriteAndReadBack(again, whole, 2));
        HandOnPages(again, bytes);
    }
}

// Where pages are kept, the next taker gets the ones handed on (written
// already, so no fault and no zeroing), one alone as it was, several moved
// in at the start of a bigger taking with what they hold, the rest fresh.
TEST_F(ArenaPages, HandedOnPagesAreTakenFirst)
{
    if (KeptPageLimit() == 0)
        GTEST_SKIP() << "this system keeps no pages";
    void* one = TakePages(kLargePage);
    ASSERT_TRUE(WriteAndReadBack(one, kLargePage, 7));
    HandOnPages(one, kLargePage);
    EXPECT_EQ(KeptPageBytes(), kLargePage);
    void* same = TakePages(kLargePage);
    EXPECT_EQ(same, one);
    EXPECT_EQ(KeptPageBytes(), 0u);
    HandOnPages(same, kLargePage);
    ReleaseKeptPages();
    KeepHandedOnPages();

    std::vector<void*> pages;
    for (std::uint64_t k = 0; k < 3; ++k) {
        pages.push_back(TakePages(kLargePage));
        *static_cast<std::uint64_t*>(pages.back()) = 1000 + k;
    }
    for (void* p : pages)
        HandOnPages(p, kLargePage);
    ASSERT_EQ(KeptPageBytes(), 3 * kLargePage);
    auto* big = static_cast<unsigned char*>(TakePages(5 * kLargePage));
    EXPECT_EQ(KeptPageBytes(), 0u);
    // Taken from the top of the kept ones: the last handed on comes first.
    EXPECT_EQ(FirstWord(big), 1002u);
    EXPECT_EQ(FirstWord(big + kLargePage), 1001u);
    EXPECT_EQ(FirstWord(big + 2 * kLargePage), 1000u);
    EXPECT_TRUE(WriteAndReadBack(big, 5 * kLargePage, 3));
    HandOnPages(big, 5 * kLargePage);
}

// Handing on more than are kept leaves the rest to the system: what is held
// for nobody never passes the bound of the phase, however much goes by. A
// phase may ask for more than the default's few pages, or fewer.
TEST_F(ArenaPages, TheKeptPagesStayWithinTheirBound)
{
    EXPECT_LE(KeptPageLimit(), kBridgingPages);
    for (const std::size_t bound : {kBridgingPages, 3 * kLargePage + 1, 20 * kLargePage}) {
        SCOPED_TRACE(bound);
        ReleaseKeptPages();
        KeepHandedOnPages(bound);
        const std::size_t limit = KeptPageLimit();
        if (limit == 0)
            GTEST_SKIP() << "this system keeps no pages";
        EXPECT_EQ(limit, bound / kLargePage * kLargePage);
        const std::size_t bytes = limit + 3 * kLargePage;
        void* a = TakePages(bytes);
        void* b = TakePages(bytes);
        ASSERT_TRUE(WriteAndReadBack(a, bytes, 4));
        HandOnPages(a, bytes);
        EXPECT_EQ(KeptPageBytes(), limit);
        HandOnPages(b, bytes);
        EXPECT_EQ(KeptPageBytes(), limit);
        // A taking of more than is kept gets them all, the rest fresh.
        void* c = TakePages(bytes);
        EXPECT_EQ(KeptPageBytes(), 0u);
        EXPECT_TRUE(WriteAndReadBack(c, bytes, 8));
        HandOnPages(c, bytes);
        ReleaseKeptPages();
        EXPECT_EQ(KeptPageBytes(), 0u);
        EXPECT_EQ(KeptPageLimit(), 0u);
    }
}

// Outside a phase that keeps them, handed-on pages go back at once: nothing
// is held for nobody while, say, a finder's tables end one after another.
TEST_F(ArenaPages, NothingIsKeptOnceTheKeepingEnds)
{
    ReleaseKeptPages();
    void* a = TakePages(3 * kLargePage);
    ASSERT_TRUE(WriteAndReadBack(a, 3 * kLargePage, 5));
    HandOnPages(a, 3 * kLargePage);
    EXPECT_EQ(KeptPageBytes(), 0u);
    EXPECT_EQ(TakenPageBytes(), takenBefore_);
}

// A part of a taking goes on while the rest stays its owner's, readable as
// written; the parts add up to the whole.
TEST_F(ArenaPages, PartsOfATakingGoOnWhileTheRestIsKept)
{
    if (!PartsHandOn())
        GTEST_SKIP() << "a taking goes on whole here";
    auto* memory = static_cast<unsigned char*>(TakePages(4 * kLargePage));
    ASSERT_TRUE(WriteAndReadBack(memory + 2 * kLargePage, 2 * kLargePage, 5));
    HandOnPages(memory, kLargePage);
    HandOnPages(memory + kLargePage, kLargePage);
    EXPECT_EQ(TakenPageBytes(), takenBefore_ + 2 * kLargePage);
    // The pages handed on are another taker's now, the others still mine.
    void* other = TakePages(2 * kLargePage);
    EXPECT_TRUE(WriteAndReadBack(other, 2 * kLargePage, 6));
    auto* words = reinterpret_cast<std::uint64_t*>(memory + 2 * kLargePage);
    EXPECT_EQ(words[12345], 5 * 0x9E3779B97F4A7C15u + 12345);
    HandOnPages(memory + 2 * kLargePage, 2 * kLargePage);
    HandOnPages(other, 2 * kLargePage);
}

// Two threads taking and handing on at once never get the same page: each
// finds its own pattern whole in what it took.
TEST_F(ArenaPages, TwoTakersAtOnceNeverShareAPage)
{
    const auto taker = [](std::uint64_t seed, bool* ok) {
        for (std::uint64_t round = 0; round < 60; ++round) {
            const std::size_t bytes = (round % 3 + 1) * kLargePage;
            void* memory = TakePages(bytes);
            auto* words = static_cast<std::uint64_t*>(memory);
            const std::size_t n = bytes / sizeof(std::uint64_t);
            for (std::size_t i = 0; i < n; i += 512)
                words[i] = seed + round + i;
            std::this_thread::yield();
            for (std::size_t i = 0; i < n; i += 512) {
                if (words[i] != seed + round + i)
                    *ok = false;
            }
            HandOnPages(memory, bytes);
        }
    };
    bool first = true;
    bool second = true;
    std::thread a(taker, std::uint64_t{1} << 40, &first);
    std::thread b(taker, std::uint64_t{2} << 40, &second);
    a.join();
    b.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

// The arena's large chunks and the big arrays take pages and hand them all
// on when they end: none stay taken, and the entities made in pages handed
// on read as made.
TEST_F(ArenaPages, ArenaAndBigArraysHandOnAllTheyTook)
{
    {
        LargeVector<std::uint64_t> records(3 * kLargePage / sizeof(std::uint64_t), 9);
        EXPECT_GE(TakenPageBytes(), takenBefore_ + 3 * kLargePage);
    }
    EXPECT_EQ(TakenPageBytes(), takenBefore_);
    {
        EntityArena arena;
        std::vector<LineEntity*> lines;
        for (int i = 0; i < 200000; ++i)
            lines.push_back(arena.Make<LineEntity>(Point(i, 0.5), Point(0.25, -i)));
        EXPECT_GT(arena.Reserved(), 4 * kLargePage);
        EXPECT_GT(TakenPageBytes(), takenBefore_);
        for (int i = 0; i < 200000; i += 997) {
            ASSERT_EQ(lines[static_cast<std::size_t>(i)]->start.x, i);
            ASSERT_EQ(lines[static_cast<std::size_t>(i)]->end.y, -i);
        }
    }
    EXPECT_EQ(TakenPageBytes(), takenBefore_);
}

// Past a few small chunks the arena grows by whole large pages: a drawing of
// some thousand entities then costs one page fault for the lot, not one per
// 4 KiB. A few hundred entities stay in the small chunks, off large pages.
TEST_F(ArenaPages, ArenaGoesToLargePagesPastItsSmallChunks)
{
    struct Case {
        int lines;
        std::size_t pages;  // large pages taken
    };
    for (const Case c : {Case{300, 0}, Case{20000, 1}, Case{50000, 2}}) {
        SCOPED_TRACE(c.lines);
        EntityArena arena;
        for (int i = 0; i < c.lines; ++i)
            arena.Make<LineEntity>(Point(i, 0.5), Point(0.25, -i));
        EXPECT_EQ(TakenPageBytes() - takenBefore_, c.pages * kLargePage);
        EXPECT_LT(arena.Reserved(), (c.pages + 1) * kLargePage);
    }
    EXPECT_EQ(TakenPageBytes(), takenBefore_);
}

}  // namespace
