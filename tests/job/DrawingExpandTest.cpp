#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "geometry/ArenaPages.h"
#include "geometry/EntityList.h"
#include "geometry/Transform2D.h"
#include "job/CrosshairIndex.h"
#include "job/DrawingExpand.h"
#include "job/GenericList.h"
#include "job/Qvo1Doc.h"
#include "tests/job/ExpandSupport.h"

namespace {

constexpr int M = DrawingBuilder::kModel;

struct Case {
    const char* name;
    std::function<void(DrawingBuilder&)> build;
    std::vector<std::string> expected;
    std::int64_t skipped = 0;
    std::vector<std::string> layers = {};
    double scale = 1.0;
};

// tan(22.5 degrees): the bulge of a quarter circle.
const double kQuarter = std::tan(3.14159265358979323846 / 8);

RawEntity Extruded(RawEntity e, double x, double y, double z)
{
    e.extrusionX = x;
    e.extrusionY = y;
    e.extrusionZ = z;
    return e;
}

RawEntity Grid(RawEntity e, int columns, int rows, double columnSpacing, double rowSpacing)
{
    e.columns = columns;
    e.rows = rows;
    e.columnSpacing = columnSpacing;
    e.rowSpacing = rowSpacing;
    return e;
}

// A block "ARM" holding the line (0,0)-(1,0), and an arc and a circle
// where a case asks for them.
void ArmBlock(DrawingBuilder& b, Point base = {})
{
    const int arm = b.Block("ARM", base);
    b.Put(arm, b.Line(0, 0, 1, 0));
}

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"LinesArcsCirclesAndTextInFileOrder",
         [](DrawingBuilder& b) {
             b.Put(M, b.Line(1, 2, 3, 4));
             b.Put(M, b.Text(0, 0));
             b.Put(M, b.Arc(5, 6, 2, 10, 80));
             b.Put(M, b.Circle(7, 8, 1.5));
         },
         {"L 1 2 3 4", "T", "A 5 6 2 10 80", "C 7 8 1.5"}},
        {"ScaleMultipliesEveryCoordinate",
         [](DrawingBuilder& b) {
             b.Put(M, b.Line(1, 2, 3, 4));
             b.Put(M, b.Arc(1, 1, 2, 10, 80));
             b.Put(M, b.Circle(0.5, -1, 1));
         },
         {"L 25.4 50.8 76.2 101.6", "A 25.4 25.4 50.8 10 80", "C 12.7 -25.4 25.4"},
         0,
         {},
         25.4},
        {"ExtrusionDownMirrorsArcAndCircle",
         // x -> -x; angles a -> 180 - a, the ends swapped: 10..80 -> 100..170.
         [](DrawingBuilder& b) {
             b.Put(M, Extruded(b.Arc(2, 3, 1, 10, 80), 0, 0, -1));
             b.Put(M, Extruded(b.Circle(2, 3, 1), 0, 0, -1));
             // A line lies in world coordinates: its extrusion is only a thickness direction.
             b.Put(M, Extruded(b.Line(2, 3, 4, 5), 0, 0, -1));
         },
         {"A -2 3 1 100 170", "C -2 3 1", "L 2 3 4 5"}},
        {"OtherExtrusionsAreSkippedAndCounted",
         [](DrawingBuilder& b) {
             b.Put(M, Extruded(b.Arc(2, 3, 1, 10, 80), 1, 0, 0));
             b.Put(M, Extruded(b.Circle(2, 3, 1), 0, 0.6, 0.8));
             b.Put(M, Extruded(b.Poly(RawKind::LwPolyline, {{0, 0, 0}, {1, 0, 0}}, 0), 0, 1, 0));
             b.Put(M, b.Line(0, 0, 1, 1));
         },
         {"L 0 0 1 1"},
         3},
        {"LwPolylineBulgesBecomeArcs",
         // (0,0)-(2,0), bulge 1: a half circle counter-clockwise from (0,0)
         // to (2,0), below the chord: centre (1,0) (offset (1 - 1)/4 = 0),
         // radius 2 * 2 / 4 = 1, from 180 to 0 degrees.
         // (2,2)-(3,3), bulge -1: clockwise, so the counter-clockwise arc from
         // (3,3) to (2,2): centre (2.5,2.5), radius sqrt(2)/2, 45 to 225.
         [](DrawingBuilder& b) {
             b.Put(M, b.Poly(RawKind::LwPolyline, {{0, 0, 1}, {2, 0, 0}, {2, 2, -1}, {3, 3, 0}}, 0));
         },
         {"A 1 0 1 180 0", "L 2 0 2 2", "A 2.5 2.5 0.707106781 45 225"}},
        {"QuarterBulgesBothWays",
         // bulge tan(90/4) from (1,0) to (0,1): 1 - b^2 = 2b, so the centre is
         // 2b / 4b = 1/2 chord-normal lengths left of the midpoint (1/2,1/2),
         // the normal (-1,-1): centre (0,0); radius sqrt2 (1+b^2)/(4b) = 1;
         // 0 to 90 degrees. Backwards with -b: the same arc.
         [](DrawingBuilder& b) {
             b.Put(M, b.Poly(RawKind::LwPolyline, {{1, 0, kQuarter}, {0, 1, 0}}, 0));
             b.Put(M, b.Poly(RawKind::LwPolyline, {{0, 1, -kQuarter}, {1, 0, 0}}, 0));
         },
         {"A 0 0 1 0 90", "A 0 0 1 0 90"}},
        {"ClosedPolylinesGetTheirClosingSegment",
         [](DrawingBuilder& b) {
             b.Put(M, b.Poly(RawKind::LwPolyline, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 1));
             b.Put(M, b.Poly(RawKind::Polyline, {{5, 0, 0}, {7, 0, 1}}, 1));
         },
         {"L 0 0 2 0", "L 2 0 2 2", "L 2 2 0 0", "L 5 0 7 0", "A 6 0 1 0 180"}},
        {"MirroredLwPolylineMirrorsItsArcs",
         [](DrawingBuilder& b) {
             b.Put(M, Extruded(b.Poly(RawKind::LwPolyline, {{0, 0, 1}, {2, 0, 0}}, 0), 0, 0, -1));
         },
         {"A -1 0 1 180 0"}},  // the lower half stays below
        {"PolylinesIn3DAndMeshesAreSkipped",
         [](DrawingBuilder& b) {
             b.Put(M, b.Poly(RawKind::Polyline, {{0, 0, 0}, {1, 0, 0}}, 8));
             b.Put(M, b.Poly(RawKind::Polyline, {{0, 0, 0}, {1, 0, 0}}, 16));
             b.Put(M, b.Poly(RawKind::Polyline, {{0, 0, 0}, {1, 0, 0}}, 64));
             b.Put(M, b.Poly(RawKind::Polyline, {{0, 0, 0}, {1, 0, 0}}, 0));
             RawEntity other;
             other.kind = RawKind::Other;
             b.Put(M, other);
         },
         {"L 0 0 1 0"},
         4},
        {"PlainInsert",
         [](DrawingBuilder& b) {
             ArmBlock(b);
             b.Put(M, b.Insert("ARM", 10, 20));
         },
         {"L 10 20 11 20"}},
        {"InsertTurnedAQuarter",
         [](DrawingBuilder& b) {
             ArmBlock(b);
             b.Put(M, b.Insert("ARM", 10, 20, 90));
             b.Put(M, b.Insert("ARM", 10, 20, -270));
             b.Put(M, b.Insert("ARM", 10, 20, 540));
         },
         {"L 10 20 10 21", "L 10 20 10 21", "L 10 20 9 20"}},
        {"InsertTurned60",
         [](DrawingBuilder& b) {
             ArmBlock(b);
             b.Put(M, b.Insert("ARM", 10, 20, 60));
         },
         {"L 10 20 10.5 20.8660254"}},
        {"InsertScaledAroundItsBasePoint",
         [](DrawingBuilder& b) {
             const int blk = b.Block("SQ", Point(1, 1));
             b.Put(blk, b.Line(1, 1, 2, 2));
             b.Put(blk, b.Circle(1, 2, 1));
             b.Put(M, b.Insert("SQ", 10, 20, 0, 2, 3));  // the circle is an ellipse now
             b.Put(M, b.Insert("SQ", 10, 20, 0, 2, 2));
         },
         {"L 10 20 12 23", "L 10 20 12 22", "C 10 22 2"},
         1},
        {"MirroredInsertMirrorsArcAngles",
         // x scale -1: (x,y) -> (-x,y); the arc 0..90 becomes 90..180.
         // y scale -1: (x,y) -> (x,-y); 0..90 becomes 270..360 (0).
         [](DrawingBuilder& b) {
             const int blk = b.Block("AR");
             b.Put(blk, b.Line(0, 0, 1, 0));
             b.Put(blk, b.Arc(1, 0, 1, 0, 90));
             b.Put(M, b.Insert("AR", 10, 0, 0, -1, 1));
             b.Put(M, b.Insert("AR", 10, 0, 0, 1, -1));
             b.Put(M, b.Insert("AR", 10, 0, 90, -1, 1));  // mirrored, then turned: 180..270
         },
         {"L 10 0 9 0", "A 9 0 1 90 180", "L 10 0 11 0", "A 11 0 1 270 0", "L 10 0 10 -1", "A 10 -1 1 180 270"}},
        {"TurnedInsertTurnsArcs",
         [](DrawingBuilder& b) {
             const int blk = b.Block("AR");
             b.Put(blk, b.Arc(0, 0, 1, 300, 350));
             b.Put(M, b.Insert("AR", 0, 0, 90));
         },
         {"A 0 0 1 30 80"}},
        {"InsertWithExtrusionDownMirrorsX",
         [](DrawingBuilder& b) {
             ArmBlock(b);
             b.Put(M, Extruded(b.Insert("ARM", 10, 0), 0, 0, -1));
         },
         {"L -10 0 -11 0"}},
        {"MinsertRowByRowTurnedWithTheInsert",
         // Column spacing 5 along the turned x axis (0,5), row spacing 7
         // along the turned y axis (-7,0).
         [](DrawingBuilder& b) {
             ArmBlock(b);
             b.Put(M, Grid(b.Insert("ARM", 0, 0, 90), 2, 2, 5, 7));
         },
         {"L 0 0 0 1", "L 0 5 0 6", "L -7 0 -7 1", "L -7 5 -7 6"}},
        {"NestedInsertsCompose",
         // ARM turned 90 at (1,0) inside OUTER: (1,0)-(1,1); OUTER scaled 2 at (10,0).
         [](DrawingBuilder& b) {
             ArmBlock(b);
             const int outer = b.Block("OUTER");
             b.Put(outer, b.Insert("ARM", 1, 0, 90));
             b.Put(outer, b.Circle(0, 0, 1));
             b.Put(M, b.Insert("OUTER", 10, 0, 0, 2, 2));
         },
         {"L 12 0 12 2", "C 10 0 2"}},
        {"BlockNamesIgnoreCase",
         [](DrawingBuilder& b) {
             ArmBlock(b);
             b.Put(M, b.Insert("arm", 0, 0));
         },
         {"L 0 0 1 0"}},
        {"UndefinedAndPaperSpaceBlocksAreLeftOut",
         [](DrawingBuilder& b) {
             const int paper = b.Block("*Paper_Space", {}, true);
             b.Put(paper, b.Line(0, 0, 1, 1));
             b.Put(M, b.Insert("*Paper_Space", 0, 0));
             b.Put(M, b.Insert("NOWHERE", 0, 0));
             b.Put(M, b.Line(0, 0, 2, 2));
         },
         {"L 0 0 2 2"},
         2},
        {"LayerPatternsPickLoose",
         [](DrawingBuilder& b) {
             b.Put(M, b.Line(0, 0, 1, 0, "Marks"));
             b.Put(M, b.Line(0, 0, 2, 0, "OUTLINE"));
             b.Put(M, b.Line(0, 0, 3, 0, "mark-2"));
             b.Put(M, b.Circle(0, 0, 1, "0"));
         },
         {"L 0 0 1 0", "L 0 0 3 0"},
         0,
         {"MARK?", "mark-[0-9]"}},
        {"LayerZeroInBlocksTakesTheInsertsLayer",
         [](DrawingBuilder& b) {
             const int blk = b.Block("B");
             b.Put(blk, b.Line(0, 0, 1, 0, "0"));
             b.Put(blk, b.Line(0, 0, 2, 0, "OUTLINE"));
             const int outer = b.Block("OUTER");
             b.Put(outer, b.Insert("B", 0, 10, 0, 1, 1, "0"));  // "0" again: the outer insert's layer
             b.Put(M, b.Insert("B", 0, 0, 0, 1, 1, "MARKS"));
             b.Put(M, b.Insert("B", 0, 5, 0, 1, 1, "OTHER"));
             b.Put(M, b.Insert("OUTER", 0, 0, 0, 1, 1, "MARKS"));
         },
         {"L 0 0 1 0", "L 0 10 1 10"},
         0,
         {"marks"}},
    };
    return cases;
}

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ExpandCase : public ::testing::TestWithParam<Case> {};

