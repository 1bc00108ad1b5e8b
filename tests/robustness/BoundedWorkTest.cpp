// Pathological drawings, made here rather than stored: each must end in the
// reports the reader gives for it, without a crash and without reading more
// than the reports need.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>

#include "dxf/DxfReader.h"
#include "geometry/Entity.h"
#include "job/JobSettings.h"
#include "job/Qvo1Doc.h"
#include "job/dxfin.h"
#include "tests/robustness/ReadSupport.h"
#include "tests/support/Portable.h"

namespace {

constexpr std::size_t kPiece = 199;  // one read of the token reader

// The number of reads a text takes: each line in pieces of at most 199
// characters, its line end included.
std::int64_t Pieces(const std::string& text)
{
    std::int64_t pieces = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        pieces += static_cast<std::int64_t>((end - start + kPiece - 1) / kPiece);
        start = end;
    }
    return pieces;
}

std::string Padded(const std::string& s, std::size_t width, char fill)
{
    std::string out = s;
    out.resize(width, fill);
    return out;
}

const std::string kEntitiesHeading = "0\nSECTION\n2\nENTITIES\n";

// The text of a drawing up to and including its ENTITIES heading.
std::string Preamble()
{
    const std::string d = Drawing("");
    return d.substr(0, d.find(kEntitiesHeading) + kEntitiesHeading.size());
}

TEST(BoundedWork, MillionsOfLinesInTheHeaderAreSkippedAndCounted)
{
    // Two million short lines, then one physical line of about a megabyte
    // whose 199-character pieces are themselves well-formed code and value
    // lines: the header skip must take them all, and count every piece.
    std::string header = Pair(0, "SECTION") + Pair(2, "HEADER");
    header.reserve(8u << 20);
    for (int i = 0; i < 1000000; ++i)
        header += "9\n$V\n";
    const std::string code = Padded("9", kPiece, ' ');
    const std::string value = Padded("$LONG", kPiece, 'x');
    const int longPairs = 2600;
    for (int i = 0; i < longPairs; ++i)
        header += code + (i + 1 < longPairs ? value : Padded("$LONG", kPiece - 1, 'x') + "\n");
    header += Pair(0, "ENDSEC");

    const std::string d = Drawing(Crosshair(0, 0) + Crosshair(0, 4));
    const std::string rest = d.substr(d.find("0\nSECTION\n2\nTABLES\n"));
    const std::string drawing = header + rest;

    LogCapture log;
    const ReadResult r = ReadDrawing(drawing);
    EXPECT_EQ(log.Reports(), std::vector<LoggedReport>{});
    EXPECT_EQ(r.entities.size(), 6u);
    // Reading stops at the ENTITIES section's ENDSEC; "0 EOF" stays unread.
    const std::string readPart = drawing.substr(0, drawing.size() - Pair(0, "EOF").size());
    EXPECT_EQ(r.linesRead, Pieces(readPart));
    EXPECT_GT(r.linesRead, 2000000);
}

TEST(BoundedWork, TheWholeConversionOfAHugeHeaderFindsTheCrosshairs)
{
    std::string header = Pair(0, "SECTION") + Pair(2, "HEADER");
    for (int i = 0; i < 500000; ++i)
        header += "9\n$V\n";
    header += Pair(0, "ENDSEC");
    const std::string d = Drawing(Crosshair(2, 1) + Crosshair(2, 5));
    const std::string drawing = header + d.substr(d.find("0\nSECTION\n2\nTABLES\n"));

    LogCapture log;
    ResetJobSettings();
    CQvo1Doc doc;
    std::FILE* in = OpenBytes(drawing);
    ASSERT_NE(in, nullptr);
    {
        DxfReader reader(in, true);
        ASSERT_TRUE(reader.IsOpen());
        ImportDxf(reader, doc);
    }
    EXPECT_EQ(doc.layout.GetCount(), 2);
    EXPECT_EQ(log.Reports(), std::vector<LoggedReport>{});
}

