// The forms one drawing takes in the files of different writers: every form
// must give the same line and circle, read whole, whatever the read buffer.
#include <map>
#include <string>

#include "tests/dxf/full/FullReadSupport.h"

namespace {

using dxf_full::RawKind;

// Cases inserts into copies of this list by position: index 9 is the line's code 20 and index 14
// the circle's code 0. A pair added or removed ahead of them moves those insertions. The values
// are the ones GivesTheLineAndTheCircle checks: a line from (1, 2) to (3, 4), and a circle at (2,
// 3) with radius 0.5.
const DxfPairs kEntities = {
    {0, "LINE"},       {5, "1A"},    {330, "1F"}, {100, "AcDbEntity"}, {8, "MARKS"}, {62, "1"}, {370, "-1"},
    {100, "AcDbLine"}, {10, "1"},    {20, "2"},   {30, "0"},           {11, "3"},    {21, "4"}, {31, "0"},
    {0, "CIRCLE"},     {8, "MARKS"}, {10, "2"},   {20, "3"},           {40, "0.5"},
};

// Every n-th line end of an LF drawing replaced, in turn, by each of ends.
std::string WithLineEnds(const std::string& lf, const std::vector<std::string>& ends)
{
    std::string out;
    // Counts line ends, not characters, and wraps round the list: with CR, CR LF, LF the fourth
    // line end is CR again. The list must not be empty, as the modulo would divide by zero. The
    // drawing should have no empty lines when CR is followed by LF in the list, since the two
    // would then touch and read as one CR LF.
    std::size_t turn = 0;
    for (char c : lf) {
        if (c == '\n')
            out += ends[turn++ % ends.size()];
        else
            out += c;
    }
    return out;
}

// Puts a comment before pairs 0, 5, 10 and so on, so the first stands ahead of the opening
// SECTION. DrawingPairs(kEntities) has 69 pairs and gains 14 comments; those before pairs 60 and
// 65 fall between the x and the y of a point, where a reader could lose its place.
DxfPairs WithComments(const DxfPairs& pairs)
{
    DxfPairs out;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i % 5 == 0)
            out.push_back({999, "comment " + std::to_string(i)});
        out.push_back(pairs[i]);
    }
    return out;
}

// One form of the drawing and what it adds to the common expectations. The name becomes part of a
// GoogleTest name, so it must be unique and hold only letters, digits and underscores. Name and
// report are bare pointers to literals, so a copy stays valid after the vector it came from is
// gone.
struct FormCase {
    const char* name;
    std::string bytes;
    // Model-space counts beyond the one LINE and the one CIRCLE, which the test adds itself; empty
    // when the form has no other entities.
    std::map<std::string, std::int64_t> extraCounts;
    const char* report = nullptr;  // a report that must be there
};

// Builds the whole list anew at each call. The suite's size, the test names and the test body each
// call it, and a test knows its form only by index, so the order must not vary between calls.
std::vector<FormCase> Cases()
{
    const std::string plain = AsciiDxf(DrawingPairs(kEntities));
    // At 16 bytes a block, this value alone covers 6250 blocks.
    const std::string longText(100000, 'x');
    DxfPairs longValues = kEntities;
    // This insertion has to come before the one at the front, which would shift index 14. It puts
    // the extended data at the end of the line, just ahead of the circle's code 0.
    longValues.insert(longValues.begin() + 14, {{1001, "APP"}, {1000, longText}});
    longValues.insert(longValues.begin(), {{999, longText}});
    longValues.push_back({300, longText});
    DxfPairs unknownCodes = kEntities;
    // Index 9 lies between the line's codes 10 and 20, so the skipped pairs split a point whose y
    // must still be taken.
    unknownCodes.insert(unknownCodes.begin() + 9, {{85, "7"}, {1234, "x"}, {-77, "y"}});
    // Skipped entities stand both before and after the wanted ones, with coordinates that must not
    // leak into them. Lower-case "line" is a kind of its own, so it is counted apart from LINE.
    // The last DIMENSION has no pairs at all and still counts, which makes two.
    DxfPairs unknownKinds = Concat({{{0, "DIMENSION"},
                                     {8, "0"},
                                     {10, "1"},
                                     {20, "1"},
                                     {0, "SOLID"},
                                     {10, "5"},
                                     {0, "3DFACE"},
                                     {0, "line"},
                                     {10, "9"}},
                                    kEntities,
                                    {{0, "HATCH"}, {10, "7"}, {20, "7"}, {0, "DIMENSION"}}});
    std::string padded;
    // Only the code lines get tabs and blanks, giving for example tab, blank, 0, blank, tab; the
    // value lines stay as they are, since blanks there could belong to the value.
    for (const auto& [code, value] : DrawingPairs(kEntities))
        padded += "\t " + std::to_string(code) + " \t\n" + value + "\n";
    // The entities come before the header and the tables, so reading them cannot depend on
    // anything from those sections.
    const DxfPairs sectionsReversed = Concat({
        {{0, "SECTION"}, {2, "ENTITIES"}},
        kEntities,
        {{0, "ENDSEC"},
         {0, "SECTION"},
         {2, "BLOCKS"},
         {0, "ENDSEC"},
         {0, "SECTION"},
         {2, "TABLES"},
         {0, "ENDSEC"},
         {0, "SECTION"},
         {2, "HEADER"},
         {9, "$ACADVER"},
         {1, "AC1009"},
         {0, "ENDSEC"},
         {0, "EOF"}},
    });
    // The LINE in OBJECTS and the CIRCLE in MYSECTION are decoys: the test expects one of each in
    // model space, so entity names outside ENTITIES must not be taken. The sections after ENTITIES
    // also show that reading goes on properly past it.
    const DxfPairs everySection = Concat({
        {{0, "SECTION"},
         {2, "HEADER"},
         {9, "$ACADMAINTVER"},
         {90, "105"},
         {9, "$REQUIREDVERSIONS"},
         {160, "0"},
         {9, "$CELWEIGHT"},
         {370, "-1"},
         {0, "ENDSEC"},
         {0, "SECTION"},
         {2, "CLASSES"},
         {0, "CLASS"},
         {1, "ACDBDICTIONARYWDFLT"},
         {2, "AcDbDictionaryWithDefault"},
         {90, "0"},
         {280, "0"},
         {281, "0"},
         {0, "ENDSEC"},
         {0, "SECTION"},
         {2, "TABLES"},
         {0, "TABLE"},
         {2, "LAYER"},
         {105, "1"},
         {140, "0.5"},
         {141, "0.5"},
         {0, "ENDTAB"},
         {0, "ENDSEC"},
         {0, "SECTION"},
         {2, "ENTITIES"}},
        kEntities,
        {{0, "ENDSEC"},     {0, "SECTION"}, {2, "OBJECTS"},          {0, "DICTIONARY"},
         {5, "C"},          {330, "0"},     {100, "AcDbDictionary"}, {281, "1"},
         {0, "LINE"},       {10, "99"},     {0, "ENDSEC"},           {0, "SECTION"},
         {2, "ACDSDATA"},   {70, "2"},      {0, "ACDSSCHEMA"},       {90, "0"},
         {0, "ENDSEC"},     {0, "SECTION"}, {2, "THUMBNAILIMAGE"},   {90, "4"},
         {310, "0102A0FF"}, {0, "ENDSEC"},  {0, "SECTION"},          {2, "MYSECTION"},
         {0, "CIRCLE"},     {10, "1"},      {0, "ENDSEC"},           {0, "EOF"}},
    });
    DxfPairs noEof = DrawingPairs(kEntities);
    // The last pair of DrawingPairs is EOF, so the bytes now stop after ENDSEC; the test still
    // expects the drawing to count as complete.
    noEof.pop_back();

    std::vector<FormCase> cases;
    cases.push_back({"Lf", plain, {}});
    cases.push_back({"CrLf", WithLineEnds(plain, {"\r\n"}), {}});
    cases.push_back({"CrOnly", WithLineEnds(plain, {"\r"}), {}});
    cases.push_back({"MixedLineEnds", WithLineEnds(plain, {"\n", "\r\n", "\r", "\r\n", "\r\n", "\n", "\r"}), {}});
    cases.push_back({"ByteOrderMark", "\xEF\xBB\xBF" + plain, {}});
    // The comment's code line is written by hand without the padding AsciiDxf would give it.
    cases.push_back({"CommentFirstLine", "999\ndxflib 3.26.4\n" + plain, {}});
    cases.push_back({"CommentsEverywhere", AsciiDxf(WithComments(DrawingPairs(kEntities))), {}});
    cases.push_back({"EntitiesOnly",
                     AsciiDxf(Concat({{{0, "SECTION"}, {2, "ENTITIES"}}, kEntities, {{0, "ENDSEC"}, {0, "EOF"}}})),
                     {}});
    cases.push_back({"NoEof", AsciiDxf(noEof), {}});
    cases.push_back({"SectionsReversed", AsciiDxf(sectionsReversed), {}});
    cases.push_back({"EverySection", AsciiDxf(everySection), {}});
    cases.push_back({"LongValues", AsciiDxf(DrawingPairs(longValues)), {}});
    cases.push_back({"PaddedCodeLines", padded, {}});
    cases.push_back(
        {"UnknownCodes", AsciiDxf(DrawingPairs(unknownCodes)), {}, "Group code 85 outside the known ranges skipped"});
    cases.push_back({"UnknownKinds",
                     AsciiDxf(DrawingPairs(unknownKinds)),
                     {{"DIMENSION", 2}, {"SOLID", 1}, {"3DFACE", 1}, {"line", 1}, {"HATCH", 1}},
                     "2 DIMENSION entities of model space skipped"});
    return cases;
}

// The parameters are an index into Cases() and a buffer size, where 0 means the reader's own.
class FormTest : public ::testing::TestWithParam<std::tuple<int, std::size_t>> {};

TEST_P(FormTest, GivesTheLineAndTheCircle)
{
    const FormCase c = Cases()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    SCOPED_TRACE(c.name);
    const FullRead r = ReadBytes(c.bytes, std::get<1>(GetParam()));
    // A failed read stops the test here, because the entity checks below index into the result.
    ASSERT_TRUE(r.ok) << ReportTexts(r.drawing);
    const dxf_full::DxfDrawing& d = r.drawing;
    EXPECT_TRUE(d.complete) << ReportTexts(d);
    EXPECT_TRUE(d.sawEntities);
    EXPECT_FALSE(d.binary);

    const auto lines = OfKind(d.modelSpace, RawKind::Line);
    const auto circles = OfKind(d.modelSpace, RawKind::Circle);
    // The block in DrawingPairs holds a LINE too, so a count of one also shows that block contents
    // stay out of model space.
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(lines[0].a, Point(1, 2));
    EXPECT_EQ(lines[0].b, Point(3, 4));
    EXPECT_EQ(d.names[lines[0].layer], "MARKS");
    EXPECT_EQ(circles[0].a, Point(2, 3));
    EXPECT_EQ(circles[0].radius, 0.5);
    // A layer is an index into d.names, so equal indexes mean that MARKS was stored once for both
    // entities.
    EXPECT_EQ(circles[0].layer, lines[0].layer);

    // Whole maps are compared, so a stray kind fails as well as a wrong number. UnknownKinds
    // expects seven keys: its five extra ones, LINE and CIRCLE.
    std::map<std::string, std::int64_t> counts = c.extraCounts;
    counts["LINE"] += 1;
    counts["CIRCLE"] += 1;
    EXPECT_EQ(d.modelSpaceCounts, counts);
    EXPECT_EQ(d.paperSpaceCount, 0);
    if (c.report != nullptr) {
        EXPECT_NE(ReportTexts(d).find(c.report), std::string::npos) << ReportTexts(d);
    }
    // Nothing is an error in any of these forms.
    for (const dxf_full::ReadReport& report : d.reports)
        EXPECT_EQ(report.level, 0) << report.text;
}

// Gives names such as CrLf_Buffer16 or Lf_WholeBlocks, so a failure tells both the form and the
// buffer size.
std::string FormName(const ::testing::TestParamInfo<std::tuple<int, std::size_t>>& info)
{
    const std::size_t buffer = std::get<1>(info.param);
    return std::string(Cases()[static_cast<std::size_t>(std::get<0>(info.param))].name) + "_" +
           (buffer == 0 ? std::string("WholeBlocks") : "Buffer" + std::to_string(buffer));
}

// 16 and 23 bytes put every line end, CR LF pair and value on a block
// boundary somewhere.
INSTANTIATE_TEST_SUITE_P(Forms, FormTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(Cases().size())),
                                            ::testing::Values(std::size_t{0}, std::size_t{16}, std::size_t{23})),
                         FormName);