TEST_P(ExpandCase, GivesTheExpectedFigures)
{
    const Case& c = GetParam();
    DrawingBuilder b;
    c.build(b);
    ExpandOptions options;
    options.scale = c.scale;
    options.layerPatterns = c.layers;
    ExpandResult r;
    ExpandDrawing(b.d, options, r);
    EXPECT_EQ(Trace(r), c.expected);
    EXPECT_EQ(r.skipped, c.skipped);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.loose.count, static_cast<int>(c.expected.size() - r.blockMarks.size()));
}

INSTANTIATE_TEST_SUITE_P(Drawings, ExpandCase, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(DrawingExpand, PlainAndQuarterTurnInsertsAreExact)
{
    // Coordinates whose sums round: the insert must add exactly as the
    // drawing would have written the sum, no multiplication by a rounded 1 or 0.
    DrawingBuilder b;
    const int blk = b.Block("B");
    b.Put(blk, b.Line(0.1, 0.7, 0.3, 1e-17));
    b.Put(M, b.Insert("B", 1e8 + 0.1, -3.3));
    b.Put(M, b.Insert("B", 1e8 + 0.1, -3.3, 90));
    ExpandResult r;
    ExpandDrawing(b.d, ExpandOptions(), r);
    ASSERT_EQ(r.loose.count, 2);
    const auto* plain = static_cast<const LineEntity*>(r.loose.head);
    EXPECT_EQ(plain->start, Point(0.1 + (1e8 + 0.1), 0.7 + -3.3));
    EXPECT_EQ(plain->end, Point(0.3 + (1e8 + 0.1), 1e-17 + -3.3));
    const auto* turned = static_cast<const LineEntity*>(plain->next);
    EXPECT_EQ(turned->start, Point(-0.7 + (1e8 + 0.1), 0.1 + -3.3));
    EXPECT_EQ(turned->end, Point(-1e-17 + (1e8 + 0.1), 0.3 + -3.3));
}

class ExpandBounds : public ExpandLog {};

TEST_F(ExpandBounds, SelfInsertReportedOnceAndLeftOut)
{
    DrawingBuilder b;
    const int self = b.Block("SELF");
    b.Put(self, b.Line(0, 0, 1, 0));
    b.Put(self, b.Insert("SELF", 5, 0));
    b.Put(M, b.Insert("SELF", 0, 0));
    b.Put(M, b.Insert("SELF", 0, 10));
    ExpandResult r;
    ExpandDrawing(b.d, ExpandOptions(), r);
    EXPECT_EQ(Trace(r), (std::vector<std::string>{"L 0 0 1 0", "L 0 10 1 10"}));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Block \"SELF\" inserts itself; the insert is left out"}));
    EXPECT_EQ(r.skipped, 1);
}

