/*
 * Feeds DXF text from memory to the entity reader and compares the entities, the log and the
 * completion flag with what each case expects. The table-driven test reads every case twice, once
 * as separate entities and once into an EntityList, and wants the same result from both. The
 * stream tests then look at single properties: the pushed-back token, text entities in geometry,
 * number precision and arbitrary input.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dxf/ErrorLog.h"
#include "geometry/Entity.h"
#include "geometry/EntityList.h"
#include "tests/dxf/EntityTrace.h"
#include "tests/dxf/LogCapture.h"
#include "tests/dxf/Preamble.h"

namespace {

// These strings must stay above kEntityCases, which is built from them: globals in one source file
// are initialised in the order they are written.
const std::string kEnd = "0\nENDSEC\n0\nEOF\n";
const std::string kCircle = "0\nCIRCLE\n8\n0\n10\n5\n20\n6\n40\n0.5\n";
// The log is compared with a literal N where the line number stands, so the cases don't depend on
// line numbers in the reader's sources.
const std::string kWarn = "WARNING in entites.cpp line N: ";

// One input with everything it must produce. The name also becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct EntityCase {
    const char* name;
    std::string body;  // after the ENTITIES heading
    std::vector<std::string> entities;
    std::vector<std::string> log;
};

// An entity counts only once the next code-0 pair has been read: a circle followed by the end of
// the input is lost without a message. The first problem ends the reading, so in line_with_colour
// the circle before the bad line is kept and the one after it never appears. Codes left out stay
// zero, and a repeated code keeps its last value. In bad_number_inside the reported text includes
// the line's newline, so one message takes two log lines.
const EntityCase kEntityCases[] = {
    {"line_with_layer",
     "0\nLINE\n8\nMARKS\n10\n1\n20\n2\n30\n0\n11\n3\n21\n4\n31\n0\n" + kEnd,
     {"LINE (1,2)-(3,4)"},
     {}},
    {"line_all_ignored_codes",
     "0\nLINE\n5\n2A\n6\nDASHED\n8\n0\n30\n9\n31\n9\n39\n2\n10\n1\n20\n2\n11\n3\n21\n4\n" + kEnd,
     {"LINE (1,2)-(3,4)"},
     {}},
    {"line_without_codes", "0\nLINE\n" + kEnd, {"LINE (0,0)-(0,0)"}, {}},
    {"code_twice_keeps_last", "0\nLINE\n10\n1\n10\n7\n" + kEnd, {"LINE (7,0)-(0,0)"}, {}},
    {"arc",
     "0\nARC\n8\n0\n10\n1.5\n20\n-2\n30\n0\n39\n0\n6\nX\n40\n3\n50\n90\n51\n180\n" + kEnd,
     {"ARC (1.5,-2) r=3 90..180"},
     {}},
    {"arc_without_angles", "0\nARC\n10\n1\n20\n2\n40\n3\n" + kEnd, {"ARC (1,2) r=3 0..0"}, {}},
    {"circle_then_circle", kCircle + kCircle + kEnd, {"CIRCLE (5,6) r=0.5", "CIRCLE (5,6) r=0.5"}, {}},
    {"text_all_codes",
     "0\nTEXT\n1\nPLATE 100%\n6\nX\n7\nSTANDARD\n8\n0\n10\n1\n20\n2\n30\n0\n11\n1\n21\n2\n31\n0\n"
     "40\n2.5\n41\n1\n50\n0\n51\n0\n71\n0\n72\n1\n73\n2\n" +
         kEnd,
     {"TEXT"},
     {}},
    {"crlf",
     "  0\r\nLINE\r\n 10\r\n1\r\n 20\r\n2\r\n 11\r\n3\r\n 21\r\n4\r\n  0\r\nENDSEC\r\n",
     {"LINE (1,2)-(3,4)"},
     {}},
    {"all_kinds_in_order",
     "0\nLINE\n11\n1\n" + kCircle + "0\nTEXT\n1\nA\n0\nARC\n40\n2\n" + kEnd,
     {"LINE (0,0)-(1,0)", "CIRCLE (5,6) r=0.5", "TEXT", "ARC (0,0) r=2 0..0"},
     {}},
    {"empty_section", kEnd, {}, {}},
    // Nothing after the section's end is read.
    {"nothing_after_endsec", "0\nENDSEC\n0\nLINE\n10\n1\n0\nENDSEC\n", {}, {}},
    {"line_with_colour",
     kCircle + "0\nLINE\n62\n1\n10\n1\n" + kCircle + kEnd,
     {"CIRCLE (5,6) r=0.5"},
     {kWarn + "Bad LINE entity"}},
    {"arc_with_handle", "0\nARC\n5\n2A\n" + kEnd, {}, {kWarn + "Bad ARC entity"}},
    {"circle_with_handle", "0\nCIRCLE\n5\n2A\n" + kEnd, {}, {kWarn + "Bad CIRCLE entity"}},
    {"circle_with_extrusion", "0\nCIRCLE\n210\n0\n220\n0\n230\n1\n" + kEnd, {}, {kWarn + "Bad CIRCLE entity"}},
    {"text_with_colour", "0\nTEXT\n62\n3\n" + kEnd, {}, {kWarn + "Bad TEXT entity"}},
    {"arc_with_end_point", "0\nARC\n11\n1\n" + kEnd, {}, {kWarn + "Bad ARC entity"}},
    {"polyline_ends_reading",
     kCircle + "0\nPOLYLINE\n66\n1\n0\nLINE\n10\n1\n" + kEnd,
     {"CIRCLE (5,6) r=0.5"},
     {kWarn + "Unsupported type \"POLYLINE\""}},
    {"lower_case_kind", "0\nline\n10\n1\n" + kEnd, {}, {kWarn + "Unsupported type \"line\""}},
    {"kind_with_percent", "0\n%s%n\n" + kEnd, {}, {kWarn + "Unsupported type \"%s%n\""}},
    {"kind_with_trailing_blank", "0\nLINE \n" + kEnd, {}, {kWarn + "Unsupported type \"LINE \""}},
    {"first_token_not_code_0", "10\n1\n" + kEnd, {}, {kWarn + "Bad object type 10"}},
    {"negative_code", "-1\nx\n", {}, {kWarn + "Bad object type -1"}},
    // The token reader reports the broken pair; the entity goes silently.
    {"bad_number_inside",
     kCircle + "0\nLINE\n10\nabc\n" + kCircle + kEnd,
     {"CIRCLE (5,6) r=0.5"},
     {"WARNING in token.cpp line N: Invalid floating <abc", ">"}},
    {"invalid_code_inside",
     "0\nLINE\n100\nAcDbLine\n" + kEnd,
     {},
     {"WARNING in token.cpp line N: Invalid group number 100"}},
    {"end_of_file_inside", kCircle + "0\nLINE\n10\n1\n20\n2\n", {"CIRCLE (5,6) r=0.5"}, {}},
    {"end_of_file_mid_pair", kCircle + "0\nLINE\n10\n", {"CIRCLE (5,6) r=0.5"}, {}},
    {"end_of_file_after_entity", kCircle, {}, {}},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct, so it must stay in the same namespace as EntityCase.
void PrintTo(const EntityCase& c, std::ostream* os)
{
    *os << c.name;
}

class EntityReader : public LogCapture, public ::testing::WithParamInterface<EntityCase> {};

}  // namespace

TEST_P(EntityReader, Reads)
{
    const EntityCase& c = GetParam();
    // The preamble brings the reader to the start of the entities, where each body begins.
    MemoryDrawing drawing(kPreamble + c.body);
    EXPECT_EQ(ReadEntities(*drawing.reader), c.entities);
    EXPECT_EQ(LogLines(), c.log);
    EXPECT_TRUE(Boxes().empty());  // entity problems never stop the operator
    // Complete exactly when reading ended on the section's ENDSEC.
    const bool endsOnEndsec = c.log.empty() && c.body.find("ENDSEC") != std::string::npos;
    // Both conditions are needed: line_with_colour contains an ENDSEC but stops before it with a
    // warning, while end_of_file_inside logs nothing but has no ENDSEC.
    EXPECT_EQ(drawing.reader->EntitiesComplete(), endsOnEndsec);

    // Made in a list's arena: the same entities, the same messages.
    MemoryDrawing again(kPreamble + c.body);
    EntityList list;
    EXPECT_EQ(ReadEntitiesInto(*again.reader, list), c.entities);
    EXPECT_EQ(list.count, static_cast<int>(c.entities.size()));
    // The log is not cleared between the two readings, so every expected message must appear
    // twice, in the same order.
    std::vector<std::string> twice = c.log;
    twice.insert(twice.end(), c.log.begin(), c.log.end());
    EXPECT_EQ(LogLines(), twice);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntityReader, ::testing::ValuesIn(kEntityCases),
                         [](const auto& info) { return std::string(info.param.name); });

class EntityStream : public LogCapture {};

TEST_F(EntityStream, NextEntityStartsFromThePushedBackToken)
{
    MemoryDrawing drawing(kPreamble + kCircle + kCircle + kEnd);
    DxfReader& r = *drawing.reader;
    // The caller owns the entity that NextEntity returns.
    std::unique_ptr<Entity> first{r.NextEntity()};
    ASSERT_NE(first, nullptr);
    // The second circle's code-0 token waits in the slot: taking it reads no line.
    const std::int64_t lines = r.LinesRead();
    DxfToken t;
    // Had the token come from the input, its code and value would have added two lines to the
    // count.
    ASSERT_EQ(r.ReadToken(t), 0);
    EXPECT_EQ(r.LinesRead(), lines);
    EXPECT_STREQ(t.value.text, "CIRCLE");
}

TEST_F(EntityStream, TextEntityTakesPartInNothing)
{
    // The text sits at (0, 0), on the line and where the two lines cross, so position alone cannot
    // explain the zero results.
    MemoryDrawing drawing(kPreamble + "0\nTEXT\n10\n0\n20\n0\n1\nX\n" + kEnd);
    std::unique_ptr<Entity> text{drawing.reader->NextEntity()};
    ASSERT_NE(text, nullptr);
    const LineEntity line({-1, 0}, {1, 0});
    const LineEntity cross({0, -1}, {0, 1});
    // A value that no crossing here would give, which shows that a failed call leaves the output
    // point alone.
    Point p(3, 3);
    EXPECT_EQ(text->CrossingPointWith(line, p), 0);
    // Asked from both sides, since either entity may be the one that answers.
    EXPECT_EQ(line.CrossingPointWith(*text, p), 0);
    EXPECT_EQ(text->IsCentredOn({0, 0}), 0);
    EXPECT_EQ(p, Point(3, 3));
    EXPECT_EQ(line.CrossingPointWith(cross, p), 1);  // the control
}

TEST_F(EntityStream, RealValuesAreExact)
{
    // 1e308 and -1e-300 lie outside the range of float, so a detour through it would give infinity
    // and zero. 0x1p-3 is hexadecimal notation for 1·2^-3 = 0.125.
    MemoryDrawing drawing(kPreamble + "0\nLINE\n10\n0.1\n20\n-1e-300\n11\n1e308\n21\n0x1p-3\n" + kEnd);
    std::unique_ptr<Entity> e{drawing.reader->NextEntity()};
    const auto* line = dynamic_cast<const LineEntity*>(e.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->start, Point(0.1, -1e-300));
    EXPECT_EQ(line->end, Point(1e308, 0.125));
}

// Whatever the bytes, reading ends, stays inside its buffers (the sanitizer
// build checks that) and never counts more lines than there are bytes.
TEST_F(EntityStream, ArbitraryBytesAlwaysEnd)
{
    SetErrorBoxHandler(nullptr);
    // The fixed seed makes a failing round repeatable. The standard fixes this generator's
    // numbers, and plain remainders are used because the results of the library's distributions
    // may differ between implementations.
    std::mt19937 random(20240601);
    // Keywords and codes that get the reader far into its work, mixed with awkward input: numbers
    // beyond the range of double and of a 32-bit int, a lone carriage return pair, a zero byte and
    // 300 characters without a line end. The zero byte needs the counted constructor, because a
    // literal would end at it and add nothing.
    const std::string pieces[] = {"0\n",
                                  "LINE\n",
                                  "CIRCLE\n",
                                  "ARC\n",
                                  "TEXT\n",
                                  "10\n",
                                  "40\n",
                                  "62\n",
                                  "1e999\n",
                                  "-99999999999\n",
                                  "\r\n",
                                  std::string(1, '\0'),
                                  "SECTION\n",
                                  "ENTITIES\n",
                                  "ENDSEC\n",
                                  "2\n",
                                  std::string(300, 'Z'),
                                  "nan\n",
                                  "\n"};
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        // From 0 to 59 pieces, so an empty input can occur too.
        const int count = static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) {
            // About one piece in four is a single random byte.
            if (random() % 4 == 0)
                bytes += static_cast<char>(random() % 256);
            else
                bytes += pieces[random() % std::size(pieces)];
        }
        // Every third round starts with a valid preamble, so the random part reaches the entity
        // reading; the others test the way there.
        if (round % 3 == 0)
            bytes = kPreamble + bytes;
        MemoryDrawing drawing(bytes);
        const std::vector<std::string> entities = ReadEntities(*drawing.reader);
        // Each line takes at least one byte, so a higher count would mean that lines were counted
        // past the end.
        EXPECT_LE(drawing.reader->LinesRead(), static_cast<std::int64_t>(bytes.size()));
        EXPECT_LE(static_cast<std::int64_t>(entities.size()) * 3, drawing.reader->LinesRead());
        for (const std::string& e : entities)
            EXPECT_NE(e, "linked!");
    }
}
