// Figures piled at one place: copies are asked once per group, so the
// search stays linear in pair tests; distinct figures crowded within a
// rounding of one another run into the search's budget, which stops it with
// what it found. Counted in pair tests, never in seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/EntityList.h"
#include "job/CrosshairIndex.h"
#include "job/CrosshairScan.h"
#include "job/FinderBudget.h"
#include "job/GenericList.h"
#include "job/Qvo1Doc.h"
#include "job/TolerantFinder.h"
#include "job/TolerantScan.h"

namespace {

struct Fig {
    bool line;
    Point a, b;
};
using Figs = std::vector<Fig>;

Fig H(double x, double y, double half = 1.0)
{
    return {true, {x - half, y}, {x + half, y}};
}
Fig V(double x, double y, double half = 1.0)
{
    return {true, {x, y - half}, {x, y + half}};
}
Fig C(double x, double y)
{
    return {false, {x, y}, {}};
}

void Repeat(Figs& into, const Figs& block, int times)
{
    for (int t = 0; t < times; ++t)
        into.insert(into.end(), block.begin(), block.end());
}

using Search = std::function<void(EntityList&, GenericList*, CQvo1Doc&, FinderBudget*)>;

struct Found {
    std::vector<Point> points;
    int left = 0;
    FinderBudget budget;
};

// The figures into list, in their order, circles of the given radius.
void Fill(EntityList& list, const Figs& figs, double radius)
{
    for (const Fig& f : figs) {
        if (f.line) {
            list.Append(new LineEntity(f.a, f.b));
        } else {
            auto* c = new CircleEntity;
            c->centre = f.a;
            c->radius = radius;
            list.Append(c);
        }
    }
}

Found SearchIn(const Figs& figs, const Search& search, std::int64_t limit = -1)
{
    EntityList list;
    Fill(list, figs, 0.5);
    Found found;
    found.budget.limit = limit;
    GenericList* points = ListCreate(sizeof(Point), nullptr);
    CQvo1Doc doc;
    search(list, points, doc, &found.budget);
    while (void* e = ListFirst(points)) {
        found.points.push_back(*static_cast<Point*>(e));
        ListRemove(points, e);
    }
    ListDestroy(points);
    found.left = list.count;
    return found;
}

const Search kExact = [](EntityList& e, GenericList* p, CQvo1Doc& d, FinderBudget* b) {
    FindCrosshairsMeasured(e, p, d, nullptr, b);
};
const Search kTolerant = [](EntityList& e, GenericList* p, CQvo1Doc& d, FinderBudget* b) {
    FindCrosshairsTolerant(e, p, d, 1e-6, b);
};
const Search kExactScan = [](EntityList& e, GenericList* p, CQvo1Doc& d, FinderBudget*) { FindCrosshairs(e, p, d); };
const Search kTolerantScan = [](EntityList& e, GenericList* p, CQvo1Doc& d, FinderBudget*) {
    FindCrosshairsTolerantScan(e, p, d, 1e-6);
};

struct Finder {
    const char* name;
    Search search;
    Search plain;
};
const Finder kFinders[] = {{"exact", kExact, kExactScan}, {"tolerant", kTolerant, kTolerantScan}};

// Piles of copies, made by a size: what both finders must find in few tests.
struct Pile {
    const char* name;
    bool everyCopy;  // each copy of the block makes a crosshair
    std::function<Figs(int)> make;
};

const Pile kPiles[] = {
    // An array of a block of two equal lines and a circle, inserted with
    // zero spacing, beside two real crosshairs.
    {"zero_spacing_array_of_twin_lines", false,
     [](int n) {
         Figs f = {H(10, 0), V(10, 0), C(10, 0)};
         Repeat(f, {H(0, 0), H(0, 0), C(0, 0)}, n);
         Repeat(f, {H(20, 0), V(20, 0), C(20, 0)}, 1);
         return f;
     }},
    // The same block with a second, longer twin: two groups that alternate.
    {"zero_spacing_array_of_two_kinds_of_twins", false,
     [](int n) {
         Figs f;
         Repeat(f, {H(0, 0), H(0, 0, 2), C(0, 0)}, n);
         Repeat(f, {H(5, 5), V(5, 5), C(5, 5)}, 1);
         return f;
     }},
    // Laid out kind by kind: every copy of one arm, then of the other,
    // then the circles; each first arm takes the first free second one.
    {"arms_kind_by_kind", true,
     [](int n) {
         Figs f;
         Repeat(f, {H(0.1, 0.7)}, n);
         Repeat(f, {V(0.1, 0.7)}, n);
         Repeat(f, {C(0.1, 0.7)}, n);
         return f;
     }},
    // Whole crosshairs piled up (the block inserted at one point, nested).
    {"crosshairs_at_one_point", true,
     [](int n) {
         Figs f;
         Repeat(f, {H(0.3, 0.3), V(0.3, 0.3), C(0.3, 0.3), C(0.3, 0.3)}, n);
         return f;
     }},
    // Far more circles than arms, and arms with no circle at all.
    {"circles_and_orphan_arms", true,
     [](int n) {
         Figs f;
         Repeat(f, {C(0, 0), C(0, 0), H(3, 3)}, n);
         Repeat(f, {H(0, 0), V(0, 0), V(3, 3)}, n / 10);
         return f;
     }},
};

TEST(FinderPiles, CopiesGiveThePlainResultInLinearlyManyTests)
{
    for (const Pile& pile : kPiles) {
        for (const Finder& finder : kFinders) {
            SCOPED_TRACE(std::string(pile.name) + ", " + finder.name);
            // Small enough for the plain finder.
            const Figs small = pile.make(150);
            const Found want = SearchIn(small, finder.plain);
            const Found got = SearchIn(small, finder.search);
            EXPECT_EQ(got.points, want.points);
            EXPECT_EQ(got.left, want.left);
            EXPECT_FALSE(got.budget.exhausted);

            // A hundred times larger: the same crosshairs, or a hundred
            // times as many at the same place when every copy makes one, in
            // a few tests per figure.
            const int n = 15000;
            const Figs large = pile.make(n);
            const Found big = SearchIn(large, finder.search);
            EXPECT_FALSE(big.budget.exhausted);
            EXPECT_LE(big.budget.tests, 8 * static_cast<std::int64_t>(large.size()));
            if (pile.everyCopy && want.points.empty()) {
                EXPECT_EQ(big.points, want.points);
            } else if (pile.everyCopy) {
                EXPECT_EQ(big.points.size(), want.points.size() * (n / 150));
                EXPECT_EQ(std::count(big.points.begin(), big.points.end(), want.points.front()),
                          static_cast<std::ptrdiff_t>(big.points.size()));
            } else {
                EXPECT_EQ(big.points, want.points);
            }
        }
    }
}

// Distinct lines a rounding apart, all parallel, with a circle at each
// midpoint: every line is a candidate of every other, and none passes.
Figs Crowded(int lines, const Figs& before, const Figs& after)
{
    Figs f = before;
    for (int i = 0; i < lines; ++i) {
        const double y = i * 0x1p-45;
        f.push_back(H(0, y));
        f.push_back(C(0, y));
    }
    f.insert(f.end(), after.begin(), after.end());
    return f;
}

TEST(FinderPiles, CrowdedDistinctLinesStopAtTheBudgetWithWhatWasFound)
{
    const Figs before = {H(10, 0), V(10, 0), C(10, 0), H(12, 0), V(12, 0), C(12, 0)};
    const Figs after = {H(30, 0), V(30, 0), C(30, 0)};
    for (const Finder& finder : kFinders) {
        SCOPED_TRACE(finder.name);
        const Figs figs = Crowded(2000, before, after);
        const Found whole = SearchIn(figs, finder.search);
        ASSERT_FALSE(whole.budget.exhausted);
        ASSERT_EQ(whole.points, (std::vector<Point>{{10, 0}, {12, 0}, {30, 0}}));
        EXPECT_GT(whole.budget.tests, 1'000'000);  // quadratic: the budget's case

        const std::int64_t limit = 100'000;
        const Found cut = SearchIn(figs, finder.search, limit);
        EXPECT_TRUE(cut.budget.exhausted);
        EXPECT_GT(cut.budget.tests, limit);
        // One line's questions past the limit at most.
        EXPECT_LE(cut.budget.tests, limit + 3 * static_cast<std::int64_t>(figs.size()));
        // The crosshairs before the pile are found and taken, the one after
        // it is not looked for.
        EXPECT_EQ(cut.points, (std::vector<Point>{{10, 0}, {12, 0}}));
        EXPECT_EQ(cut.left, static_cast<int>(figs.size()) - 6);
    }
}

TEST(FinderPiles, TheDefaultBudgetStopsAQuadraticPile)
{
    // 2^26 + 64 per line is some 68 million tests for 12000 lines; the pile
    // needs 144 million.
    const Figs figs = Crowded(12000, {H(10, 0), V(10, 0), C(10, 0)}, {});
    EXPECT_EQ(DefaultFinderBudget(12001), (std::int64_t{1} << 26) + 64 * 12001);
    for (const Finder& finder : kFinders) {
        SCOPED_TRACE(finder.name);
        const Found cut = SearchIn(figs, finder.search);
        EXPECT_TRUE(cut.budget.exhausted);
        EXPECT_GT(cut.budget.tests, DefaultFinderBudget(12001));
        EXPECT_EQ(cut.points, (std::vector<Point>{{10, 0}}));
    }
}

TEST(FinderPiles, WithoutABudgetTheDefaultOneStillApplies)
{
    const Figs figs = Crowded(12000, {}, {});
    EntityList list;
    Fill(list, figs, 0.0);
    GenericList* points = ListCreate(sizeof(Point), nullptr);
    CQvo1Doc doc;
    // Ends (the test's own time limit would catch a quadratic search of
    // 144 million tests only under the sanitizers; the count is the check
    // above), and finds nothing.
    FindCrosshairsIndexed(list, points, doc);
    FindCrosshairsTolerant(list, points, doc, 1e-6);
    EXPECT_EQ(ListCount(points), 0);
    EXPECT_EQ(list.count, static_cast<int>(figs.size()));
    ListDestroy(points);
}

}  // namespace
