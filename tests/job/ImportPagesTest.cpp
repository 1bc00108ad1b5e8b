// The pages kept for a next taker end with the import that left them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "geometry/ArenaPages.h"
#include "geometry/EntityList.h"
#include "job/CrosshairIndex.h"
#include "job/FinderBudget.h"
#include "job/GenericList.h"
#include "job/ImportFinding.h"
#include "job/Qvo1Doc.h"
#include "job/TolerantFinder.h"

namespace {

// columns x rows crosshairs (two lines and a circle each, 10 apart), made in
// the list's arena.
void AddArray(EntityList& entities, int columns, int rows)
{
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const double x = 10.0 * i;
            const double y = 10.0 * j;
            entities.Append(entities.arena.Make<LineEntity>(Point(x - 1, y), Point(x + 1, y)));
            entities.Append(entities.arena.Make<LineEntity>(Point(x, y - 1), Point(x, y + 1)));
            auto* circle = entities.arena.Make<CircleEntity>();
            circle->centre = Point(x, y);
            circle->radius = 0.5;
            entities.Append(circle);
        }
    }
}

// Whether this system keeps handed-on pages at all; nothing stays kept.
bool SystemKeepsPages()
{
    ReleaseKeptPages();
    KeepHandedOnPages();
    const bool keeps = KeptPageLimit() > 0;
    ReleaseKeptPages();
    return keeps;
}

std::uintptr_t PageOf(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{kLargePage} - 1);
}

TEST(ImportPages, NoPagesStayKeptOnceTheBlocksAreOrdered)
{
    // Pages handed on before the finder, as a big drawing's records and
    // figures leave them.
    KeepHandedOnPages();
    void* pages = TakePages(3 * kLargePage);
    std::memset(pages, 1, 3 * kLargePage);
    HandOnPages(pages, 3 * kLargePage);
    EntityList entities;
    AddArray(entities, 20, 15);
    CQvo1Doc doc;
    ImportResult result;
    FindAndOrder(entities, {}, doc, 1e-9, -1, result);
    EXPECT_EQ(result.looseCrosshairs, 300);
    EXPECT_EQ(result.leftoverCircles, 0);
    EXPECT_EQ(KeptPageBytes(), 0u);
}

// The blocks are made in the pages the entities leave, not in fresh ones the
// system must zero first, and those pages end with the import as well.
TEST(ImportPages, TheBlocksTakeThePagesTheEntitiesLeave)
{
    if (!SystemKeepsPages())
        GTEST_SKIP() << "this system keeps no pages";
    EntityList entities;
    AddArray(entities, 250, 200);
    std::set<std::uintptr_t> entityPages;
    for (const Entity* e = entities.head; e != nullptr; e = e->next)
        entityPages.insert(PageOf(e));
    ASSERT_GE(entityPages.size(), 3u);
    CQvo1Doc doc;
    ImportResult result;
    FindAndOrder(entities, {}, doc, 0.0, -1, result);
    ASSERT_EQ(result.looseCrosshairs, 50000);
    ASSERT_NE(doc.layout.first_block, nullptr);
    EXPECT_EQ(entityPages.count(PageOf(doc.layout.first_block)), 1u);
    EXPECT_EQ(KeptPageBytes(), 0u);
    EXPECT_EQ(KeptPageLimit(), 0u);
}

// A search asked to keep the pages of its big tables leaves them kept for
// the caller, no more than asked; one not asked leaves none. Both finders.
TEST(ImportPages, ASearchKeepsItsTablesPagesOnlyWhenAsked)
{
    if (!SystemKeepsPages())
        GTEST_SKIP() << "this system keeps no pages";
    for (const bool tolerant : {false, true}) {
        for (const std::size_t asked : {std::size_t{0}, 2 * kLargePage, 64 * kLargePage}) {
            SCOPED_TRACE(testing::Message() << "tolerant " << tolerant << ", asked " << asked);
            EntityList entities;
            AddArray(entities, 300, 300);
            GenericList* points = ListCreate(sizeof(Point), nullptr);
            ASSERT_NE(points, nullptr);
            CQvo1Doc doc;
            FinderBudget budget;
            budget.keepTablePages = asked;
            if (tolerant)
                FindCrosshairsTolerant(entities, points, doc, 1e-9, &budget);
            else
                FindCrosshairsMeasured(entities, points, doc, nullptr, &budget);
            EXPECT_EQ(ListCount(points), 90000);
            ListDestroy(points);
            if (asked == 0)
                EXPECT_EQ(KeptPageBytes(), 0u);
            else
                EXPECT_GT(KeptPageBytes(), 0u);
            EXPECT_LE(KeptPageBytes(), asked);
            ReleaseKeptPages();
        }
    }
}

}  // namespace