TEST_F(ExpandBounds, MutualInsertReportedOnceAndLeftOut)
{
    DrawingBuilder b;
    const int a = b.Block("A");
    const int c = b.Block("C");
    b.Put(a, b.Line(0, 0, 1, 0));
    b.Put(a, b.Insert("C", 0, 1));
    b.Put(c, b.Line(0, 0, 2, 0));
    b.Put(c, b.Insert("a", 0, 1));
    b.Put(M, b.Insert("A", 0, 0));
    b.Put(M, b.Insert("C", 0, 10));
    ExpandResult r;
    ExpandDrawing(b.d, ExpandOptions(), r);
    // The walk from A finds C's insert of A closing the loop; that insert
    // is left out wherever C stands.
    EXPECT_EQ(Trace(r), (std::vector<std::string>{"L 0 0 1 0", "L 0 1 2 1", "L 0 10 2 10"}));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Block \"A\" inserts itself; the insert is left out"}));
    EXPECT_TRUE(r.complete);
}

// B1 inserts B2, ... B(n-1) inserts Bn; each holds the line (0,0)-(k,0)
// (and a circle where asked).
void Chain(DrawingBuilder& b, int n, int fanOut = 1, bool circles = false)
{
    for (int k = 1; k <= n; ++k) {
        const int blk = b.Block("B" + std::to_string(k));
        b.Put(blk, b.Line(0, 0, k, 0));
        if (circles)
            b.Put(blk, b.Circle(k, 0, 1));
        for (int f = 0; k < n && f < fanOut; ++f)
            b.Put(blk, b.Insert("B" + std::to_string(k + 1), 0, 0));
    }
}

