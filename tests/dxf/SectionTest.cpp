#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/dxf/EntityTrace.h"
#include "tests/dxf/LogCapture.h"

namespace {

const std::vector<std::string> kCrosshair = {
    "LINE (9,20)-(11,20)",
    "LINE (10,19)-(10,21)",
    "CIRCLE (10,20) r=0.5",
    "TEXT",
};

struct PreambleCase {
    const char* name;
    const char* fixture;
    std::vector<std::string> log;    // normalized
    std::vector<std::string> boxes;  // first line of each body, normalized
    std::vector<std::string> entities;
};

const PreambleCase kPreambleCases[] = {
    {"well_formed", "well_formed.dxf", {}, {}, kCrosshair},
    {"well_formed_crlf", "well_formed_crlf.dxf", {}, {}, kCrosshair},
    // Values of exactly 198 characters: one piece each with either line end,
    // as text-mode reading on the original platform gives them.
    {"long_lines", "long_lines.dxf", {}, {}, kCrosshair},
    {"long_lines_crlf", "long_lines_crlf.dxf", {}, {}, kCrosshair},
    // Table entries begin with code 0 as well; only ENDTAB ends a table. The
    // definitions' own LINE and CIRCLE are skipped with their section.
    {"block_definitions", "block_definitions.dxf", {}, {}, kCrosshair},
    {"no_blocks_section", "no_blocks_section.dxf", {}, {}, kCrosshair},
    {"no_tables_section",
     "no_tables_section.dxf",
     {"WARNING in tables.cpp line N: Bad Tables SEction", "ERROR in dxf.cpp line N: Bad Tables Section",
      "WARNING in blocks.cpp line N: Bad Sectioin Name", "ERROR in dxf.cpp line N: Bad Blocks Section"},
     {"ERROR in dxf.cpp line N: Bad Tables Section", "ERROR in dxf.cpp line N: Bad Blocks Section"},
     kCrosshair},
    // Every read meets the end of the file: no warnings, four boxes.
    {"empty",
     "empty.dxf",
     {"ERROR in dxf.cpp line N: Bad Header Section", "ERROR in dxf.cpp line N: Bad Tables Section",
      "ERROR in dxf.cpp line N: Bad Blocks Section", "ERROR in dxf.cpp line N: Bad Entities Section"},
     {"ERROR in dxf.cpp line N: Bad Header Section", "ERROR in dxf.cpp line N: Bad Tables Section",
      "ERROR in dxf.cpp line N: Bad Blocks Section", "ERROR in dxf.cpp line N: Bad Entities Section"},
     {}},
    // The header runs into the TABLES section; each later step starts right
    // after the token the one before it stopped on.
    {"header_without_endsec",
     "header_without_endsec.dxf",
     {"WARNING in header.cpp line N: Bad token <SECTION>", "ERROR in dxf.cpp line N: Bad Header Section",
      "WARNING in tables.cpp line N: Bad Table Section", "ERROR in dxf.cpp line N: Bad Tables Section",
      "WARNING in blocks.cpp line N: Bad Sectioin Name", "ERROR in dxf.cpp line N: Bad Blocks Section",
      "WARNING in entites.cpp line N: Bad Section", "ERROR in dxf.cpp line N: Bad Entities Section",
      "WARNING in entites.cpp line N: Bad object type 70"},
     {"ERROR in dxf.cpp line N: Bad Header Section", "ERROR in dxf.cpp line N: Bad Tables Section",
      "ERROR in dxf.cpp line N: Bad Blocks Section", "ERROR in dxf.cpp line N: Bad Entities Section"},
     {}},
};

void PrintTo(const PreambleCase& c, std::ostream* os)
{
    *os << c.name;
}

class Preamble : public LogCapture, public ::testing::WithParamInterface<PreambleCase> {};

}  // namespace

