// Expansion bombs that pile figures at one place, through the whole import:
// copies give the right crosshairs, a pile of distinct figures ends with one
// error and an incomplete import in every reading mode. The fuzz input that
// once took most of a second (tests/fixtures/job/regressions) gives what
// the plain finders give, far below the budget.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dxf/ErrorLog.h"
#include "dxf/full/FullReader.h"
#include "geometry/EntityList.h"
#include "job/CrosshairIndex.h"
#include "job/CrosshairScan.h"
#include "job/DrawingExpand.h"
#include "job/FinderBudget.h"
#include "job/GenericList.h"
#include "job/ImageBlock.h"
#include "job/MemoryStream.h"
#include "job/Qvo1Doc.h"
#include "job/TolerantFinder.h"
#include "job/TolerantScan.h"
#include "job/dxfin.h"
#include "platform/Files.h"
#include "tests/support/DrawingText.h"
#include "tests/support/LoggedImportTest.h"
#include "tests/support/Portable.h"
#include "tests/support/WholeFile.h"

namespace {

const std::string kStopped = "Too many figures at one place to search for crosshairs: stopped after ";

std::string Block(const std::string& name, const std::string& entities)
{
    return Pairs({{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {3, name}}) +
           entities + Pairs({{0, "ENDBLK"}, {8, "0"}});
}

// An insert of block at (0, 0), an array of columns x rows when asked.
std::string Insert(const std::string& block, int columns = 1, int rows = 1, double spacing = 0.0)
{
    std::string text = Pairs({{0, "INSERT"}, {8, "0"}, {2, block}, {10, "0"}, {20, "0"}, {30, "0"}});
    if (columns > 1 || rows > 1)
        text +=
            Pairs({{70, std::to_string(columns)}, {71, std::to_string(rows)}, {44, Num(spacing)}, {45, Num(spacing)}});
    return text;
}

std::string Drawing(const std::string& blocks, const std::string& entities)
{
    return Pairs({{0, "SECTION"},
                  {2, "HEADER"},
                  {9, "$ACADVER"},
                  {1, "AC1009"},
                  {0, "ENDSEC"},
                  {0, "SECTION"},
                  {2, "TABLES"},
                  {0, "ENDSEC"},
                  {0, "SECTION"},
                  {2, "BLOCKS"}}) +
           blocks + Pairs({{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}}) + entities +
           Pairs({{0, "ENDSEC"}, {0, "EOF"}});
}

using FinderBombs = LoggedImportTest;

std::vector<Point> Centers(CQvo1Doc& doc)
{
    std::vector<Point> centers;
    for (doc.layout.Rewind(); ImageBlock* b = doc.layout.GetCurrent(); doc.layout.MoveNext())
        centers.push_back(b->center);
    return centers;
}

ImportOptions Options(DxfMode mode, std::optional<double> tolerance)
{
    ImportOptions o;
    o.mode = mode;
    o.tolerance = tolerance;
    return o;
}

// The points of list, in order; the list is destroyed.
std::vector<Point> Drain(GenericList* list)
{
    std::vector<Point> points;
    while (void* e = ListFirst(list)) {
        points.push_back(*static_cast<Point*>(e));
        ListRemove(list, e);
    }
    ListDestroy(list);
    return points;
}

const std::optional<double> kTolerances[] = {std::nullopt, 0.0, 1e-6};

// Two real marks beside the pile, as the expansion bombs have them.
const std::string kMarks = Mark(11, 0) + Mark(21, 0);

TEST_F(FinderBombs, ZeroSpacingArrayOfTwinLinesGivesTheRealMarks)
{
    // 300 x 300 copies of two equal lines and a circle at one place.
    const std::string bytes =
        Drawing(Block("M", Line(-1, 0, 1, 0) + Line(-1, 0, 1, 0) + Circle(0, 0)), Insert("M", 300, 300) + kMarks);
    for (const std::optional<double>& tolerance : kTolerances) {
        SCOPED_TRACE(tolerance ? std::to_string(*tolerance) : "default");
        Boxes().clear();
        CQvo1Doc doc;
        const ImportResult r = ImportDrawingBytes(bytes, doc, Options(DxfMode::Auto, tolerance));
        EXPECT_EQ(r.reader, "full");
        EXPECT_TRUE(r.complete) << r.firstReport;
        EXPECT_EQ(r.looseCrosshairs, 2);
        EXPECT_EQ(r.leftoverCircles, 90000);
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
        const std::vector<Point> centers = Centers(doc);
        EXPECT_EQ(centers.size(), 2u);
    }
}

TEST_F(FinderBombs, NestedInsertsAtOnePointGiveTheRealMarks)
{
    // 20 x 20 x 20 inserts at one point of two equal lines and a circle
    // (no mark of its own, so every copy reaches the finder), beside two
    // real marks.
    const auto twenty = [](const std::string& block) {
        std::string s;
        for (int i = 0; i < 20; ++i)
            s += Insert(block);
        return s;
    };
    const std::string blocks = Block("A", Line(-0.9, 0.7, 1.1, 0.7) + Line(-0.9, 0.7, 1.1, 0.7) + Circle(0.1, 0.7)) +
                               Block("B", twenty("A")) + Block("C", twenty("B"));
    const std::string bytes = Drawing(blocks, twenty("C") + kMarks);
    for (const std::optional<double>& tolerance : kTolerances) {
        SCOPED_TRACE(tolerance ? std::to_string(*tolerance) : "default");
        Boxes().clear();
        CQvo1Doc doc;
        const ImportResult r = ImportDrawingBytes(bytes, doc, Options(DxfMode::Full, tolerance));
        EXPECT_TRUE(r.complete) << r.firstReport;
        EXPECT_EQ(r.Crosshairs(), 2);
        EXPECT_EQ(r.leftoverCircles, 8000);
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
    }
}

// Distinct lines a rounding apart: an array of a line and a circle with a
// spacing of 2^-45, 12000 columns.
const std::string kCrowded =
    Drawing(Block("M", Line(-1, 0, 1, 0) + Circle(0, 0)), Mark(11, 0) + Insert("M", 12000, 1, 0x1p-45) + Mark(21, 0));

// The import's entity limit reaches the expansion: an array past it stops
// there with its error, and the drawing counts as incomplete.
TEST_F(FinderBombs, EntityLimitOfTheImportStopsTheExpansion)
{
    const std::string drawing = Drawing(Block("M", Mark(0, 0)), Insert("M", 10, 10, 5.0) + kMarks);
    for (const std::int64_t limit : {std::int64_t{50'000'000}, std::int64_t{50}}) {
        SCOPED_TRACE(limit);
        Boxes().clear();
        CQvo1Doc doc;
        ImportOptions o = Options(DxfMode::Full, std::nullopt);
        o.entityLimit = limit;
        const ImportResult r = ImportDrawingBytes(drawing, doc, o);
        const bool within = limit > 1000;
        EXPECT_EQ(r.complete, within) << r.firstReport;
        EXPECT_EQ(r.firstReport.find("takes the expansion past 50 entities") != std::string::npos, !within)
            << r.firstReport;
        if (within) {
            EXPECT_EQ(Centers(doc).size(), 102u);
        }
    }
}

// The import's pair-test limit reaches the search in both readers: the
// crowded array stops far sooner under a small one, and a drawing of plain
// marks never comes near it.
TEST_F(FinderBombs, PairTestLimitOfTheImportBoundsTheSearch)
{
    struct Case {
        const char* name;
        std::string bytes;
        DxfMode mode;
        std::int64_t limit;
        bool stopped;
    };
    std::string crowdedLoose = Mark(11, 0);
    for (int i = 0; i < 3000; ++i)
        crowdedLoose += Line(-1, i * 0x1p-45, 1, i * 0x1p-45) + Circle(0, i * 0x1p-45);
    const Case cases[] = {
        {"full reader, crowded", kCrowded, DxfMode::Full, 5000, true},
        {"basic reader, crowded", Drawing("", crowdedLoose), DxfMode::Basic, 5000, true},
        {"basic reader, crowded, default limit", Drawing("", crowdedLoose), DxfMode::Basic, -1, false},
        {"full reader, marks", Drawing("", kMarks), DxfMode::Full, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boxes().clear();
        CQvo1Doc doc;
        ImportOptions o = Options(c.mode, std::nullopt);
        o.pairTestLimit = c.limit;
        const ImportResult r = ImportDrawingBytes(c.bytes, doc, o);
        EXPECT_EQ(r.searchStopped, c.stopped) << r.firstReport;
        EXPECT_EQ(r.complete, !c.stopped) << r.firstReport;
        if (c.stopped) {
            // A search checks its budget between queries, so it may pass the
            // limit by one query's tests (a line against the whole pile),
            // never come near the default budget.
            ASSERT_TRUE(r.firstReport.starts_with(kStopped)) << r.firstReport;
            const long long tests = std::stoll(r.firstReport.substr(kStopped.size()));
            EXPECT_GE(tests, c.limit);
            EXPECT_LT(tests, c.limit + 30000);
        }
    }
}

TEST_F(FinderBombs, CrowdedArrayEndsWithOneErrorAndAnIncompleteImport)
{
    for (const std::optional<double>& tolerance : {std::optional<double>(), std::optional<double>(0.0)}) {
        SCOPED_TRACE(tolerance ? std::to_string(*tolerance) : "default");
        Boxes().clear();
        CQvo1Doc doc;
        const ImportResult r = ImportDrawingBytes(kCrowded, doc, Options(DxfMode::Auto, tolerance));
        EXPECT_EQ(r.reader, "full");
        EXPECT_FALSE(r.complete);
        EXPECT_TRUE(r.searchStopped);
        EXPECT_TRUE(r.firstReport.starts_with(kStopped)) << r.firstReport;
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_NE(Boxes()[0].find(kStopped), std::string::npos) << Boxes()[0];
        // What was found before the pile stays found.
        EXPECT_EQ(Centers(doc).size(), 1u);
    }
}

TEST_F(FinderBombs, CrowdedLinesTheBasicReaderReadsEndTheSameWay)
{
    std::string entities = Mark(11, 0);
    for (int i = 0; i < 12000; ++i) {
        const double y = i * 0x1p-45;
        entities += Line(-1, y, 1, y) + Circle(0, y);
    }
    const std::string bytes = Drawing("", entities);
    for (const DxfMode mode : {DxfMode::Basic, DxfMode::Auto}) {
        Boxes().clear();
        CQvo1Doc doc;
        const ImportResult r = ImportDrawingBytes(bytes, doc, Options(mode, std::nullopt));
        EXPECT_EQ(r.reader, "basic");
        EXPECT_FALSE(r.fellBack);
        EXPECT_FALSE(r.complete);
        EXPECT_TRUE(r.searchStopped);
        EXPECT_TRUE(r.firstReport.starts_with(kStopped)) << r.firstReport;
        ASSERT_EQ(Boxes().size(), 1u) << Boxes().front();
        EXPECT_NE(Boxes()[0].find(kStopped), std::string::npos) << Boxes()[0];
        EXPECT_EQ(r.looseCrosshairs, 1);
    }
}

// The fuzz input: its first byte picks the rule (0 the default, 1 exact,
// 2 a tolerance of 1e-6), the rest is the drawing, whose eight inserts
// pile 4000 circles and 16000 lines, mostly copies, on a few places.
const std::string kFuzzInput = std::string(QVO1_JOB_FIXTURES) + "/regressions/fuzz-import-pile-at-one-point.dxf";

TEST_F(FinderBombs, FuzzPileGivesThePlainFindersResultInFewTests)
{
    const std::string input = ReadWhole(kFuzzInput);
    ASSERT_GT(input.size(), 1u);
    EXPECT_EQ(input[0] % 3, 2);
    const std::string bytes = input.substr(1);
    for (const double tolerance : {0.0, 1e-6}) {
        SCOPED_TRACE(tolerance);
        dxf_full::DxfDrawing drawing;
        {
            std::FILE* stream = OpenMemoryStream(bytes);
            ASSERT_NE(stream, nullptr);
            HoldReports();
            dxf_full::ReadFullDxf(stream, drawing);
            DiscardHeldReports();
            std::fclose(stream);
        }
        ExpandOptions options;
        options.tolerance = tolerance;
        ExpandResult expanded;
        ExpandDrawing(drawing, options, expanded);
        ASSERT_GT(expanded.loose.count, 1000);
        // Two copies of the figures, one for each finder.
        const auto copy = [&expanded](EntityList& into) {
            for (Entity* e = expanded.loose.head; e != nullptr; e = e->next) {
                if (const auto* line = dynamic_cast<const LineEntity*>(e)) {
                    into.Append(new LineEntity(line->start, line->end));
                } else if (const auto* circle = dynamic_cast<const CircleEntity*>(e)) {
                    auto* c = new CircleEntity;
                    c->centre = circle->centre;
                    c->radius = circle->radius;
                    into.Append(c);
                } else {
                    into.Append(new Entity);
                }
            }
        };
        EntityList plainList, list;
        copy(plainList);
        copy(list);
        GenericList* plainPoints = ListCreate(sizeof(Point), nullptr);
        GenericList* points = ListCreate(sizeof(Point), nullptr);
        CQvo1Doc plainDoc, doc;
        FinderBudget budget;
        if (tolerance > 0.0) {
            FindCrosshairsTolerantScan(plainList, plainPoints, plainDoc, tolerance);
            FindCrosshairsTolerant(list, points, doc, tolerance, &budget);
        } else {
            FindCrosshairs(plainList, plainPoints, plainDoc);
            FindCrosshairsMeasured(list, points, doc, nullptr, &budget);
        }
        // Its 16000 lines are mostly eightfold copies, and one far line
        // makes every window wide: a few million tests, far below the
        // budget of some 70 million.
        EXPECT_FALSE(budget.exhausted);
        EXPECT_LT(budget.tests, DefaultFinderBudget(expanded.loose.count) / 8);
        RecordProperty("pair_tests", std::to_string(budget.tests));
        EXPECT_EQ(Drain(points), Drain(plainPoints));
        EXPECT_EQ(list.count, plainList.count);
    }

    // Through the import in each mode: no report of the finder's.
    for (const std::optional<double>& tolerance : kTolerances) {
        Boxes().clear();
        CQvo1Doc doc;
        const ImportResult r = ImportDrawingBytes(bytes, doc, Options(DxfMode::Auto, tolerance));
        EXPECT_EQ(r.firstReport.find(kStopped), std::string::npos) << r.firstReport;
        EXPECT_FALSE(r.searchStopped);
        for (const std::string& box : Boxes())
            EXPECT_EQ(box.find(kStopped), std::string::npos) << box;
    }
}

}  // namespace