TEST_F(ExpandBounds, NestingPastTheDepthLimitIsCut)
{
    DrawingBuilder b;
    Chain(b, 65);
    b.Put(M, b.Insert("B1", 0, 0));
    b.Put(M, b.Insert("B2", 0, 1));  // B2 to B65 are 64 levels: whole
    ExpandResult r;
    ExpandDrawing(b.d, ExpandOptions(), r);
    EXPECT_EQ(r.loose.count, 64 + 64);
    const auto* first = static_cast<const LineEntity*>(r.loose.head);
    EXPECT_EQ(first->end, Point(1, 0));
    const Entity* e = r.loose.head;
    for (int k = 1; k < 64; ++k)
        e = e->next;
    EXPECT_EQ(static_cast<const LineEntity*>(e)->end, Point(64, 0));  // B64's, the last one of B1's tree
    EXPECT_EQ(static_cast<const LineEntity*>(r.loose.tail)->end, Point(65, 1));
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"Block \"B65\" is nested deeper than 64 levels; the insert is left out"}));
    EXPECT_TRUE(r.complete);
}

TEST_F(ExpandBounds, DeepFanOutEndsWithTheMessage)
{
    // 2^39 copies of the first lines: stopped by the count, not by memory.
    DrawingBuilder b;
    Chain(b, 40, 2, true);
    b.Put(M, b.Insert("B1", 0, 0));
    ExpandResult r;
    ExpandDrawing(b.d, ExpandOptions(), r);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.loose.count, 0);
    EXPECT_EQ(r.error,
              "The insert of block \"B1\" at line 100 takes the expansion past 50000000 entities; it stops there");
}

TEST_F(ExpandBounds, DeepChainOfEmptyFanOutEndsAtOnce)
{
    // A thousand levels, two inserts each, a line only at the bottom: cut at
    // 64, and the 2^63 empty paths above the cut are never walked.
    DrawingBuilder b;
    for (int k = 1; k <= 1000; ++k) {
        const int blk = b.Block("D" + std::to_string(k));
        for (int f = 0; k < 1000 && f < 2; ++f)
            b.Put(blk, b.Insert("D" + std::to_string(k + 1), 0, 0));
        if (k == 1000)
            b.Put(blk, b.Line(0, 0, 1, 1));
    }
    b.Put(M, b.Insert("D1", 0, 0));
    b.Put(M, b.Insert("D990", 0, 0));
    ExpandResult r;
    ExpandDrawing(b.d, ExpandOptions(), r);
    EXPECT_EQ(r.loose.count, 1024);  // D990's tree: 2^10 lines
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"Block \"D65\" is nested deeper than 64 levels; the insert is left out"}));
}

TEST_F(ExpandBounds, InsertsWhollyPastTheDepthLimitCostNothingPerInsert)
{
    // WIDE holds a line and 2000 inserts of a chain 70 deep whose only line
    // is at the bottom, past the limit: 90000 cells must each walk one
    // entity, not 2001.
    DrawingBuilder b;
    for (int k = 1; k <= 70; ++k) {
        const int blk = b.Block("D" + std::to_string(k));
        if (k < 70)
            b.Put(blk, b.Insert("D" + std::to_string(k + 1), 0, 0));
        else
            b.Put(blk, b.Line(0, 0, 1, 1));
    }
    const int wide = b.Block("WIDE");
    b.Put(wide, b.Line(0, 0, 1, 0));
    for (int k = 0; k < 2000; ++k)
        b.Put(wide, b.Insert("D1", 0, 0));
    b.Put(M, Grid(b.Insert("WIDE", 0, 0), 300, 300, 2, 2));
    ExpandResult r;
    ExpandDrawing(b.d, ExpandOptions(), r);
    EXPECT_EQ(r.loose.count, 90000);
    EXPECT_EQ(static_cast<const LineEntity*>(r.loose.tail)->start, Point(598, 598));
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"Block \"D64\" is nested deeper than 64 levels; the insert is left out"}));
    EXPECT_TRUE(r.complete);
}