// A drawing, what its reading must report, how many entities it keeps and how
// many lines it reads.
struct Case {
    const char* name;
    std::string drawing;
    std::vector<LoggedReport> reports;
    std::size_t entities;
    std::int64_t lines;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class Pathological : public ::testing::TestWithParam<Case> {};

TEST_P(Pathological, EndsWithTheReaderReports)
{
    const Case& c = GetParam();
    LogCapture log;
    const ReadResult r = ReadDrawing(c.drawing);
    EXPECT_EQ(log.Reports(), c.reports);
    EXPECT_EQ(r.entities.size(), c.entities);
    EXPECT_EQ(r.linesRead, c.lines);
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    const std::string pre = Preamble();
    const std::string two = Crosshair(0, 0) + Crosshair(0, 4);
    const std::int64_t base = Pieces(pre + two);
    const std::string megabyte(1u << 20, 'A');
    const std::string firstPiece(kPiece, 'A');

    // The TEXT keeps its first piece as the value; the second piece stands
    // where a code line belongs, and the entity reading ends there.
    cases.push_back({"MegabyteTextValueEndsTheEntities",
                     pre + two + "0\nTEXT\n1\n" + megabyte + "\n" + Pair(10, "0") + Pair(0, "ENDSEC"),
                     {Warning("token", "Invalid Group number <" + firstPiece + ">")},
                     6,
                     base + 2 + 1 + 1 + 1});

    // In a table the same value ends the table; every later step reads one
    // more piece, reports it and gives up, so the rest is never read.
    {
        const std::string d = Drawing(two);
        const std::string at = "0\nLAYER\n2\n0\n";
        std::string drawing = d;
        drawing.insert(drawing.find(at), "0\nLTYPE\n3\n" + megabyte + "\n");
        const std::string before = drawing.substr(0, drawing.find(megabyte));
        const LoggedReport piece = Warning("token", "Invalid Group number <" + firstPiece + ">");
        cases.push_back(
            {"MegabyteValueInATableStopsEachStepOnce",
             drawing,
             {piece, piece, Error("dxf", "Bad Blocks Section"), piece, Error("dxf", "Bad Entities Section"), piece},
             0,
             Pieces(before) + 1 + 4});
    }

    {
        const std::string header = Pair(0, "SECTION") + Pair(2, "HEADER") + Pair(9, "$ACADVER") + Pair(1, "AC1009");
        cases.push_back({"HeaderWithoutEndsecAtTheEnd", header, AllSectionsBad(), 0, 8});

        const std::string d = Drawing(two);
        const std::string drawing = header + d.substr(d.find("0\nSECTION\n2\nTABLES\n"));  // no ENDSEC before it
        cases.push_back({"HeaderWithoutEndsecBeforeTheTables",
                         drawing,
                         {Warning("header", "Bad token <SECTION>"), Error("dxf", "Bad Header Section"),
                          Warning("tables", "Bad Table Section"), Error("dxf", "Bad Tables Section"),
                          Warning("blocks", "Bad Sectioin Name"), Error("dxf", "Bad Blocks Section"),
                          Warning("entites", "Bad Section"), Error("dxf", "Bad Entities Section"),
                          Warning("entites", "Bad object type 70")},
                         0,
                         8 + 2 * 5});
    }

    // NUL bytes end a line's text where they stand, as in a C string.
    {
        const std::string kind("0\nLI\0NE\n", 8);
        cases.push_back({"NulInAKindName",
                         pre + two + kind + Pair(10, "0") + Pair(0, "ENDSEC"),
                         {Warning("entites", "Unsupported type \"LI\"")},
                         6,
                         base + 2});
        const std::string code(
            "\0"
            "10\n1\n",
            6);
        cases.push_back({"NulInACodeLine",
                         pre + two + "0\nLINE\n" + code + Pair(0, "ENDSEC"),
                         {Warning("token", "Invalid Group number <>")},
                         6,
                         base + 3});
        const std::string nuls(1u << 20, '\0');
        cases.push_back({"OnlyNulBytes",
                         nuls,
                         {Warning("token", "Invalid Group number <>"), Error("dxf", "Bad Header Section"),
                          Warning("token", "Invalid Group number <>"), Error("dxf", "Bad Tables Section"),
                          Warning("token", "Invalid Group number <>"), Error("dxf", "Bad Blocks Section"),
                          Warning("token", "Invalid Group number <>"), Error("dxf", "Bad Entities Section"),
                          Warning("token", "Invalid Group number <>")},
                         0,
                         5});
    }

    // A megabyte of high bytes without a line end: each step reads one piece.
    {
        const std::string junk(1u << 20, '\xff');
        const LoggedReport piece = Warning("token", "Invalid Group number <" + std::string(kPiece, '\xff') + ">");
        cases.push_back({"BinaryJunkWithoutLineEnds",
                         junk,
                         {piece, Error("dxf", "Bad Header Section"), piece, Error("dxf", "Bad Tables Section"), piece,
                          Error("dxf", "Bad Blocks Section"), piece, Error("dxf", "Bad Entities Section"), piece},
                         0,
                         5});
    }

    // A file that ends inside a pair loses the entity silently.
    {
        const std::string open = pre + two + "0\nLINE\n10\n1\n";
        cases.push_back({"EndsAfterACodeLineWithoutLineEnd", open + "20", {}, 6, base + 2 + 2 + 1});
        cases.push_back({"EndsAfterACodeLine", open + "20\n", {}, 6, base + 2 + 2 + 1});
        cases.push_back({"EndsInAValueLine", open + "20\n2.5", {}, 6, base + 2 + 2 + 2});
        cases.push_back({"EndsInAValueLineWithCr", open + "20\r\n2.5\r", {}, 6, base + 2 + 2 + 2});
        cases.push_back({"EndsAfterTheEntitiesHeading", pre, {}, 0, Pieces(pre)});
        cases.push_back(
            {"EndsInsideTheHeaderHeading",
             "0\nSECTION\n2\nHEA",
             {Warning("header", "Bad Section"), Error("dxf", "Bad Header Section"), Error("dxf", "Bad Tables Section"),
              Error("dxf", "Bad Blocks Section"), Error("dxf", "Bad Entities Section")},
             0,
             4});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Drawings, Pathological, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoundedWork, RandomJunkEndsWithWellFormedReports)
{
    // Seeded, so a failure repeats; the lines keep the reader busy with
    // short, mostly malformed pairs.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::set<std::string> modules = {"token", "dxf", "header", "tables", "blocks", "entites"};
    for (int round = 0; round < 50; ++round) {
        std::string junk(64 * 1024, '\0');
        for (char& c : junk) {
            const int b = byte(random);
            c = static_cast<char>(b < 40 ? '\n' : b < 80 ? '0' + b % 10 : b);
        }
        LogCapture log;
        const ReadResult r = ReadDrawing(junk);
        EXPECT_LE(r.linesRead, Pieces(junk));
        const std::string text = log.Text();
        const std::vector<LoggedReport> reports = log.Reports();
        if (!text.empty()) {
            ASSERT_FALSE(reports.empty()) << "round " << round;
            EXPECT_TRUE(text.starts_with(reports.front().level + " in ")) << "round " << round;
        }
        for (const LoggedReport& rep : reports) {
            EXPECT_TRUE(rep.level == "WARNING" || rep.level == "ERROR") << rep.level;
            EXPECT_TRUE(modules.contains(rep.module)) << rep.module;
        }
    }
}

}  // namespace
