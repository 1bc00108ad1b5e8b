// The exact finder asking the memory ahead of its passes, or not (each way
// also builds its tables a little differently), against the restarting scan
// on generated drawings, and the two ways and the automatic choice against
// each other on arrays large enough for that choice to go either way: the
// same points bit for bit, in the same order, the same entities left, the
// same extents and the same count of pair tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "FinderOutcome.h"
#include "RandomDrawing.h"
#include "geometry/EntityList.h"
#include "job/CrosshairIndex.h"
#include "job/CrosshairScan.h"
#include "job/FinderBudget.h"
#include "job/GenericList.h"
#include "job/Qvo1Doc.h"

namespace {

struct Found {
    Outcome outcome;
    std::int64_t tests = 0;
};

Found FindWith(const Drawing& drawing, FinderAhead ahead)
{
    FinderBudget budget;
    Found found;
    found.outcome = RunFinder(drawing, [&](EntityList& e, GenericList* points, CQvo1Doc& doc) {
        FindCrosshairsMeasured(e, points, doc, nullptr, &budget, ahead);
    });
    found.tests = budget.tests;
    return found;
}

class AheadAgainstScan : public testing::TestWithParam<DrawingKind> {};

TEST_P(AheadAgainstScan, BothWaysFindWhatTheScanFinds)
{
    const DrawingKind kind = GetParam();
    const int drawings = kind == DrawingKind::ShuffledGrid ? 200 : kind == DrawingKind::Lattice ? 500 : 1000;
    std::size_t found = 0;
    for (int seed = 0; seed < drawings; ++seed) {
        const Drawing drawing = MakeDrawing(kind, static_cast<std::uint64_t>(seed) + 7000);
        const Outcome want = RunFinder(drawing, FindCrosshairs);
        const Found always = FindWith(drawing, FinderAhead::kAlways);
        const Found never = FindWith(drawing, FinderAhead::kNever);
        found += want.points.size();
        ASSERT_EQ(Difference(want, always.outcome), "")
            << DrawingKindName(kind) << " drawing " << seed << " asking ahead\n"
            << Describe(drawing);
        ASSERT_EQ(Difference(want, never.outcome), "")
            << DrawingKindName(kind) << " drawing " << seed << " not asking ahead\n"
            << Describe(drawing);
        ASSERT_EQ(always.tests, never.tests) << DrawingKindName(kind) << " drawing " << seed;
    }
    EXPECT_GT(found, 0u) << DrawingKindName(kind);
}

INSTANTIATE_TEST_SUITE_P(Drawings, AheadAgainstScan, testing::ValuesIn(kAllDrawingKinds),
                         [](const testing::TestParamInfo<DrawingKind>& info) {
                             return DrawingKindTestName(info.param);
                         });

// side x side crosshairs at pitch, as the array drawings have them (arms a
// fifth of the pitch either way, then the circle), row by row or in an order
// shuffled figure by figure.
Drawing ArrayOf(int side, double pitch, bool shuffled)
{
    Drawing drawing;
    const double arm = pitch / 5.0;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const double x = column * pitch;
            const double y = row * pitch;
            drawing.push_back(Figure{Figure::Line, Point(x - arm, y), Point(x + arm, y)});
            drawing.push_back(Figure{Figure::Line, Point(x, y - arm), Point(x, y + arm)});
            drawing.push_back(Figure{Figure::Circle, Point(x, y), Point()});
        }
    }
    if (shuffled) {
        std::mt19937_64 random(42);
        for (std::size_t i = drawing.size() - 1; i > 0; --i)
            std::swap(drawing[i], drawing[static_cast<std::size_t>(random() % (i + 1))]);
    }
    return drawing;
}

// 130 x 130 crosshairs have more lines than a drawing the finder takes for
// small; the shuffled ones have their partners apart, the others not, and a
// decimal pitch makes the nearly parallel search run as well. (The scan
// takes too long on them; the drawings above hold both ways to it.)
TEST(FinderAhead, LargeArraysFindTheSameEveryWay)
{
    constexpr int kSide = 130;
    for (const double pitch : {10.0, 0.3}) {
        for (const bool shuffled : {false, true}) {
            const Drawing drawing = ArrayOf(kSide, pitch, shuffled);
            const std::string what = "pitch " + std::to_string(pitch) + (shuffled ? " shuffled" : " in rows");
            const Found never = FindWith(drawing, FinderAhead::kNever);
            const Found always = FindWith(drawing, FinderAhead::kAlways);
            const Found choose = FindWith(drawing, FinderAhead::kChoose);
            // At a decimal pitch some arms' midpoints round off their centre.
            if (pitch == 10.0)
                EXPECT_EQ(never.outcome.points.size(), static_cast<std::size_t>(kSide * kSide)) << what;
            else
                EXPECT_GT(never.outcome.points.size(), static_cast<std::size_t>(kSide * kSide / 2)) << what;
            EXPECT_EQ(Difference(never.outcome, always.outcome), "") << what;
            EXPECT_EQ(Difference(never.outcome, choose.outcome), "") << what;
            EXPECT_EQ(never.tests, always.tests) << what;
            EXPECT_EQ(never.tests, choose.tests) << what;
        }
    }
}

}  // namespace