TEST_F(ExpandBounds, HugeMinsertStopsNamingTheInsert)
{
    DrawingBuilder b;
    ArmBlock(b);
    const int empty = b.Block("EMPTY");
    RawEntity point;
    point.kind = RawKind::Other;
    b.Put(empty, point);
    b.Put(M, b.Line(0, 0, 0, 1));
    b.Put(M, Grid(b.Insert("EMPTY", 0, 0), 100000, 100000, 1, 1));  // nothing to emit: passes at once
    b.Put(M, Grid(b.Insert("ARM", 0, 0), 100000, 100000, 1, 1));
    b.Put(M, b.Line(0, 0, 0, 2));
    ExpandResult r;
    ExpandDrawing(b.d, ExpandOptions(), r);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(Trace(r), (std::vector<std::string>{"L 0 0 0 1"}));
    const std::string message =
        "The insert of block \"ARM\" at line 120 takes the expansion past 50000000 entities; it stops there";
    EXPECT_EQ(r.error, message);
    EXPECT_EQ(Errors(), (std::vector<std::string>{message}));
}

TEST_F(ExpandBounds, LimitCountsEveryEmittedFigure)
{
    DrawingBuilder b;
    ArmBlock(b);
    b.Put(M, Grid(b.Insert("ARM", 0, 0), 3, 2, 1, 1));  // 6
    b.Put(M, b.Line(0, 0, 1, 1));                       // 7
    b.Put(M, b.Line(0, 0, 1, 2));                       // 8: one too many
    ExpandOptions options;
    options.entityLimit = 7;
    ExpandResult r;
    ExpandDrawing(b.d, options, r);
    EXPECT_EQ(r.loose.count, 7);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.error, "The entity at line 120 takes the expansion past 7 entities; it stops there");
}

// Two arms of length 2 through (cx, cy) and a circle there, in block
// coordinates.
void MarkBlock(DrawingBuilder& b, const std::string& name, double cx, double cy, const std::string& layer = "0")
{
    const int blk = b.Block(name);
    b.Put(blk, b.Line(cx - 1, cy, cx + 1, cy, layer));
    b.Put(blk, b.Text(cx, cy));
    b.Put(blk, b.Line(cx, cy - 1, cx, cy + 1, layer));
    b.Put(blk, b.Circle(cx, cy, 0.25, layer));
}

int LooseCrosshairs(EntityList& loose)
{
    GenericList* points = ListCreate(sizeof(Point), nullptr);
    CQvo1Doc doc;
    FindCrosshairsIndexed(loose, points, doc);
    const int n = ListCount(points);
    while (void* p = ListFirst(points))
        ListRemove(points, p);
    ListDestroy(points);
    return n;
}

TEST(MarkBlocks, TurnedInsertsGiveTheTransformedCentres)
{
    // The mark at (0.25, 0.75) in block coordinates, inserted at 60 and 120
    // degrees: centre (x0 + 0.25 cos a - 0.75 sin a, y0 + 0.25 sin a + 0.75 cos a).
    DrawingBuilder b;
    MarkBlock(b, "MARK", 0.25, 0.75);
    b.Put(M, b.Insert("MARK", 10.1, 5.3, 60));
    b.Put(M, b.Insert("MARK", 20.7, 5.9, 120));
    ExpandResult r;
    ExpandDrawing(b.d, ExpandOptions(), r);
    ASSERT_EQ(r.blockMarks.size(), 2u);
    const double s = std::sqrt(3.0) / 2;
    EXPECT_NEAR(r.blockMarks[0].x, 10.1 + 0.25 * 0.5 - 0.75 * s, 1e-12);
    EXPECT_NEAR(r.blockMarks[0].y, 5.3 + 0.25 * s + 0.75 * 0.5, 1e-12);
    EXPECT_NEAR(r.blockMarks[1].x, 20.7 - 0.25 * 0.5 - 0.75 * s, 1e-12);
    EXPECT_NEAR(r.blockMarks[1].y, 5.9 + 0.25 * s - 0.75 * 0.5, 1e-12);
    // Only the texts stay loose.
    EXPECT_EQ(Trace(r)[0], "T");
    EXPECT_EQ(r.loose.count, 2);
    // The same figures placed one by one as loose entities are not found
    // by the exact rule: rounding breaks the midpoint test.
    EntityList loose;
    for (const auto& [x, y, a] : {std::tuple{10.1, 5.3, 60.0}, std::tuple{20.7, 5.9, 120.0}}) {
        const Transform2D t = Compose(Transform2D::Translate(Point(x, y)), Transform2D::Rotate(a));
        loose.Append(new LineEntity(t.Apply(Point(-0.75, 0.75)), t.Apply(Point(1.25, 0.75))));
        loose.Append(new LineEntity(t.Apply(Point(0.25, -0.25)), t.Apply(Point(0.25, 1.75))));
        auto* c = new CircleEntity;
        c->centre = t.Apply(Point(0.25, 0.75));
        loose.Append(c);
    }
    EXPECT_EQ(LooseCrosshairs(loose), 0);
}

}  // namespace

