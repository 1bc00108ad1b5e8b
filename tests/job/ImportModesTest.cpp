// ImportDrawingFile and its modes: which reader's result stands, what the
// result says, and the full reader's default tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dxf/ErrorLog.h"
#include "job/ImageBlock.h"
#include "job/ImportFinding.h"
#include "job/Qvo1Doc.h"
#include "job/dxfin.h"
#include "platform/Files.h"
#include "tests/support/DrawingText.h"
#include "tests/support/LoggedImportTest.h"
#include "tests/support/Portable.h"
#include "tests/support/WholeFile.h"

namespace {

// A mark: two arms and a circle, the circle's centre moved by off.
std::string Mark(double x, double y, double off = 0.0, const std::string& extra = "")
{
    // The extra pairs land inside the first LINE, after its layer and before its coordinates, so a
    // group code passed there belongs to that arm. Both arms are 2 long and cross at x, y; off
    // shifts only the circle, along x.
    return Pairs({{0, "LINE"}, {8, "M"}}) + extra +
           Pairs({{10, Num(x - 1)},
                  {20, Num(y)},
                  {11, Num(x + 1)},
                  {21, Num(y)},
                  {0, "LINE"},
                  {8, "M"},
                  {10, Num(x)},
                  {20, Num(y - 1)},
                  {11, Num(x)},
                  {21, Num(y + 1)},
                  {0, "CIRCLE"},
                  {8, "M"},
                  {10, Num(x + off)},
                  {20, Num(y)},
                  {40, "0.5"}});
}

// The header text goes inside the HEADER section. TABLES and BLOCKS are written even though empty,
// because the basic reader warns when TABLES is absent, as a later test shows.
std::string Drawing(const std::string& entities, const std::string& header = "")
{
    return Pairs({{0, "SECTION"}, {2, "HEADER"}}) + header +
           Pairs({{0, "ENDSEC"},
                  {0, "SECTION"},
                  {2, "TABLES"},
                  {0, "ENDSEC"},
                  {0, "SECTION"},
                  {2, "BLOCKS"},
                  {0, "ENDSEC"},
                  {0, "SECTION"},
                  {2, "ENTITIES"}}) +
           entities + Pairs({{0, "ENDSEC"}, {0, "EOF"}});
}

using ImportModes = LoggedImportTest;

// Moves the document's own layout cursor, so it rewinds first; the walk ends when GetCurrent gives
// null. The centres come in layout order, which the callers compare as well.
std::vector<Point> Centers(CQvo1Doc& doc)
{
    std::vector<Point> centers;
    for (doc.layout.Rewind(); ImageBlock* b = doc.layout.GetCurrent(); doc.layout.MoveNext())
        centers.push_back(b->center);
    return centers;
}

// Leaves the other options at their defaults; above all the tolerance stays unset, which is not
// the same as zero.
ImportOptions Mode(DxfMode mode)
{
    ImportOptions o;
    o.mode = mode;
    return o;
}

// Auto keeps the basic reader's result if that reader gets through the drawing and otherwise takes
// the full reader's, while Basic and Full stay with the one reader named.
TEST_F(ImportModes, WhichReadersResultStands)
{
    const std::string grid = Mark(0, 0) + Mark(0, 5) + Mark(10, 0);
    // A colour (code 62) in an arm stops the basic reader, so Basic ends incomplete with no
    // crosshairs, while Auto falls back. The colour drawings put one more mark at 0, 0 on top of
    // the grid's own, and both count: 1 + 3 = 4. The cut drawing ends just after the last circle
    // begins, so the third mark has arms but no circle: two crosshairs, and even the full reader
    // reports it incomplete.
    const struct {
        const char* name;
        std::string drawing;
        DxfMode mode;
        const char* reader;
        bool complete;
        bool fellBack;
        int crosshairs;
    } cases[] = {
        {"basic drawing, auto", Drawing(grid), DxfMode::Auto, "basic", true, false, 3},
        {"basic drawing, basic", Drawing(grid), DxfMode::Basic, "basic", true, false, 3},
        {"basic drawing, full", Drawing(grid), DxfMode::Full, "full", true, false, 3},
        {"colour, auto", Drawing(Mark(0, 0, 0, Pairs({{62, "1"}})) + grid), DxfMode::Auto, "full", true, true, 4},
        {"colour, basic", Drawing(Mark(0, 0, 0, Pairs({{62, "1"}})) + grid), DxfMode::Basic, "basic", false, false, 0},
        {"header code 90, auto", Drawing(grid, Pairs({{9, "$ACADMAINTVER"}, {90, "105"}})), DxfMode::Auto, "full", true,
         true, 3},
        {"cut, auto", Drawing(grid).substr(0, Drawing(grid).rfind("0\nCIRCLE\n") + 10), DxfMode::Auto, "full", false,
         true, 2},
    };
    for (const auto& c : cases) {
        // The warning is expected at the very start of the log, so the reports of an earlier case
        // must not stand before it.
        NewRun();
        CQvo1Doc doc;
        const ImportResult r = ImportDrawingBytes(c.drawing, doc, Mode(c.mode));
        EXPECT_EQ(r.reader, c.reader) << c.name;
        EXPECT_EQ(r.complete, c.complete) << c.name;
        EXPECT_EQ(r.fellBack, c.fellBack) << c.name;
        EXPECT_EQ(r.Crosshairs(), c.crosshairs) << c.name;
        // The document must agree with the result: when Basic gives up on the coloured drawing, no
        // marks read before the stop may remain in the layout.
        EXPECT_EQ(doc.layout.GetCount(), c.crosshairs) << c.name;
        EXPECT_TRUE(r.isDxf) << c.name;
        EXPECT_TRUE(r.opened) << c.name;
        if (c.fellBack) {
            // Filled in on a fallback even when the basic reader reported nothing, so the stopping
            // place is known in the silent case too.
            EXPECT_GT(r.basicStopLine, 0) << c.name;
            // A file that ends inside an entity stops the basic reader silently.
            EXPECT_EQ(r.basicFirstReport.empty(), std::string(c.name) == "cut, auto") << c.name;
            EXPECT_EQ(LogText().find("WARNING in dxfin.cpp line "), 0u) << c.name << ": " << LogText();
        }
    }
}

TEST_F(ImportModes, AutoKeepsTheBasicReadersReportsAndBoxesWhenItsResultStands)
{
    // No TABLES section: two warnings and two boxes, and still read whole.
    const std::string drawing = Pairs({{0, "SECTION"},
                                       {2, "HEADER"},
                                       {0, "ENDSEC"},
                                       {0, "SECTION"},
                                       {2, "BLOCKS"},
                                       {0, "ENDSEC"},
                                       {0, "SECTION"},
                                       {2, "ENTITIES"}}) +
                                Mark(0, 0) + Mark(4, 4) + Pairs({{0, "ENDSEC"}, {0, "EOF"}});
    // Index 0 holds the run in Basic mode, index 1 the run in Auto; the two must match in log,
    // boxes and blocks.
    std::string logs[2];
    std::vector<std::string> boxes[2];
    std::vector<Point> blocks[2];
    for (int i = 0; i < 2; ++i) {
        NewRun();
        CQvo1Doc doc;
        const ImportResult r = ImportDrawingBytes(drawing, doc, Mode(i == 0 ? DxfMode::Basic : DxfMode::Auto));
        EXPECT_TRUE(r.complete);
        EXPECT_EQ(r.reader, "basic");
        logs[i] = LogText();
        boxes[i] = Boxes();
        blocks[i] = Centers(doc);
    }
    // Guards the comparisons that follow: two empty logs would be equal as well and prove nothing.
    EXPECT_NE(logs[0], "");
    EXPECT_EQ(logs[1], logs[0]);
    EXPECT_EQ(boxes[0].size(), 2u);
    EXPECT_EQ(boxes[1], boxes[0]);
    EXPECT_EQ(blocks[1], blocks[0]);
}

TEST_F(ImportModes, DiscardedBasicReportsLeaveOneWarning)
{
    // A 999 comment first: the basic reader's warnings and four boxes vanish.
    const std::string drawing = "999\nmade by hand\n" + Drawing(Mark(0, 0) + Mark(4, 4));
    CQvo1Doc doc;
    const ImportResult r = ImportDrawingBytes(drawing, doc, Mode(DxfMode::Auto));
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.reader, "full");
    // The basic reader's first report survives in the result although its log lines and boxes are
    // dropped.
    EXPECT_EQ(r.basicFirstReport, "Bad Section");
    EXPECT_TRUE(Boxes().empty());
    const std::string log = LogText();
    EXPECT_EQ(log.find("WARNING in dxfin.cpp line "), 0u) << log;
    EXPECT_NE(log.find(": The basic reader stopped at drawing line " + std::to_string(r.basicStopLine) +
                       " (Bad Section); the full reader read the drawing\n"),
              std::string::npos)
        << log;
    // One line break means one log line, so the fallback warning replaces the basic reader's
    // reports instead of joining them.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST_F(ImportModes, FullReaderDrawingsPairCadComputedMarksByDefault)
{
    // Circles a few units in the last place off their arms' midpoint.
    const double off = 4e-15;
    // Two marks have a shifted circle and the third is exact. The $CELWEIGHT header variable with
    // its code 370 sends Auto to the full reader; under the basic reader's exact rule the Auto
    // case would find one crosshair, not three.
    const std::string drawing =
        Drawing(Mark(10, 10, off) + Mark(10, 20, off) + Mark(20, 10, 0), Pairs({{9, "$CELWEIGHT"}, {370, "-1"}}));
    // An unset tolerance selects the default, whereas 0.0 is a real choice that demands exact
    // midpoints. 1e-20 is far below the shift of about 4e-15, so it acts the same: only the exact
    // mark pairs and two circles are left over.
    const struct {
        DxfMode mode;
        std::optional<double> tolerance;
        int crosshairs;
        int leftover;
    } cases[] = {
        {DxfMode::Auto, std::nullopt, 3, 0},
        {DxfMode::Full, std::nullopt, 3, 0},
        {DxfMode::Full, 0.0, 1, 2},
        {DxfMode::Full, 1e-20, 1, 2},
    };
    for (const auto& c : cases) {
        CQvo1Doc doc;
        ImportOptions o = Mode(c.mode);
        o.tolerance = c.tolerance;
        const ImportResult r = ImportDrawingBytes(drawing, doc, o);
        EXPECT_EQ(r.Crosshairs(), c.crosshairs) << c.tolerance.value_or(-1);
        EXPECT_EQ(r.leftoverCircles, c.leftover) << c.tolerance.value_or(-1);
        if (!c.tolerance) {
            // The largest coordinate is 21, the arm ends of the marks at 20, which gives 2.1e-8.
            // The doubles are compared exactly, so the expected value is written as the product
            // rather than as a rounded decimal.
            EXPECT_EQ(r.toleranceUsed, 1e-9 * 21.0);
        }
    }
    // The basic reader's drawings keep the exact rule unless asked.
    CQvo1Doc doc;
    // The shifted mark fails here although the full reader pairs the same one: the tolerance used
    // is 0, so only the mark at 20, 10 counts and one circle is left over.
    const ImportResult basic = ImportDrawingBytes(Drawing(Mark(10, 10, off) + Mark(20, 10)), doc, Mode(DxfMode::Auto));
    EXPECT_EQ(basic.reader, "basic");
    EXPECT_EQ(basic.Crosshairs(), 1);
    EXPECT_EQ(basic.leftoverCircles, 1);
    EXPECT_EQ(basic.toleranceUsed, 0.0);
}

// Figures that cannot belong to a mark change nothing of the default rule:
// one far out would have widened it to the size of the marks (the arms at
// 10, 0 then took the circle at 3, 3), one not finite had switched it off.
TEST_F(ImportModes, DefaultToleranceIgnoresStrayAndBrokenFigures)
{
    // A circle without arms. Scaled by a stray figure at 1e12 alone, the tolerance would be 1e-9 *
    // 1e12 = 1000, wide enough for arms of either mark to reach it.
    const std::string hole = Pairs({{0, "CIRCLE"}, {8, "M"}, {10, "3"}, {20, "3"}, {40, "0.5"}});
    // The strays are of two kinds: finite but far away, and not finite at all. 1e400 belongs to
    // the second, since it exceeds the range of a double.
    const struct {
        const char* name;
        std::string stray;
    } cases[] = {
        {"a line far out", Pairs({{0, "LINE"}, {8, "M"}, {10, "1e12"}, {20, "0"}, {11, "1e12"}, {21, "1"}})},
        {"an arc far out", Pairs({{0, "ARC"}, {8, "M"}, {10, "1e12"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}})},
        {"a circle at x 1e400", Pairs({{0, "CIRCLE"}, {8, "M"}, {10, "1e400"}, {20, "0"}, {40, "1"}})},
        {"a circle at y inf", Pairs({{0, "CIRCLE"}, {8, "M"}, {10, "0"}, {20, "inf"}, {40, "1"}})},
        {"a radius of 1e400", Pairs({{0, "CIRCLE"}, {8, "M"}, {10, "50"}, {20, "50"}, {40, "1e400"}})},
    };
    for (const auto& c : cases) {
        CQvo1Doc doc;
        const ImportResult r =
            ImportDrawingBytes(Drawing(hole + Mark(0, 0) + Mark(10, 0) + c.stray), doc, Mode(DxfMode::Full));
        EXPECT_EQ(r.Crosshairs(), 2) << c.name;
        // The count alone would not show a wrong pairing, as arms that took the circle at 3, 3
        // still make a crosshair; the centres do.
        EXPECT_EQ(Centers(doc), (std::vector<Point>{{0, 0}, {10, 0}})) << c.name;
        // Above zero shows that the stray did not switch the default off, and the upper bound that
        // it did not widen it to the size of the marks.
        EXPECT_GT(r.toleranceUsed, 0.0) << c.name;
        EXPECT_LE(r.toleranceUsed, 1e-3) << c.name;
    }
}

// A mark block inserted where no number is (y -1e400, an x scale of 1e400,
// a rotation of nan, a scale of 1e308 that overflows) gives no crosshair, as
// a loose figure there makes none: its centre once went into the job as
// "nan" and "inf", and the extents with it moved every block to "inf".
TEST_F(ImportModes, MarkInsertsWhereNoNumberIsGiveNoCrosshair)
{
    const std::string path = std::string(QVO1_JOB_FIXTURES) + "/regressions/mark-inserts-not-finite.dxf";
    for (const DxfMode mode : {DxfMode::Auto, DxfMode::Full}) {
        // The empty optional means the default tolerance, 0.0 the exact rule. Inserts that are not
        // finite must be dropped under both, so the rejection may not depend on the tolerance.
        for (const std::optional<double> tolerance : {std::optional<double>(), std::optional<double>(0.0)}) {
            CQvo1Doc doc;
            ImportOptions o = Mode(mode);
            o.tolerance = tolerance;
            const ImportResult r = ImportDrawingFile(path, doc, o);
            EXPECT_EQ(r.reader, "full");
            EXPECT_TRUE(r.complete);
            // The marks come from block inserts, so they are counted apart from crosshairs paired
            // from loose figures, of which there are none.
            EXPECT_EQ(r.blockCrosshairs, 2);
            EXPECT_EQ(r.looseCrosshairs, 0);
            EXPECT_EQ(Centers(doc), (std::vector<Point>{{2, 0}, {12, 0}}));
            // The extents span the centres of the two remaining marks, not their arms: y runs from
            // 0 to 0. A single nan or inf centre let through would show up here.
            EXPECT_EQ(doc.min_x, 2.0);
            EXPECT_EQ(doc.max_x, 12.0);
            EXPECT_EQ(doc.min_y, 0.0);
            EXPECT_EQ(doc.max_y, 0.0);
        }
    }
}

TEST_F(ImportModes, DefaultToleranceIsFarBelowTheGeometry)
{
    // The rows fit a billionth of the largest coordinate, capped at a thousandth of the largest
    // radius and never under 1e-12. With 1e12 and radius 1 the cap turns 1000 into 1e-3; with
    // radius 1e-12 the cap would give 1e-15, so the floor of 1e-12 holds. At 1e6 and radius 2 the
    // cap is 2e-3 and leaves 1e-3 alone.
    const struct {
        double largest, radius, tolerance;
    } cases[] = {
        {0.0, 0.0, 1e-12},      {1.0, 1.0, 1e-9},
        {1e6, 2.0, 1e-9 * 1e6}, {1e12, 1.0, 1e-3},  // a stray figure far out: the marks' size bounds it
        {1e12, 1e-12, 1e-12},   {21.0, 1.0, 1e-9 * 21.0},
    };
    for (const auto& c : cases) {
        FigureScale scale;
        scale.largest = c.largest;
        scale.largestRadius = c.radius;
        // Compares doubles for equality, so a reordered formula that rounds differently fails here
        // even if it is mathematically the same.
        EXPECT_EQ(DefaultTolerance(scale), c.tolerance) << c.largest << " " << c.radius;
    }
}

TEST_F(ImportModes, DescribeFindsTheHeaderOfABasicDrawing)
{
    const std::string drawing = Drawing(Mark(0, 0) + Mark(4, 4), Pairs({{9, "$ACADVER"}, {1, "AC1009"}}));
    ImportOptions o;
    // Asks for the version and the entity counts as well. They must be filled in although the
    // basic reader's result stands, and getting them must add nothing to the log.
    o.describe = true;
    CQvo1Doc doc;
    const ImportResult r = ImportDrawingBytes(drawing, doc, o);
    EXPECT_EQ(r.reader, "basic");
    EXPECT_EQ(r.acadVersion, "AC1009");
    // Two marks of two arms and one circle each: 4 lines and 2 circles.
    EXPECT_EQ(r.modelSpaceCounts.at("LINE"), 4);
    EXPECT_EQ(r.modelSpaceCounts.at("CIRCLE"), 2);
    EXPECT_EQ(LogText(), "");
}

TEST_F(ImportModes, FoldersAndMissingFilesAreNotOpened)
{
    for (const DxfMode mode : {DxfMode::Auto, DxfMode::Basic, DxfMode::Full}) {
        // The first path is a folder, the second names no file. A folder needs its own check
        // because on Linux fopen can open one for reading and only the read fails.
        for (const std::string& path : {std::string("/tmp"), std::string("/tmp/qvo1-no-such-drawing.dxf")}) {
            CQvo1Doc doc;
            const ImportResult r = ImportDrawingFile(path, doc, Mode(mode));
            EXPECT_FALSE(r.opened) << path;
            EXPECT_EQ(doc.layout.GetCount(), 0);
        }
    }
    // Covers all six runs together: a path that cannot be opened is told through the result alone,
    // and the caller has to look at opened.
    EXPECT_EQ(LogText(), "");
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