TEST_P(Preamble, Fixture)
{
    const PreambleCase& c = GetParam();
    DxfReader reader(FixturePath(c.fixture).c_str());
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(BoxMessages(), c.boxes);
    EXPECT_EQ(ReadEntities(reader), c.entities);
    EXPECT_EQ(LogLines(), c.log);
    // Each fixture that yields entities has its ENTITIES section read to the end.
    EXPECT_EQ(reader.EntitiesComplete(), !c.entities.empty());
    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Cases, Preamble, ::testing::ValuesIn(kPreambleCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Sections : public LogCapture {};

TEST_F(Sections, WellFormedDrawingStandsAtFirstEntity)
{
    DxfReader reader(FixturePath("well_formed.dxf").c_str());
    DxfToken t;
    ASSERT_EQ(reader.ReadToken(t), 0);
    EXPECT_EQ(t.code, 0);
    EXPECT_STREQ(t.value.text, "LINE");
    // 15 header pairs, 28 tables pairs, 3 blocks pairs, 2 entities pairs, then LINE.
    EXPECT_EQ(reader.LinesRead(), 2 * (15 + 28 + 3 + 2 + 1));
    EXPECT_EQ(LogText(), "");
}

TEST_F(Sections, UnopenablePathGivesReaderWithoutFile)
{
    DxfReader reader(FixturePath("no_such_drawing.dxf").c_str());
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.NextEntity(), nullptr);
    EXPECT_EQ(LogText(), "");
    EXPECT_TRUE(Boxes().empty());
    DxfReader none(static_cast<std::FILE*>(nullptr), true);
    EXPECT_FALSE(none.IsOpen());
}

TEST_F(Sections, CrLfCountsAsOneCharacterOfAPiece)
{
    // A CR LF drawing pairs and counts its lines as the same drawing with LF
    // does, however its long lines fall into 199-character pieces.
    for (const std::size_t length : {197, 198, 199, 200, 396, 397, 398, 595, 596}) {
        const std::string drawing = "0\nSECTION\n2\nHEADER\n9\n$PROJECTNAME\n1\n" + std::string(length, 'P') +
                                    "\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n"
                                    "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n"
                                    "0\nENDSEC\n0\nEOF\n";
        std::string crlf;
        for (const char c : drawing)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        std::vector<std::string> entities[2];
        std::int64_t lines[2] = {0, 0};
        std::vector<std::string> logs[2];
        for (int form = 0; form < 2; ++form) {
            const std::size_t logged = LogText().size();
            MemoryDrawing memory(form == 0 ? drawing : crlf);
            entities[form] = ReadEntities(*memory.reader);
            lines[form] = memory.reader->LinesRead();
            // Lines echoed in a report keep their own line end, CR included.
            std::string text = LogText().substr(logged);
            std::erase(text, '\r');
            logs[form] = {text};
        }
        EXPECT_EQ(entities[1], entities[0]) << length;
        EXPECT_EQ(lines[1], lines[0]) << length;
        EXPECT_EQ(logs[1], logs[0]) << length;
    }
}

TEST_F(Sections, FolderOpensAsNoFile)
{
    // Not four section errors with four boxes: a folder is no drawing.
    DxfReader reader(FixturePath("").c_str());
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.NextEntity(), nullptr);
    EXPECT_EQ(LogText(), "");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Sections, BoxShowsLineReachedByTheReader)
{
    // HEADER ends without ENDSEC at the end of the file: 6 lines read.
    MemoryDrawing drawing("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n");
    ASSERT_EQ(Boxes().size(), 4u);
    EXPECT_NE(Boxes()[0].body.find("\nSource line = 6\n"), std::string::npos);
}

