// Binary DXF, in both code widths, gives the drawing the same pairs give as
// ASCII; cut anywhere, it is incomplete until its entities end.
#include <string>
#include <tuple>

#include "tests/dxf/full/FullReadSupport.h"

namespace {

using dxf_full::RawEntity;

// Every field but the position, which is a line in ASCII and a byte offset
// in binary.
auto Fields(const RawEntity& e)
{
    // Equality of entities means equality of this tuple. A field added to RawEntity goes unchecked
    // by these tests until it is listed here too. Doubles are compared exactly, so ASCII and
    // binary must arrive at the same values without a tolerance.
    return std::make_tuple(e.kind, e.layer, e.name, e.a.x, e.a.y, e.b.x, e.b.y, e.radius, e.startAngle, e.endAngle,
                           e.extrusionX, e.extrusionY, e.extrusionZ, e.scaleX, e.scaleY, e.rotation, e.columns, e.rows,
                           e.columnSpacing, e.rowSpacing, e.firstVertex, e.vertexCount, e.polylineFlags, e.paperSpace,
                           e.zNonZero);
}

template <class Entities>
void ExpectSameEntities(const Entities& a, const Entities& b)
{
    // Stops this helper before the loop could index past the shorter list. It returns from the
    // helper alone; the calling test carries on.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(Fields(a[i]) == Fields(b[i])) << "entity " << i;
}

// Pairs of every value type, xdata codes above 255 among them.
const DxfPairs kEntities = {
    {999, "a comment"},
    {0, "LINE"},
    {5, "1A"},
    {330, "1F"},
    {100, "AcDbEntity"},
    {8, "MARKS"},
    {62, "1"},
    {370, "-3"},
    {420, "16711680"},
    {440, "33554432"},
    {284, "1"},
    {290, "1"},
    {160, "123456789012"},
    {100, "AcDbLine"},
    {10, "1.25"},
    {20, "-2.5"},
    {30, "0"},
    {11, "3"},
    {21, "4"},
    {31, "0.5"},
    {1001, "APP"},
    {1002, "{"},
    {1000, "text"},
    {1070, "7"},
    {1071, "70000"},
    {1010, "1"},
    {1020, "2"},
    {1030, "3"},
    {1040, "0.5"},
    {1004, "00FF10"},
    {1005, "1F"},
    {1002, "}"},
    {0, "ARC"},
    {8, "ARCS"},
    {10, "5"},
    {20, "6"},
    {40, "2"},
    {50, "30"},
    {51, "150"},
    {210, "0"},
    {220, "0"},
    {230, "-1"},
    {0, "LWPOLYLINE"},
    {90, "3"},
    {70, "1"},
    {10, "0"},
    {20, "0"},
    {10, "1"},
    {20, "0"},
    {42, "1"},
    {10, "1"},
    {20, "1"},
    {0, "POLYLINE"},
    {66, "1"},
    {70, "0"},
    {0, "VERTEX"},
    {10, "2"},
    {20, "2"},
    {0, "VERTEX"},
    {10, "3"},
    {20, "3"},
    {0, "SEQEND"},
    {0, "INSERT"},
    {66, "1"},
    {2, "MARK"},
    {10, "7"},
    {20, "8"},
    {41, "2"},
    {50, "45"},
    {70, "2"},
    {71, "3"},
    {44, "5"},
    {45, "6"},
    {0, "ATTRIB"},
    {1, "17"},
    {0, "SEQEND"},
    {0, "3DSOLID"},
    {100, "AcDbModelerGeometry"},
    {70, "1"},
    {310, "0102030405060708090A0B0C"},
    {1, "x"},
    {0, "CIRCLE"},
    {67, "1"},
    {40, "1"},
    {0, "TEXT"},
    {10, "1"},
    {20, "2"},
    {1, "8-bit \xE4\xFF"},
};

// Reads one set of pairs as ASCII and takes that as the reference, then reads it as binary with
// one-byte and two-byte codes, each with two buffer settings. All parts of the drawing are
// compared, so a value decoded with the wrong width would show up in its own entity or shift those
// after it.
TEST(BinaryTest, BothCodeWidthsGiveTheAsciiDrawing)
{
    const DxfPairs pairs = DrawingPairs(kEntities);
    const FullRead ascii = ReadBytes(AsciiDxf(pairs));
    ASSERT_TRUE(ascii.ok);
    // The reference must be complete first, otherwise two reads that both stopped early could
    // agree.
    ASSERT_TRUE(ascii.drawing.complete) << ReportTexts(ascii.drawing);
    for (bool twoByte : {false, true}) {
        // With a buffer of 16, neither the 22-byte sentinel nor the longer strings fit into one
        // fill, so values have to be put together across refills.
        for (std::size_t buffer : {std::size_t{0}, std::size_t{16}}) {
            // Names the code width and buffer in failures, including those raised inside
            // ExpectSameEntities.
            SCOPED_TRACE(std::string(twoByte ? "two-byte" : "one-byte") + " codes, buffer " + std::to_string(buffer));
            const FullRead binary = ReadBytes(BinaryDxf(pairs, twoByte), buffer);
            ASSERT_TRUE(binary.ok) << ReportTexts(binary.drawing);
            const dxf_full::DxfDrawing& a = ascii.drawing;
            const dxf_full::DxfDrawing& b = binary.drawing;
            EXPECT_TRUE(b.binary);
            EXPECT_TRUE(b.complete) << ReportTexts(b);
            EXPECT_EQ(b.acadVersion, a.acadVersion);
            EXPECT_EQ(b.insUnits, a.insUnits);
            EXPECT_EQ(b.measurement, a.measurement);
            EXPECT_EQ(b.names, a.names);
            EXPECT_EQ(b.modelSpaceCounts, a.modelSpaceCounts);
            EXPECT_EQ(b.paperSpaceCount, a.paperSpaceCount);
            ExpectSameEntities(b.modelSpace, a.modelSpace);
            ASSERT_EQ(b.blocks.size(), a.blocks.size());
            for (std::size_t i = 0; i < a.blocks.size(); ++i) {
                EXPECT_EQ(b.blocks[i].name, a.blocks[i].name);
                EXPECT_EQ(b.blocks[i].base, a.blocks[i].base);
                ExpectSameEntities(b.blocks[i].entities, a.blocks[i].entities);
            }
            ASSERT_EQ(b.vertices.size(), a.vertices.size());
            for (std::size_t i = 0; i < a.vertices.size(); ++i) {
                EXPECT_EQ(b.vertices[i].x, a.vertices[i].x);
                EXPECT_EQ(b.vertices[i].y, a.vertices[i].y);
                EXPECT_EQ(b.vertices[i].bulge, a.vertices[i].bulge);
            }
            // For binary input linesRead counts bytes, so a full read ends at the size of the
            // file.
            EXPECT_EQ(b.linesRead, static_cast<std::int64_t>(BinaryDxf(pairs, twoByte).size()));
        }
    }
    // CIRCLE is absent because its code 67 of 1 puts it in paper space, where it makes up the
    // count of 1 below. VERTEX, ATTRIB and SEQEND belong to the POLYLINE or INSERT before them and
    // are not counted on their own.
    const std::map<std::string, std::int64_t> counts = {
        {"LINE", 1}, {"ARC", 1}, {"LWPOLYLINE", 1}, {"POLYLINE", 1}, {"INSERT", 1}, {"3DSOLID", 1}, {"TEXT", 1}};
    EXPECT_EQ(ascii.drawing.modelSpaceCounts, counts);
    EXPECT_EQ(ascii.drawing.paperSpaceCount, 1);
}

// Cuts the binary drawing at each byte after the sentinel. A cut is not a failed read: ok stays
// true, and complete alone tells whether the entities were read to their end.
TEST(BinaryTest, EveryCutIsIncompleteUntilTheEntitiesEnd)
{
    const DxfPairs pairs = DrawingPairs(kEntities);
    for (bool twoByte : {false, true}) {
        const std::string whole = BinaryDxf(pairs, twoByte);
        // The last ENDSEC closes the entities. Its six letters and the NUL make 7 bytes, so end is
        // the shortest length that holds the whole terminator; the EOF pair after it is not
        // needed.
        const std::size_t end = whole.rfind("ENDSEC") + 7;  // with its NUL
        // Starts at 22, the length of the binary sentinel, so the first cut has the sentinel and
        // no pairs at all.
        for (std::size_t cut = 22; cut <= whole.size(); ++cut) {
            const FullRead r = ReadBytes(whole.substr(0, cut));
            EXPECT_TRUE(r.ok) << cut;
            EXPECT_EQ(r.drawing.complete, cut >= end) << "cut at byte " << cut;
            if (r.ok && !r.drawing.complete) {
                // In binary input stopLine is a byte position, so it has to be positive and can't
                // lie beyond the bytes that were kept.
                EXPECT_GT(r.drawing.stopLine, 0);
                EXPECT_LE(r.drawing.stopLine, static_cast<std::int64_t>(cut));
                // A pair cut short: the stop is where its report points, the
                // pair's first byte, as a cut ASCII pair stops at its code line.
                for (const dxf_full::ReadReport& report : r.drawing.reports) {
                    if (report.text.starts_with("The drawing ends inside the value") ||
                        report.text.starts_with("The drawing ends inside a group code")) {
                        EXPECT_EQ(r.drawing.stopLine, report.line) << "cut at byte " << cut << ": " << report.text;
                    }
                }
            }
        }
    }
}

// Code 85 has no known value type, so its value is skipped as a NUL-terminated string and a report
// is made. Skipping the right number of bytes keeps the following pairs aligned, which the
// coordinate from code 11 proves.
TEST(BinaryTest, UnknownCodesAreSkippedAsStrings)
{
    // A drawing of just an ENTITIES section, with no header, tables or blocks, is enough to be
    // read as complete.
    const std::string bytes = BinaryDxf({{0, "SECTION"},
                                         {2, "ENTITIES"},
                                         {0, "LINE"},
                                         {85, "skipped"},
                                         {10, "1"},
                                         {11, "2"},
                                         {0, "ENDSEC"},
                                         {0, "EOF"}},
                                        true);
    const FullRead r = ReadBytes(bytes);
    // Asserted because the next line indexes the entity.
    ASSERT_EQ(r.drawing.modelSpace.size(), 1u);
    EXPECT_EQ(r.drawing.modelSpace[0].b.x, 2);
    EXPECT_TRUE(r.drawing.complete);
    ASSERT_FALSE(r.drawing.reports.empty());
    EXPECT_EQ(r.drawing.reports[0].text, "Group code 85 outside the known ranges skipped");
    // The byte offset of the 85: sentinel 22, then 2 + 8, 2 + 9, 2 + 5.
    EXPECT_EQ(r.drawing.reports[0].line, 22 + 10 + 11 + 7);
    // The log names the same offset as the report, 22 + 28 = 50, and calls it a byte rather than a
    // line because the drawing is binary.
    EXPECT_NE(r.log.find("Drawing byte 50: Group code 85"), std::string::npos) << r.log;
}

}  // namespace
