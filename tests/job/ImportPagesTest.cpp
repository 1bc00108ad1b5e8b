// The pages kept for a next taker end with the import that left them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "geometry/ArenaPages.h"
#include "geometry/EntityList.h"
#include "job/ImportFinding.h"
#include "job/Qvo1Doc.h"

namespace {

TEST(ImportPages, NoPagesStayKeptOnceTheBlocksAreOrdered)
{
    // Pages handed on before the finder, as a big drawing's records and
    // figures leave them.
    void* pages = TakePages(3 * kLargePage);
    std::memset(pages, 1, 3 * kLargePage);
    HandOnPages(pages, 3 * kLargePage);
    EntityList entities;
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 15; ++j) {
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
    CQvo1Doc doc;
    ImportResult result;
    FindAndOrder(entities, {}, doc, 1e-9, -1, result);
    EXPECT_EQ(result.looseCrosshairs, 300);
    EXPECT_EQ(result.leftoverCircles, 0);
    EXPECT_EQ(KeptPageBytes(), 0u);
}

}  // namespace
