/*
 * Pins down how the generic list copies, orders, visits and removes elements, using ints in a
 * fixture and Points in lists of their own. The fixture gives the list a release callback that
 * logs each value into one shared vector, so a test can see what was released and in which order.
 * Addresses returned by an append serve as handles: later calls pass them back to remove an
 * element or compare them with what a visit or the first-element query returns. Visitors steer the
 * walk by their return value: 0 goes on, and flags ask for removal or a stop.
 */
#include <gtest/gtest.h>

#include <vector>

#include "geometry/Point.h"
#include "job/GenericList.h"

namespace {

// Global because the release callback gets no user pointer. It outlives each test, so SetUp clears
// it.
std::vector<int> released;
void Release(int zero, void* element)
{
    // The list passes 0 as the first argument on each release, and every fixture test that
    // releases something checks it here.
    EXPECT_EQ(zero, 0);
    released.push_back(*static_cast<int*>(element));
}

// Reads the values through ListVisit from first to last; returning 0 keeps the element and goes
// on, so the list stays unchanged.
std::vector<int> Contents(GenericList* list)
{
    std::vector<int> seen;
    ListVisit(
        list,
        [](void* user, void* e) {
            static_cast<std::vector<int>*>(user)->push_back(*static_cast<int*>(e));
            return 0;
        },
        &seen);
    return seen;
}

struct ListFixture : ::testing::Test {
    void SetUp() override
    {
        released.clear();
        list = ListCreate(sizeof(int), Release);
        // A fatal failure here makes the framework skip the test body, which would otherwise work
        // on a null list.
        ASSERT_NE(list, nullptr);
    }
    // Also runs after the test that destroys the list itself and leaves null here, so ListDestroy
    // has to accept null.
    void TearDown() override { ListDestroy(list); }
    // Passes the address of a parameter that dies on return, which works only because the list
    // copies the bytes.
    void* Add(int v) { return ListAppend(list, &v); }
    GenericList* list = nullptr;
};

TEST_F(ListFixture, AppendCopiesAndKeepsOrder)
{
    int v = 7;
    void* e = ListAppend(list, &v);
    // Changing the source after the append shows that the element holds its own copy: it still
    // reads 7.
    v = 8;
    EXPECT_EQ(*static_cast<int*>(e), 7);
    Add(9);
    EXPECT_EQ(ListCount(list), 2);
    EXPECT_EQ(ListFirst(list), e);
    EXPECT_EQ(Contents(list), (std::vector<int>{7, 9}));
}

TEST_F(ListFixture, VisitOnEmptyListCallsNothing)
{
    int calls = 0;
    EXPECT_EQ(ListVisit(
                  list,
                  [](void* u, void*) {
                      ++*static_cast<int*>(u);
                      return 1;
                  },
                  &calls),
              nullptr);
    EXPECT_EQ(calls, 0);
    // A null list counts as an empty one: the visitor is not called and the result is null.
    EXPECT_EQ(ListVisit(
                  nullptr,
                  [](void* u, void*) {
                      ++*static_cast<int*>(u);
                      return 1;
                  },
                  &calls),
              nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ListFirst(list), nullptr);
}

TEST_F(ListFixture, RemoveEveryElementByVisitorEmptiesTheList)
{
    for (int i = 1; i <= 4; ++i)
        Add(i);
    // Removal without a stop lets the walk reach the end, hence the null result. The walk must
    // find the next element although the current one is being released.
    EXPECT_EQ(ListVisit(
                  list, [](void*, void*) { return int(LIST_REMOVE); }, nullptr),
              nullptr);
    EXPECT_EQ(ListCount(list), 0);
    EXPECT_EQ(ListFirst(list), nullptr);
    EXPECT_EQ(released, (std::vector<int>{1, 2, 3, 4}));
    Add(5);  // first and last were reset
    EXPECT_EQ(Contents(list), std::vector<int>{5});
}

TEST_F(ListFixture, StopGivesTheVisitedElement)
{
    Add(1);
    void* two = Add(2);
    Add(3);
    auto stopAtTwo = [](void*, void* e) { return *static_cast<int*>(e) == 2 ? int(LIST_STOP) : 0; };
    // The result is the very address the append returned, not a copy, and a stop alone removes
    // nothing.
    EXPECT_EQ(ListVisit(list, stopAtTwo, nullptr), two);
    EXPECT_EQ(ListCount(list), 3);
}

TEST_F(ListFixture, RemoveAndStopTakesOutOnlyTheFirstMatch)
{
    Add(1);
    Add(2);
    Add(2);
    // The value 3 asks for removal and stop at once. The result is null, since the element stopped
    // at no longer exists, and the second 2 stays because the walk ended before it.
    auto takeTwo = [](void*, void* e) { return *static_cast<int*>(e) == 2 ? 3 : 0; };
    EXPECT_EQ(ListVisit(list, takeTwo, nullptr), nullptr);
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(released, std::vector<int>{2});
}

TEST_F(ListFixture, RemoveCases)
{
    void* one = Add(1);
    void* two = Add(2);
    void* three = Add(3);
    // Holds the same value as the third element, so the refusal (result 1) proves that elements
    // are found by address, not by content.
    int outside = 3;
    EXPECT_EQ(ListRemove(list, &outside), 1);
    EXPECT_EQ(ListCount(list), 3);
    // Removing the last makes its predecessor last: the next append follows it.
    EXPECT_EQ(ListRemove(list, three), 0);
    Add(4);
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 2, 4}));
    // The first element's pointer survives removal of the others.
    EXPECT_EQ(ListRemove(list, two), 0);
    EXPECT_EQ(ListFirst(list), one);
    EXPECT_EQ(*static_cast<int*>(one), 1);
    EXPECT_EQ(ListRemove(list, two), 1);  // already gone
    EXPECT_EQ(released, (std::vector<int>{3, 2}));
}