namespace {
struct StepCase {
    const char* name;
    std::string drawing;
    std::vector<std::string> log;
    std::vector<std::string> entities;
};

const std::string kHeader = "0\nSECTION\n2\nHEADER\n0\nENDSEC\n";
const std::string kTables = "0\nSECTION\n2\nTABLES\n0\nENDSEC\n";
const std::string kBlocks = "0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n";
const std::string kEntities = "0\nSECTION\n2\nENTITIES\n";
const std::string kOneLine = "0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n0\nENDSEC\n0\nEOF\n";

const StepCase kStepCases[] = {
    {"minimal", kHeader + kTables + kBlocks + kEntities + kOneLine, {}, {"LINE (1,2)-(3,4)"}},
    // The skip of the section taken for BLOCKS eats the TABLES section.
    {"header_wrong_name",
     "0\nSECTION\n2\nHEADR\n0\nENDSEC\n" + kTables + kBlocks + kEntities + kOneLine,
     {"WARNING in header.cpp line N: Bad Section", "ERROR in dxf.cpp line N: Bad Header Section",
      "WARNING in tables.cpp line N: Bad Table Section", "ERROR in dxf.cpp line N: Bad Tables Section",
      "WARNING in entites.cpp line N: Bad ENTITIES", "ERROR in dxf.cpp line N: Bad Entities Section"},
     {}},
    {"header_not_a_section",
     "999\ncomment\n" + kHeader + kTables + kBlocks + kEntities + kOneLine,
     {"WARNING in header.cpp line N: Bad Section", "ERROR in dxf.cpp line N: Bad Header Section",
      "WARNING in tables.cpp line N: Bad Tables SEction", "ERROR in dxf.cpp line N: Bad Tables Section",
      "WARNING in blocks.cpp line N: Bad Sectioin Name", "ERROR in dxf.cpp line N: Bad Blocks Section",
      "WARNING in entites.cpp line N: Bad ENTITIES", "ERROR in dxf.cpp line N: Bad Entities Section"},
     {}},
    // Anything after the tables that is no TABLE ends the section as success.
    {"tables_end_on_any_token",
     kHeader + "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nENDTAB\n0\nENDSEC\n" + kBlocks + kEntities + kOneLine,
     {},
     {"LINE (1,2)-(3,4)"}},
    {"tables_to_end_of_file",
     kHeader + "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n",
     {"ERROR in dxf.cpp line N: Bad Blocks Section", "ERROR in dxf.cpp line N: Bad Entities Section"},
     {}},
    {"blocks_any_name",
     kHeader + kTables + "0\nSECTION\n2\nSOMETHING\n0\nENDSEC\n" + kEntities + kOneLine,
     {},
     {"LINE (1,2)-(3,4)"}},
    {"blocks_without_endsec",
     kHeader + kTables + "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nX\n",
     {"ERROR in dxf.cpp line N: Bad Blocks Section", "ERROR in dxf.cpp line N: Bad Entities Section"},
     {}},
    {"blocks_bad_pair",
     kHeader + kTables + "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n90\n1\n0\nENDBLK\n0\nENDSEC\n" + kEntities + kOneLine,
     {"WARNING in token.cpp line N: Invalid group number 90", "ERROR in dxf.cpp line N: Bad Blocks Section",
      "WARNING in entites.cpp line N: Bad Section", "ERROR in dxf.cpp line N: Bad Entities Section"},
     {}},
    {"entities_wrong_name",
     kHeader + kTables + kBlocks + "0\nSECTION\n2\nENTITY\n" + kOneLine,
     {"WARNING in entites.cpp line N: Bad ENTITIES", "ERROR in dxf.cpp line N: Bad Entities Section"},
     {"LINE (1,2)-(3,4)"}},
    {"entities_missing",
     kHeader + kTables + kBlocks + kOneLine,
     {"WARNING in entites.cpp line N: Bad Section", "ERROR in dxf.cpp line N: Bad Entities Section",
      "WARNING in entites.cpp line N: Bad object type 10"},
     {}},
    {"empty_entities", kHeader + kTables + kBlocks + kEntities + "0\nENDSEC\n0\nEOF\n", {}, {}},
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class SectionSteps : public LogCapture, public ::testing::WithParamInterface<StepCase> {};
}  // namespace

TEST_P(SectionSteps, Drawing)
{
    const StepCase& c = GetParam();
    MemoryDrawing drawing(c.drawing);
    EXPECT_EQ(ReadEntities(*drawing.reader), c.entities);
    EXPECT_EQ(LogLines(), c.log);
    // Every error line also showed its box, in the same order.
    std::vector<std::string> errors;
    for (const std::string& line : c.log)
        if (line.rfind("ERROR", 0) == 0)
            errors.push_back(line);
    EXPECT_EQ(BoxMessages(), errors);
}

INSTANTIATE_TEST_SUITE_P(Cases, SectionSteps, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });
