// Drawings cut short or broken: what was read before stays, the read counts
// as incomplete, and the report names the drawing line. Bytes that are no
// drawing at all are refused.
#include <string>

#include "tests/dxf/full/FullReadSupport.h"

namespace {

// Three entities, from which the counts of 1, 2 and 3 in the cases follow. An entity cut off
// before the next pair of code 0 is not kept.
const DxfPairs kEntities = {
    {0, "LINE"}, {8, "M"},  {10, "1"}, {20, "1"}, {11, "2"},     {21, "2"}, {0, "LINE"}, {8, "M"},
    {10, "3"},   {20, "3"}, {11, "4"}, {21, "4"}, {0, "CIRCLE"}, {10, "5"}, {20, "5"},   {40, "1"},
};

// Pair k's code line is line 2k + 1.
std::int64_t CodeLine(std::size_t k)
{
    return 2 * static_cast<std::int64_t>(k) + 1;
}

// On a miss it records a test failure and returns the size, which is no valid index.
std::size_t IndexOf(const DxfPairs& pairs, int code, const std::string& value, std::size_t from = 0)
{
    for (std::size_t i = from; i < pairs.size(); ++i)
        if (pairs[i].first == code && pairs[i].second == value)
            return i;
    ADD_FAILURE() << "no pair " << code << " " << value;
    return pairs.size();
}

// The count n must not exceed the number of pairs. To keep pair k itself, pass k + 1.
DxfPairs First(const DxfPairs& pairs, std::size_t n)
{
    return DxfPairs(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(n));
}

// A null report demands more than silence about one text: no report above level 0 may appear at
// all.
struct CutCase {
    const char* name;
    std::string bytes;
    bool complete;
    bool sawEntities;
    std::size_t entitiesKept;
    std::int64_t stopLine;  // 0: not checked (complete reads stop at the end)
    const char* report;     // an error report that must be there, or null for none
};

std::vector<CutCase> Cases()
{
    const DxfPairs all = DrawingPairs(kEntities);
    const std::size_t entities = IndexOf(all, 2, "ENTITIES");
    // The name pair is followed by the first LINE, so starting two further on skips that one and
    // finds the second.
    const std::size_t secondLine = IndexOf(all, 0, "LINE", entities + 2);
    const std::size_t circle = IndexOf(all, 0, "CIRCLE");
    // Searched from the circle on, since the sections before have an ENDSEC of their own.
    const std::size_t endsec = IndexOf(all, 0, "ENDSEC", circle);
    const std::size_t blocks = IndexOf(all, 2, "BLOCKS");
    const std::size_t header = IndexOf(all, 2, "HEADER");

    DxfPairs badCode = all;
    DxfPairs badNumber = all;
    // The pair after the circle's opening is its x, with code 10.
    badNumber[circle + 1].second = "x1";
    DxfPairs objectsCut = First(all, endsec + 1);
    objectsCut.insert(objectsCut.end(), {{0, "SECTION"}, {2, "OBJECTS"}, {0, "DICTIONARY"}, {5, "C"}});
    // BLOCKS after ENTITIES, cut inside: the inserts would miss their blocks.
    DxfPairs blocksLast = {{0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}, {2, "B"}, {0, "ENDSEC"},
                           {0, "SECTION"}, {2, "BLOCKS"},   {0, "BLOCK"},  {2, "B"}, {0, "LINE"}};

    // Three pairs of the second line, its opening, layer and x, and then a code with no value. The
    // code line is written by hand because pairs always bring a value.
    const std::string lineCode = AsciiDxf(First(all, secondLine + 3)) + " 20\n";
    // The first section gives 3 entities. In the second the first LINE is closed by the next,
    // which makes 4, and the last one is lost with the cut.
    DxfPairs twoEntitySections = First(all, endsec + 1);
    twoEntitySections.insert(twoEntitySections.end(),
                             {{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "9"}, {0, "LINE"}});

    std::vector<CutCase> cases;
    cases.push_back({"AfterACodeLine", lineCode, false, true, 1, CodeLine(secondLine + 3),
                     "The drawing ends after group code 20, without its value"});
    cases.push_back({"InsideAValue", AsciiDxf(First(all, secondLine + 3)) + " 20\n3.", false, true, 1, 0,
                     "The drawing ends inside its ENTITIES section"});
    // All pairs of the circle are there, yet nothing follows to close it, so only the two lines
    // count.
    cases.push_back({"BeforeTheEntitiesEndsec", AsciiDxf(First(all, endsec)), false, true, 2, 0,
                     "The drawing ends inside its ENTITIES section"});
    // One pair more than the case before: ENDSEC closes the circle, and the read is complete even
    // without EOF.
    cases.push_back({"AfterTheEntitiesEndsec", AsciiDxf(First(all, endsec + 1)), true, true, 3, 0, nullptr});
    // The error is reported although the read stays complete, since the entities had ended before
    // the cut.
    cases.push_back({"InsideObjectsAfterEntities", AsciiDxf(objectsCut), true, true, 3, 0,
                     "The drawing ends inside its OBJECTS section"});
    cases.push_back({"InsideBlocks", AsciiDxf(First(all, blocks + 6)), false, false, 0, 0,
                     "The drawing ends inside its BLOCKS section"});
    cases.push_back({"InsideHeader", AsciiDxf(First(all, header + 2)), false, false, 0, 0,
                     "The drawing ends inside its HEADER section"});
    cases.push_back({"InsideBlocksAfterEntities", AsciiDxf(blocksLast), false, true, 1, 0,
                     "The drawing ends inside its BLOCKS section"});
    cases.push_back({"InsideASecondEntitiesSection", AsciiDxf(twoEntitySections), false, true, 4, 0,
                     "The drawing ends inside its ENTITIES section"});
    std::string broken = AsciiDxf(all);
    const std::string target = " 10\n3\n";
    // The value 3 makes the match fall on the second line's x. The zero of the code becomes the
    // letter O, which no longer parses as a number.
    broken.replace(broken.find(target), target.size(), "1O\n3\n");
    cases.push_back({"BrokenCodeLine", broken, false, true, 1, CodeLine(secondLine + 2), "Invalid group code <1O>"});
    // The fault is in the value, but the line named is that of the pair's code.
    cases.push_back({"BrokenNumber", AsciiDxf(badNumber), false, true, 2, CodeLine(circle + 1),
                     "Invalid number <x1> for group code 10"});
    return cases;
}

class CutTest : public ::testing::TestWithParam<int> {};

TEST_P(CutTest, KeepsWhatWasReadAndSaysWhereItStopped)
{
    const CutCase c = Cases()[static_cast<std::size_t>(GetParam())];
    // The expectations are the same for both buffer sizes: where the input is divided must not
    // change what is kept or reported.
    for (std::size_t buffer : {std::size_t{0}, std::size_t{16}}) {
        SCOPED_TRACE(std::string(c.name) + " buffer " + std::to_string(buffer));
        const FullRead r = ReadBytes(c.bytes, buffer);
        ASSERT_TRUE(r.ok);
        const dxf_full::DxfDrawing& d = r.drawing;
        EXPECT_EQ(d.complete, c.complete) << ReportTexts(d);
        EXPECT_EQ(d.sawEntities, c.sawEntities);
        EXPECT_EQ(d.modelSpace.size(), c.entitiesKept) << ReportTexts(d);
        if (c.stopLine != 0) {
            EXPECT_EQ(d.stopLine, c.stopLine);
        }
        if (!c.complete) {
            EXPECT_GT(d.stopLine, 0);
        }
        bool found = false;
        for (const dxf_full::ReadReport& report : d.reports) {
            // The whole text must match here, not just a part of it.
            if (c.report != nullptr && report.text == c.report) {
                found = true;
                EXPECT_EQ(report.level, 1);
                EXPECT_NE(r.log.find("ERROR in Reporter.cpp line "), std::string::npos);
                EXPECT_NE(r.log.find("Drawing line " + std::to_string(report.line) + ": " + c.report),
                          std::string::npos)
                    << r.log;
                // Only an incomplete read stops where the error is. After the cut in OBJECTS the
                // read counts as complete, and the two lines need not agree.
                if (!d.complete) {
                    EXPECT_EQ(report.line, d.stopLine);
                }
            }
            if (c.report == nullptr) {
                EXPECT_EQ(report.level, 0) << report.text;
            }
        }
        EXPECT_TRUE(c.report == nullptr || found) << ReportTexts(d);
    }
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutTest, ::testing::Range(0, static_cast<int>(Cases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(Cases()[static_cast<std::size_t>(info.param)].name);
                         });

TEST(CutTest, EveryCutOfADrawingIsIncompleteUntilItsEntitiesEnd)
{
    // The offset 6 is the length of ENDSEC, so the end lies just before its line feed: a cut there
    // is complete, and one byte less leaves ENDSE, which is not.
    const std::string whole = AsciiDxf(DrawingPairs(kEntities));
    // The last line may lack its line end.
    const std::size_t end = whole.find("ENDSEC\n", whole.find("CIRCLE")) + 6;
    // Runs from the empty input to the whole drawing, both included. Whether the read was ok is
    // not asked, as the shortest cuts are no drawing yet.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        const FullRead r = ReadBytes(whole.substr(0, cut));
        EXPECT_EQ(r.drawing.complete, cut >= end) << "cut at byte " << cut;
        EXPECT_LE(r.drawing.modelSpace.size(), 3u);
        if (cut >= end) {
            EXPECT_EQ(r.drawing.modelSpace.size(), 3u);
        }
    }
}

struct NotDxfCase {
    const char* name;
    std::string bytes;
};

TEST(NotDxfTest, BytesThatAreNoDrawingAreRefused)
{
    // The length of 16 is given for the first entry because its bytes hold zeros, at which a plain
    // literal would end. The last entry has well-formed pairs but no SECTION.
    const NotDxfCase cases[] = {
        {"Png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"Empty", ""},
        {"Text", "hello\nworld\n"},
        {"CommentOnly", "999\nnothing else\n"},
        {"NoSection", "0\nLINE\n10\n1\n0\nEOF\n"},
    };
    for (const NotDxfCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FullRead r = ReadBytes(c.bytes);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.drawing.complete);
        EXPECT_TRUE(r.drawing.modelSpace.empty());
        EXPECT_NE(r.log.find("Not a DXF drawing"), std::string::npos) << r.log;
    }
}

TEST(NotDxfTest, AFolderIsAReadError)
{
    // Only a probe: some systems open a folder and fail at the first read, others refuse to open
    // it. ReadPath opens the folder again by itself.
    std::FILE* folder = std::fopen(QVO1_FIXTURES, "rb");
    if (folder == nullptr)
        GTEST_SKIP() << "a folder does not open as a file here";
    std::fclose(folder);
    const FullRead r = ReadPath(QVO1_FIXTURES);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.drawing.complete);
    // A failed read must be told apart from bytes that are no drawing, though both give ok as
    // false.
    EXPECT_NE(r.log.find("Read error: the drawing could not be read to its end"), std::string::npos) << r.log;
}

TEST(NotDxfTest, ABinarySentinelAloneIsADrawingCutShort)
{
    // The length of 22 counts the 18 letters and spaces and the four bytes after them, the final
    // zero included.
    const FullRead r = ReadBytes(std::string("AutoCAD Binary DXF\r\n\x1a\0", 22));
    // Unlike the bytes refused above, the sentinel is enough to be taken for a drawing, so the
    // read is ok but incomplete.
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.drawing.binary);
    EXPECT_FALSE(r.drawing.complete);
    // For a binary drawing the place is a byte offset, not a line: 22 is the end of the input.
    EXPECT_EQ(r.drawing.stopLine, 22);
    EXPECT_NE(r.log.find("ERROR in Reporter.cpp line "), std::string::npos);
    EXPECT_NE(r.log.find("Drawing byte 22: The binary drawing does not begin with a SECTION"), std::string::npos)
        << r.log;
}

}  // namespace