TEST(FormTest, LineNumbersCountEveryLineEndOnce)
{
    // Lines: 1-2 the comment, then pairs; the LINE's code-0 line is line 5 in
    // every line-end form.
    const std::string lf = "999\nx\n0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n0\nENDSEC\n0\nEOF\n";
    for (const std::vector<std::string>& ends :
         {std::vector<std::string>{"\n"}, {"\r\n"}, {"\r"}, {"\r", "\r\n", "\n"}}) {
        const FullRead r = ReadBytes(WithLineEnds(lf, ends));
        ASSERT_EQ(r.drawing.modelSpace.size(), 1u);
        EXPECT_EQ(r.drawing.modelSpace[0].line, 7);
        EXPECT_EQ(r.drawing.linesRead, 14);
    }
}

TEST(FormTest, EightBitBytesPassThrough)
{
    // These bytes are not valid UTF-8, and 0xFF equals -1 as a signed char, the usual value of
    // EOF. The name must come back byte for byte, with its inner blank.
    const std::string layer = "M\xE4rken \xFF\x80";
    const FullRead r = ReadBytes(AsciiDxf(DrawingPairs({{0, "LINE"}, {8, layer}, {10, "1"}})));
    ASSERT_EQ(r.drawing.modelSpace.size(), 1u);
    EXPECT_EQ(r.drawing.names[r.drawing.modelSpace[0].layer], layer);
}

TEST(FormTest, HeaderVariablesKept)
{
    const FullRead r = ReadBytes(AsciiDxf(DrawingPairs(kEntities)));
    // The expected values are those written in the header of DrawingPairs; change both together.
    EXPECT_EQ(r.drawing.acadVersion, "AC1015");
    EXPECT_EQ(r.drawing.insUnits, 4);
    EXPECT_EQ(r.drawing.measurement, 1);
    // With no header the texts stay empty and the numbers are -1, which tells "not given" from a
    // real 0. EOF is left out here as well.
    const FullRead none = ReadBytes(AsciiDxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}}));
    EXPECT_EQ(none.drawing.acadVersion, "");
    EXPECT_EQ(none.drawing.codePage, "");
    EXPECT_EQ(none.drawing.insUnits, -1);
    EXPECT_EQ(none.drawing.measurement, -1);
    EXPECT_TRUE(none.drawing.complete);
}

TEST(FormTest, CodePageKeptBesideTheVersion)
{
    // $PROJECTNAME uses code 1 just as $ACADVER does, so its value would replace the version if
    // the reader went by the code alone. The code page is written with a trailing blank and
    // expected without it.
    const FullRead r = ReadBytes(AsciiDxf(Concat({{{0, "SECTION"},
                                                   {2, "HEADER"},
                                                   {9, "$ACADVER"},
                                                   {1, "AC1015"},
                                                   {9, "$DWGCODEPAGE"},
                                                   {3, "ANSI_1250 "},
                                                   {9, "$PROJECTNAME"},
                                                   {1, "ANSI_1252"},
                                                   {0, "ENDSEC"}},
                                                  {{0, "SECTION"}, {2, "ENTITIES"}},
                                                  kEntities,
                                                  {{0, "ENDSEC"}, {0, "EOF"}}})));
    EXPECT_EQ(r.drawing.acadVersion, "AC1015");
    EXPECT_EQ(r.drawing.codePage, "ANSI_1250");
    EXPECT_TRUE(r.drawing.complete) << ReportTexts(r.drawing);
}

TEST(FormTest, UnknownCodesReportedWithTheirLineAndCut)
{
    DxfPairs entities;
    // Thirty unknown codes, one in each LINE: ten are reported singly and the other twenty in one
    // summary, which keeps the reports short. All thirty lines must still be kept.
    for (int i = 0; i < 30; ++i)
        entities.insert(entities.end(), {{0, "LINE"}, {10, "1"}, {85, "0"}});
    const FullRead r = ReadBytes(AsciiDxf(Concat({{{0, "SECTION"}, {2, "ENTITIES"}}, entities, {{0, "ENDSEC"}}})));
    // The first 85 is the pair at lines 9-10.
    ASSERT_FALSE(r.drawing.reports.empty());
    EXPECT_EQ(r.drawing.reports[0].line, 9);
    EXPECT_NE(r.log.find("Drawing line 9: Group code 85 outside the known ranges skipped"), std::string::npos) << r.log;
    EXPECT_NE(ReportTexts(r.drawing).find("20 more group codes outside the known ranges skipped"), std::string::npos)
        << ReportTexts(r.drawing);
    EXPECT_EQ(r.drawing.modelSpace.size(), 30u);
}

}  // namespace