namespace {

struct MarkCase {
    const char* name;
    std::function<void(DrawingBuilder&)> build;
    std::vector<std::string> expected;  // loose figures, then marks
    std::vector<std::string> layers = {};
};

const std::vector<MarkCase>& MarkCases()
{
    static const std::vector<MarkCase> cases = {
        {"OtherGeometryOfAMarkBlockStaysLoose",
         [](DrawingBuilder& b) {
             MarkBlock(b, "MARK", 0, 0);
             b.Put(0, b.Line(5, 5, 6, 6));
             b.Put(0, b.Circle(9, 9, 1));
             b.Put(M, b.Insert("MARK", 10, 0));
         },
         {"T", "L 15 5 16 6", "C 19 9 1", "M 10 0"}},
        {"MinsertOfAMarkGivesEveryCellRowByRow",
         [](DrawingBuilder& b) {
             MarkBlock(b, "MARK", 0, 0);
             b.Put(M, Grid(b.Insert("MARK", 0, 0), 2, 2, 10, 20));
         },
         {"T", "T", "T", "T", "M 0 0", "M 10 0", "M 0 20", "M 10 20"}},
        {"NestedMarkBlocksGiveTheirMarksInInsertOrder",
         // OUTER holds its own crosshair at (0,0) and two MARKs; its own
         // comes first, then the nested ones.
         [](DrawingBuilder& b) {
             MarkBlock(b, "MARK", 0, 0);
             const int outer = b.Block("OUTER");
             b.Put(outer, b.Insert("MARK", 5, 0));
             b.Put(outer, b.Insert("MARK", 0, 5, 90));
             b.Crosshair(outer, 0, 0);
             b.Put(M, b.Insert("OUTER", 100, 0));
             b.Put(M, b.Insert("OUTER", 200, 0, 180));
         },
         {"T", "T", "T", "T", "M 100 0", "M 105 0", "M 100 5", "M 200 0", "M 195 0", "M 200 -5"}},
        {"ACrosshairFromNestedArmsAndTheBlocksCircle",
         [](DrawingBuilder& b) {
             const int arms = b.Block("ARMS");
             b.Put(arms, b.Line(-1, 0, 1, 0));
             b.Put(arms, b.Line(0, -1, 0, 1));
             const int mark = b.Block("MARK");
             b.Put(mark, b.Insert("ARMS", 0, 0));
             b.Put(mark, b.Circle(0, 0, 0.5));
             b.Put(M, b.Insert("MARK", 3, 4, 30));
             b.Put(M, b.Insert("ARMS", 9, 9));  // alone, the arms are just lines
         },
         {"L 8 9 10 9", "L 9 8 9 10", "M 3 4"}},
        {"MarkOnLayerZeroFollowsTheInsertsLayer",
         [](DrawingBuilder& b) {
             MarkBlock(b, "MARK", 0, 0);
             b.Put(M, b.Insert("MARK", 1, 0, 0, 1, 1, "MARKS"));
             b.Put(M, b.Insert("MARK", 2, 0, 0, 1, 1, "OUTLINE"));
         },
         {"T", "M 1 0"},
         {"marks"}},
        {"MarkOnItsOwnLayerPassesOrNot",
         [](DrawingBuilder& b) {
             MarkBlock(b, "MARK", 0, 0, "MARKS");
             b.Put(M, b.Insert("MARK", 1, 0, 0, 1, 1, "OUTLINE"));
         },
         {"M 1 0"},
         {"marks"}},
        {"ACircleOffTheCrossingMakesNoMark",
         [](DrawingBuilder& b) {
             const int blk = b.Block("NEAR");
             b.Put(blk, b.Line(-1, 0, 1, 0));
             b.Put(blk, b.Line(0, -1, 0, 1));
             b.Put(blk, b.Circle(0, 0x1p-40, 1));
             b.Put(M, b.Insert("NEAR", 2, 0));
         },
         {"L 1 0 3 0", "L 2 -1 2 1", "C 2 0 1"}},
        {"MirroredAndScaledMarks",
         [](DrawingBuilder& b) {
             MarkBlock(b, "MARK", 1, 2);
             b.Put(M, b.Insert("MARK", 0, 0, 0, -2, 2));
             b.Put(M, b.Insert("MARK", 0, 0, 0, 3, 1));  // unequal scales: still the centre
         },
         {"T", "T", "M -2 4", "M 3 2"}},
    };
    return cases;
}

void PrintTo(const MarkCase& c, std::ostream* os)
{
    *os << c.name;
}

class MarkCaseTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MarkCaseTest, GivesTheExpectedMarks)
{
    const MarkCase& c = GetParam();
    DrawingBuilder b;
    c.build(b);
    ExpandOptions options;
    options.layerPatterns = c.layers;
    ExpandResult r;
    ExpandDrawing(b.d, options, r);
    EXPECT_EQ(Trace(r), c.expected);
    EXPECT_TRUE(r.complete);
}