TEST_F(ListFixture, RemovingTheOnlyElementEmptiesIt)
{
    void* only = Add(1);
    EXPECT_EQ(ListRemove(list, only), 0);
    EXPECT_EQ(ListFirst(list), nullptr);
    EXPECT_EQ(ListCount(list), 0);
    // The list is empty now, and a stale address must still be refused with 1 instead of being
    // released twice.
    EXPECT_EQ(ListRemove(list, only), 1);
    Add(2);
    EXPECT_EQ(Contents(list), std::vector<int>{2});
}

TEST_F(ListFixture, DestroyReleasesFromFirstToLast)
{
    Add(1);
    Add(2);
    Add(3);
    ListDestroy(list);
    // Keeps TearDown from destroying the same list a second time.
    list = nullptr;
    EXPECT_EQ(released, (std::vector<int>{1, 2, 3}));
}

TEST(GenericList, HoldsPointsWithoutRelease)
{
    // Without a release callback, removing or destroying just drops the bytes, which suffices for
    // a Point.
    GenericList* points = ListCreate(sizeof(Point), nullptr);
    const Point p(1.5, -2.25);
    auto* stored = static_cast<Point*>(ListAppend(points, &p));
    EXPECT_EQ(*stored, p);
    EXPECT_EQ(ListRemove(points, stored), 0);
    ListDestroy(points);
}

// Elements lie in shared chunks, and a chunk goes with its last element:
// across many chunks every element keeps its bytes, and new elements after
// removals land at the end in order.
TEST(GenericList, ThousandsOfElementsRemovedAndAddedAgain)
{
    GenericList* points = ListCreate(sizeof(Point), nullptr);
    std::vector<Point*> stored;
    for (int i = 0; i < 20000; ++i) {
        const Point p(i, -i);
        stored.push_back(static_cast<Point*>(ListAppend(points, &p)));
    }
    // Takes out the even numbers, so 10000 odd ones remain; the three appended below make 10003.
    for (int i = 0; i < 20000; i += 2)
        ASSERT_EQ(ListRemove(points, stored[static_cast<std::size_t>(i)]), 0) << i;
    for (int i = 0; i < 3; ++i) {
        const Point p(-1, i);
        ListAppend(points, &p);
    }
    EXPECT_EQ(ListCount(points), 10003);
    std::vector<Point> seen;
    ListVisit(
        points,
        [](void* out, void* e) {
            static_cast<std::vector<Point>*>(out)->push_back(*static_cast<Point*>(e));
            return 0;
        },
        &seen);
    ASSERT_EQ(seen.size(), 10003u);
    // Survivor k is the point made from 2k + 1: k = 0 gives (1, -1) and k = 9999 gives (19999,
    // -19999).
    for (std::size_t k = 0; k < 10000; ++k)
        ASSERT_EQ(seen[k], Point(2.0 * k + 1, -(2.0 * k + 1))) << k;
    EXPECT_EQ(seen[10000], Point(-1, 0));
    EXPECT_EQ(seen[10002], Point(-1, 2));
    ListDestroy(points);
}

// A visit that removes whole chunks goes on into the next one; a list
// drained to empty is filled again from the start, in order.
TEST_F(ListFixture, RemovalsAcrossChunksAndRefill)
{
    std::vector<void*> stored;
    for (int i = 0; i < 1000; ++i)
        stored.push_back(Add(i));
    // Removes 0 to 499 in one walk and leaves 500 to 999, so the first element is then the one
    // stored at index 500.
    EXPECT_EQ(ListVisit(
                  list, [](void*, void* e) { return *static_cast<int*>(e) < 500 ? static_cast<int>(LIST_REMOVE) : 0; },
                  nullptr),
              nullptr);
    EXPECT_EQ(ListCount(list), 500);
    ASSERT_EQ(released.size(), 500u);
    EXPECT_EQ(released.front(), 0);
    EXPECT_EQ(released.back(), 499);
    EXPECT_EQ(ListFirst(list), stored[500]);
    EXPECT_EQ(ListRemove(list, stored[499]), 1);  // already gone, chunk and all
    EXPECT_EQ(ListRemove(list, stored[10]), 1);
    EXPECT_EQ(ListRemove(list, static_cast<char*>(stored[700]) + 1), 1);  // inside an element
    EXPECT_EQ(ListRemove(list, stored[700]), 0);
    std::vector<int> want;
    for (int i = 500; i < 1000; ++i)
        if (i != 700)
            want.push_back(i);
    EXPECT_EQ(Contents(list), want);
    // Asks for the first element anew each round, because the removal ends the life of the
    // previous one.
    while (void* e = ListFirst(list))
        ASSERT_EQ(ListRemove(list, e), 0);
    EXPECT_EQ(ListCount(list), 0);
    EXPECT_EQ(Contents(list), std::vector<int>{});
    Add(7);
    Add(8);
    EXPECT_EQ(Contents(list), (std::vector<int>{7, 8}));
    // 500 from the visit, one for 700 and 499 from the draining loop; 7 and 8 are still in the
    // list.
    EXPECT_EQ(released.size(), 1000u);
}

}  // namespace
