// Drawings whose structure is off in the ways some writers leave it: the
// reader warns, reads on, and the read stays complete.
#include <string>

#include "tests/dxf/full/FullReadSupport.h"

namespace {

using dxf_full::RawKind;

// The count covers model space only, and the warning is searched for as a part of all report texts
// joined.
struct OddCase {
    const char* name;
    DxfPairs pairs;
    std::size_t modelEntities;
    const char* warning;
};

// Its end point (3, 4) marks it: the test looks for it as the last entity of every case.
const DxfPairs kLine = {{0, "LINE"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}};

// A section closed properly and followed by EOF, so that a case using it has no fault but the one
// it adds.
DxfPairs Entities(const DxfPairs& entities)
{
    return Concat({{{0, "SECTION"}, {2, "ENTITIES"}}, entities, {{0, "ENDSEC"}, {0, "EOF"}}});
}

// The table is built anew on each call and the tests carry only an index into it. A new row is
// picked up by itself, but it must end with kLine, which the test expects last.
std::vector<OddCase> Cases()
{
    // The count is 2 where the unfinished entity is itself kept, as with POLYLINE and INSERT
    // without SEQEND. In BlockWithoutEndblk the extra LINE belongs to block A, so model space
    // holds 1.
    return {
        {"EntitiesEndedByEof", Concat({{{0, "SECTION"}, {2, "ENTITIES"}}, kLine, {{0, "EOF"}}}), 1,
         "The ENTITIES section ends without ENDSEC"},
        {"HeaderEndedBySection",
         Concat({{{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}}, Entities(kLine)}), 1,
         "The HEADER section ends without ENDSEC"},
        {"TablesEndedBySection", Concat({{{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}}, Entities(kLine)}), 1,
         "The TABLES section ends without ENDSEC"},
        {"StrayPairsBetweenSections",
         Concat({{{0, "SECTION"}, {2, "HEADER"}, {0, "ENDSEC"}, {5, "1F"}, {8, "0"}}, Entities(kLine)}), 1,
         "Group code 5 outside a section skipped"},
        {"EntityBetweenSections", Concat({{{0, "SECTION"}, {2, "HEADER"}, {0, "ENDSEC"}}, kLine, Entities(kLine)}), 1,
         "LINE outside a section skipped"},
        {"SectionWithoutName", Concat({{{0, "SECTION"}, {1, "what"}, {0, "LINE"}, {0, "ENDSEC"}}, Entities(kLine)}), 1,
         "A SECTION without its name (group code 2) skipped"},
        {"PairsBeforeTheFirstEntity", Entities(Concat({{{8, "0"}, {62, "1"}}, kLine})), 1,
         "Group code 8 outside an entity skipped"},
        {"PolylineWithoutSeqend",
         Entities(Concat({{{0, "POLYLINE"}, {0, "VERTEX"}, {10, "1"}, {0, "VERTEX"}, {10, "2"}}, kLine})), 2,
         "POLYLINE without SEQEND"},
        {"InsertWithoutSeqend", Entities(Concat({{{0, "INSERT"}, {2, "B"}, {66, "1"}, {0, "ATTRIB"}}, kLine})), 2,
         "INSERT with attributes (66 = 1) without SEQEND"},
        {"BlockWithoutEndblk",
         Concat({{{0, "SECTION"},
                  {2, "BLOCKS"},
                  {0, "BLOCK"},
                  {2, "A"},
                  {0, "LINE"},
                  {0, "BLOCK"},
                  {2, "B"},
                  {0, "ENDBLK"},
                  {0, "ENDSEC"}},
                 Entities(kLine)}),
         1, "Block A ends without ENDBLK"},
        {"BlockWithoutName",
         Concat(
             {{{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {10, "1"}, {0, "ENDBLK"}, {0, "ENDSEC"}}, Entities(kLine)}),
         1, "A BLOCK without a name"},
        {"EntityOutsideABlock",
         Concat({{{0, "SECTION"}, {2, "BLOCKS"}, {0, "CIRCLE"}, {40, "1"}, {0, "ENDBLK"}, {0, "ENDSEC"}},
                 Entities(kLine)}),
         1, "CIRCLE outside a block definition skipped"},
        {"InsideHeaderAnEntity",
         Concat({{{0, "SECTION"}, {2, "HEADER"}, {0, "LINE"}, {9, "$X"}, {0, "ENDSEC"}}, Entities(kLine)}), 1,
         "LINE inside the HEADER section skipped"},
    };
}

class OddTest : public ::testing::TestWithParam<int> {};

TEST_P(OddTest, WarnsAndReadsOn)
{
    // A copy, not a reference: the vector returned by Cases() is gone at the end of this
    // statement.
    const OddCase c = Cases()[static_cast<std::size_t>(GetParam())];
    const FullRead r = ReadBytes(AsciiDxf(c.pairs));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.drawing.complete) << ReportTexts(r.drawing);
    EXPECT_EQ(r.drawing.modelSpace.size(), c.modelEntities) << ReportTexts(r.drawing);
    EXPECT_NE(ReportTexts(r.drawing).find(c.warning), std::string::npos) << ReportTexts(r.drawing);
    // Level 0 is a warning. One error among the reports fails the case even if the expected
    // warning is there.
    for (const dxf_full::ReadReport& report : r.drawing.reports)
        EXPECT_EQ(report.level, 0) << report.text;
    // The last entity is always the whole line.
    ASSERT_FALSE(r.drawing.modelSpace.empty());
    // The odd pairs come before this line in the drawing, so finding it unharmed shows that the
    // reader got back in step after them.
    EXPECT_EQ(r.drawing.modelSpace.back().kind, RawKind::Line);
    EXPECT_EQ(r.drawing.modelSpace.back().b, Point(3, 4));
}

// The upper end of Range is exclusive, so the last index is size - 1.
INSTANTIATE_TEST_SUITE_P(Odd, OddTest, ::testing::Range(0, static_cast<int>(Cases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // wants each name once, which binds the names in the table.
                             return std::string(Cases()[static_cast<std::size_t>(info.param)].name);
                         });

// The cases above are registered as Odd/OddTest, so this plain suite of the same name does not
// clash with them.
TEST(OddTest, GroupsAndLoosePolylineVertices)
{
    const FullRead r = ReadBytes(AsciiDxf(Entities({
        // Codes inside a 102 group belong to it, not to the entity.
        {0, "LINE"},
        {102, "{ACAD_REACTORS"},
        {10, "99"},
        {330, "1F"},
        {102, "}"},
        {10, "1"},
        // A y before any x, a bulge before any vertex, an elevation.
        {0, "LWPOLYLINE"},
        {42, "0.5"},
        {20, "7"},
        {10, "8"},
        {38, "2"},
    })));
    ASSERT_EQ(r.drawing.modelSpace.size(), 2u);
    // The x of 99 stands between the braces of the group; taking it for the entity's own would
    // show here if it were not overwritten, while the 1 after the group must count.
    EXPECT_EQ(r.drawing.modelSpace[0].a.x, 1);
    const dxf_full::RawEntity& lw = r.drawing.modelSpace[1];
    // The y of 7 opens a vertex although no x came before it, and the x of 8 then opens the second
    // one.
    ASSERT_EQ(lw.vertexCount, 2u);
    EXPECT_EQ(r.drawing.vertices[lw.firstVertex].y, 7);
    // The bulge of 0.5 came before any vertex existed, so it must not turn up on the first.
    EXPECT_EQ(r.drawing.vertices[lw.firstVertex].bulge, 0);
    EXPECT_EQ(r.drawing.vertices[lw.firstVertex + 1].x, 8);
    EXPECT_TRUE(lw.zNonZero);
}

TEST(OddTest, RepeatedWarningsAreCutAndCounted)
{
    // Each POLYLINE is ended by the next one and the 25th by the LINE, which makes 25 equal
    // warnings: 10 shown and 15 counted.
    DxfPairs entities;
    for (int i = 0; i < 25; ++i)
        entities.insert(entities.end(), {{0, "POLYLINE"}, {0, "VERTEX"}});
    entities.insert(entities.end(), kLine.begin(), kLine.end());
    const FullRead r = ReadBytes(AsciiDxf(Entities(entities)));
    const std::string reports = ReportTexts(r.drawing);
    std::size_t shown = 0;
    // Starting again at at + 1 moves past the match just found, so each warning is counted once
    // and the loop ends.
    for (std::size_t at = reports.find("POLYLINE without SEQEND"); at != std::string::npos;
         at = reports.find("POLYLINE without SEQEND", at + 1))
        ++shown;
    EXPECT_EQ(shown, 10u);
    EXPECT_NE(reports.find("15 more structure warnings left out"), std::string::npos) << reports;
    EXPECT_TRUE(r.drawing.complete);
}

}  // namespace