INSTANTIATE_TEST_SUITE_P(MarkBlocks, MarkCaseTest, ::testing::ValuesIn(MarkCases()),
                         [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Found by fuzz_block_graph: a block of a million figures (a MINSERT of a
// small block) was handed whole to the finder, whose cost on such grids
// grows faster than linearly. Large blocks are not searched at their own
// level; their nested mark blocks still give every mark.
TEST(MarkBlocks, ALargeArrayBlockGivesTheMarksOfItsNestedMarkBlock)
{
    DrawingBuilder b;
    MarkBlock(b, "MARK", 0, 0);
    const int array = b.Block("ARRAY");
    b.Put(array, Grid(b.Insert("MARK", 0, 0), 100, 100, 3, 3));
    b.Put(M, b.Insert("ARRAY", 10, 10, 60));
    ExpandResult r;
    ExpandDrawing(b.d, ExpandOptions(), r);
    ASSERT_EQ(r.blockMarks.size(), 10000u);
    EXPECT_EQ(r.loose.count, 10000);  // the texts
    // Cell (row 1, column 2) is the 103rd: (6, 3) turned by 60 degrees.
    const double s = std::sqrt(3.0) / 2;
    EXPECT_NEAR(r.blockMarks[102].x, 10 + 6 * 0.5 - 3 * s, 1e-12);
    EXPECT_NEAR(r.blockMarks[102].y, 10 + 6 * s + 3 * 0.5, 1e-12);
}

}  // namespace

namespace {

TEST_F(ExpandBounds, LeftOutFiguresOfAMarkBlockAreTakenOnce)
{
    // MARK holds a crosshair and 2000 circles squeezed into ellipses: each
    // of 90000 cells gives its mark without going over the 2000 again.
    DrawingBuilder b;
    const int rings = b.Block("RINGS");
    for (int k = 0; k < 2000; ++k)
        b.Put(rings, b.Circle(k, 0, 1));
    MarkBlock(b, "MARK", 0, 0);
    b.Put(b.Block("unused"), b.Line(0, 0, 1, 1));  // not reached: not counted
    b.Put(1, b.Insert("RINGS", 0, 0, 0, 1, 2));    // MARK is block 1
    b.Put(M, Grid(b.Insert("MARK", 0, 0), 300, 300, 2, 2));
    ExpandResult r;
    ExpandDrawing(b.d, ExpandOptions(), r);
    EXPECT_EQ(r.blockMarks.size(), 90000u);
    EXPECT_EQ(r.loose.count, 90000);  // the texts
    EXPECT_EQ(r.skipped, 2000);
}

}  // namespace

namespace {

// The figures' scale as a plain walk over the finished list finds it:
// finite values only.
FigureScale ScaleByWalk(const EntityList& list)
{
    double largest = 0.0, radius = 0.0;
    const auto widen = [](double& to, double v) {
        if (std::isfinite(v))
            to = std::max(to, std::fabs(v));
    };
    const auto take = [&](const Point& p) {
        widen(largest, p.x);
        widen(largest, p.y);
    };
    for (const Entity* e = list.head; e != nullptr; e = e->next) {
        if (const auto* line = dynamic_cast<const LineEntity*>(e)) {
            take(line->start);
            take(line->end);
        } else if (const auto* circle = dynamic_cast<const CircleEntity*>(e)) {
            take(circle->centre);
            widen(radius, circle->radius);
        } else if (const auto* arc = dynamic_cast<const ArcEntity*>(e)) {
            take(arc->centre);
        }
    }
    FigureScale scale;
    scale.largest = largest;
    scale.largestRadius = radius;
    return scale;
}

}  // namespace

// The expansion takes the figures' largest coordinate and circle radius as
// it makes them; the tolerance of a drawing hangs on them, so they must be
// the walk's bit for bit, whichever kind holds the largest and whatever the
// rest (texts, left-out figures, a scale, inserts, polylines, infinities,
// which count for nothing) do.
TEST(DrawingExpand, FigureScaleIsTheWalksOverTheFigures)
{
    const std::vector<std::pair<const char*, std::function<void(DrawingBuilder&)>>> drawings = {
        {"a line's end", [](DrawingBuilder& b) { b.Put(M, b.Line(1, 2, -3e5, 4)); }},
        {"a circle among lines",
         [](DrawingBuilder& b) {
             b.Put(M, b.Line(1, 2, 3, 4));
             b.Put(M, b.Circle(0.5, -7e3, 1e9));
         }},
        {"an arc's centre, not its radius", [](DrawingBuilder& b) { b.Put(M, b.Arc(-12, 3, 1e12, 0, 90)); }},
        {"a text far off counts nothing",
         [](DrawingBuilder& b) {
             b.Put(M, b.Text(1e20, -1e20));
             b.Put(M, b.Line(0, 0, 5, 5));
         }},
        {"a polyline's segments and bulge arcs",
         [](DrawingBuilder& b) {
             b.Put(M, b.Poly(RawKind::LwPolyline, {{0, 0, 0}, {1e4, 0, 1}, {1e4, -2e4, 0}}, 1));
         }},
        {"inserted, turned and scaled",
         [](DrawingBuilder& b) {
             const int blk = b.Block("B", Point(1, 1));
             b.Put(blk, b.Line(0.1, 0.7, 0.3, 9.5));
             b.Put(blk, b.Circle(-4, 2, 1));
             b.Put(M, b.Insert("B", -1e6 + 0.3, 2.7, 33, 3, 3));
             b.Put(M, b.Line(1, 1, 2, 2));
         }},
        {"an infinite end",
         [](DrawingBuilder& b) {
             b.Put(M, b.Line(1, 2, 3, 4));
             b.Put(M, b.Line(1, -INFINITY, 3, 4));
             b.Put(M, b.Circle(8, 9, 1));
         }},
        {"circles out of range", [](DrawingBuilder& b) {
             b.Put(M, b.Circle(INFINITY, 2, 0.5));
             b.Put(M, b.Circle(NAN, 7, 2));
             b.Put(M, b.Circle(1, 3, INFINITY));
             b.Put(M, b.Circle(-6, 4, -1.5));
         }}};
    for (const double scale : {1.0, 0.1, 25.4}) {
        for (const auto& [name, build] : drawings) {
            SCOPED_TRACE(std::string(name) + ", scale " + std::to_string(scale));
            DrawingBuilder b;
            build(b);
            ExpandOptions options;
            options.scale = scale;
            ExpandResult r;
            ExpandDrawing(b.d, options, r);
            ASSERT_GT(r.loose.count, 0);
            const FigureScale walked = ScaleByWalk(r.loose);
            EXPECT_GT(walked.largest, 0.0);
            EXPECT_EQ(std::memcmp(&walked.largest, &r.scale.largest, sizeof(double)), 0)
                << walked.largest << " " << r.scale.largest;
            EXPECT_EQ(std::memcmp(&walked.largestRadius, &r.scale.largestRadius, sizeof(double)), 0)
                << walked.largestRadius << " " << r.scale.largestRadius;
        }
    }
}

namespace {

// Expands a copy of d that keeps its records and d itself giving them back
// as it goes: the same figures either way.
void ExpectGivingBackChangesNothing(dxf_full::DxfDrawing& d, ExpandResult& givenBack)
{
    const dxf_full::DxfDrawing copy = d;
    ExpandOptions options;
    options.tolerance = 1e-9;
    ExpandResult kept;
    ExpandDrawing(copy, options, kept);
    ExpandDrawingGivingBack(d, options, givenBack);
    EXPECT_EQ(Trace(givenBack), Trace(kept));
    EXPECT_EQ(givenBack.loose.count, kept.loose.count);
    EXPECT_EQ(givenBack.skipped, kept.skipped);
    EXPECT_EQ(givenBack.scale.largest, kept.scale.largest);
    EXPECT_EQ(givenBack.scale.largestRadius, kept.scale.largestRadius);
}

}  // namespace

// Giving the records back as they are expanded changes nothing of what the
// expansion gives, over steps of them (mark inserts, whole entities and
// inserts of plain figures among many plain lines and circles).
TEST(DrawingExpand, GivingTheRecordsBackGivesTheSame)
{
    DrawingBuilder b;
    const int mark = b.Block("MARK");
    b.Crosshair(mark, 0, 0);
    const int plate = b.Block("PLATE", Point(1, 1));
    b.Put(plate, b.Line(0, 0, 4, 0));
    b.Put(plate, b.Circle(2, 2, 0.5));
    for (int i = 0; i < 60000; ++i) {
        const double x = (i % 300) * 10.0, y = (i / 300) * 10.0;
        if (i % 1000 == 0)
            b.Put(M, b.Insert("MARK", x, y, 15));
        else if (i % 1000 == 500)
            b.Put(M, b.Insert("PLATE", x, y, 0, 2, 2));
        else if (i % 7 == 0)
            b.Put(M, b.Arc(x, y, 1, 10, 80));
        else
            b.Crosshair(M, x + 0.5, y + 0.25, i % 2 == 0 ? "0" : "L1");
    }
    ExpandResult givenBack;
    ExpectGivingBackChangesNothing(b.d, givenBack);
    EXPECT_TRUE(givenBack.complete);
    EXPECT_GT(givenBack.loose.count, 150000);
    EXPECT_EQ(givenBack.blockMarks.size(), 60u);
    // Where the system takes pages back.
    std::vector<unsigned char> probe(std::size_t{1} << 20, 1);
    if (ReturnPages(probe.data(), probe.size()) > 0) {
        EXPECT_GT(b.d.modelSpace.GivenBack(), std::size_t{4} << 20);
    }
}

// The figures made while the records go take the records' pages (handed on
// to the arena): what they become is what an expansion keeping the records
// gives, and once the drawing and the figures end no page stays taken.
TEST(DrawingExpand, FiguresMadeInTheRecordsPagesAreTheSameAndAllPagesGoOn)
{
    ReleaseKeptPages();
    KeepHandedOnPages();
    const std::size_t takenBefore = TakenPageBytes();
    {
        DrawingBuilder b;
        for (int i = 0; i < 90000; ++i)
            b.Crosshair(M, (i % 400) * 3.0 + 0.5, (i / 400) * 3.0 - 0.25, i % 3 == 0 ? "0" : "L2");
        ExpandResult givenBack;
        ExpectGivingBackChangesNothing(b.d, givenBack);
        EXPECT_EQ(givenBack.loose.count, 270000);
        EXPECT_LE(KeptPageBytes(), KeptPageLimit());
        if (PartsHandOn()) {
            EXPECT_GT(b.d.modelSpace.GivenBack(), std::size_t{8} << 20);
        }
    }
    EXPECT_EQ(TakenPageBytes(), takenBefore);
    ReleaseKeptPages();
}
