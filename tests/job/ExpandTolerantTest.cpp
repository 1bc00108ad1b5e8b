#include <gtest/gtest.h>

#include <cmath>

#include "tests/job/ExpandSupport.h"

namespace {

// A mark block whose circle a CAD program placed 1e-12 off the crossing:
// the exact rule finds nothing, the tolerant one gives the circle's centre
// at each insert.
TEST(MarkBlocks, TheTolerantRuleSearchesBlocksToo)
{
    DrawingBuilder b;
    const int mark = b.Block("MARK");
    b.Put(mark, b.Line(-1, 0, 1, 0));
    b.Put(mark, b.Line(0, -1, 0, 1));
    b.Put(mark, b.Circle(1e-12, 0, 0.25));
    b.Put(DrawingBuilder::kModel, b.Insert("MARK", 10, 5, 60));
    ExpandOptions exact;
    ExpandResult r0;
    ExpandDrawing(b.d, exact, r0);
    EXPECT_TRUE(r0.blockMarks.empty());
    EXPECT_EQ(r0.loose.count, 3);
    ExpandOptions tolerant;
    tolerant.tolerance = 1e-9;
    ExpandResult r;
    ExpandDrawing(b.d, tolerant, r);
    ASSERT_EQ(r.blockMarks.size(), 1u);
    EXPECT_EQ(r.loose.count, 0);
    EXPECT_NEAR(r.blockMarks[0].x, 10 + 1e-12 * 0.5, 1e-15);
    EXPECT_NEAR(r.blockMarks[0].y, 5 + 1e-12 * std::sqrt(3.0) / 2, 1e-15);
}

}  // namespace
