// The basic reader's log lines exactly as the released converter writes them,
// origins included. The origin is the reporting statement's own file and
// line, so moving a report inside its source changes every log that names it:
// operators and their scripts compare logs of the same drawing across
// releases. Each expected text below was written by the release before the
// full reader; together the cases reach every report the basic reader makes
// in normal operation.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/dxf/EntityTrace.h"
#include "tests/dxf/LogCapture.h"
#include "tests/dxf/Preamble.h"

namespace {

// One LINE on layer 0 from (9,20) to (11,20), written as pairs of group code and value. These
// strings must stay above kCases, which is built from them when the program starts.
const std::string kLine = "0\nLINE\n8\n0\n10\n9\n20\n20\n11\n11\n21\n20\n";
const std::string kEnd = "0\nENDSEC\n0\nEOF\n";
// An empty section is accepted without a report, so a case can pass it to reach the section it is
// about.
const std::string kEmptyHeader = "0\nSECTION\n2\nHEADER\n0\nENDSEC\n";
const std::string kEmptyTablesBlocks = "0\nSECTION\n2\nTABLES\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n";

// One drawing and the whole log it must give, not just a part of it.
struct OriginCase {
    const char* name;
    std::string drawing;
    const char* log;
};

// The sections are read in a fixed order, and a bad one does not stop the next. It has used up
// tokens, though, so the error moves on. In no_tables_no_blocks the tables reader takes SECTION
// and ENTITIES, the blocks reader takes LINE, the entities reader takes the layer pair, and the
// first object code left is 10. The texts are compared character by character, so their spelling
// must stay as it is. A bad number is quoted with its own line end, which splits that report over
// two lines.
const OriginCase kCases[] = {
    {"empty_file", "",
     "ERROR in dxf.cpp line 74: Bad Header Section\n"
     "ERROR in dxf.cpp line 76: Bad Tables Section\n"
     "ERROR in dxf.cpp line 78: Bad Blocks Section\n"
     "ERROR in dxf.cpp line 80: Bad Entities Section\n"},
    {"header_not_a_section", "0\nTABLE\n",
     "WARNING in header.cpp line 12: Bad Section\n"
     "ERROR in dxf.cpp line 74: Bad Header Section\n"
     "ERROR in dxf.cpp line 76: Bad Tables Section\n"
     "ERROR in dxf.cpp line 78: Bad Blocks Section\n"
     "ERROR in dxf.cpp line 80: Bad Entities Section\n"},
    {"header_of_another_name", "0\nSECTION\n2\nTABLES\n0\nENDSEC\n",
     "WARNING in header.cpp line 18: Bad Section\n"
     "ERROR in dxf.cpp line 74: Bad Header Section\n"
     "WARNING in tables.cpp line 12: Bad Table Section\n"
     "ERROR in dxf.cpp line 76: Bad Tables Section\n"
     "ERROR in dxf.cpp line 78: Bad Blocks Section\n"
     "ERROR in dxf.cpp line 80: Bad Entities Section\n"},
    {"header_without_endsec",
     "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n" + kEmptyTablesBlocks + "0\nSECTION\n2\nENTITIES\n" + kLine +
         kEnd,
     "WARNING in header.cpp line 26: Bad token <SECTION>\n"
     "ERROR in dxf.cpp line 74: Bad Header Section\n"
     "WARNING in tables.cpp line 12: Bad Table Section\n"
     "ERROR in dxf.cpp line 76: Bad Tables Section\n"
     "WARNING in blocks.cpp line 12: Bad Sectioin Name\n"
     "ERROR in dxf.cpp line 78: Bad Blocks Section\n"
     "WARNING in entites.cpp line 114: Bad ENTITIES\n"
     "ERROR in dxf.cpp line 80: Bad Entities Section\n"},
    {"no_tables_no_blocks", kEmptyHeader + "0\nSECTION\n2\nENTITIES\n" + kLine + kEnd,
     "WARNING in tables.cpp line 18: Bad Tables SEction\n"
     "ERROR in dxf.cpp line 76: Bad Tables Section\n"
     "WARNING in blocks.cpp line 12: Bad Sectioin Name\n"
     "ERROR in dxf.cpp line 78: Bad Blocks Section\n"
     "WARNING in entites.cpp line 108: Bad Section\n"
     "ERROR in dxf.cpp line 80: Bad Entities Section\n"
     "WARNING in entites.cpp line 133: Bad object type 10\n"},
    {"entities_of_another_name", kEmptyHeader + kEmptyTablesBlocks + "0\nSECTION\n2\nOBJECTS\n" + kEnd,
     "WARNING in entites.cpp line 114: Bad ENTITIES\n"
     "ERROR in dxf.cpp line 80: Bad Entities Section\n"},
    {"object_code_first", kPreamble + "8\n0\n" + kLine + kEnd, "WARNING in entites.cpp line 133: Bad object type 8\n"},
    {"unsupported_kind", kPreamble + "0\nPOINT\n8\n0\n" + kLine + kEnd,
     "WARNING in entites.cpp line 144: Unsupported type \"POINT\"\n"},
    {"bad_line_entity", kPreamble + "0\nLINE\n8\n0\n62\n1\n10\n1\n" + kEnd,
     "WARNING in entites.cpp line 190: Bad LINE entity\n"},
    {"group_code_not_a_number", kPreamble + "x\n1\n" + kLine + kEnd,
     "WARNING in token.cpp line 121: Invalid Group number <x\n>\n"},
    {"floating_not_a_number", kPreamble + "0\nLINE\n10\nabc\n" + kEnd,
     "WARNING in token.cpp line 142: Invalid floating <abc\n>\n"},
    {"integer_not_a_number", kPreamble + "0\nLINE\n62\nzz\n" + kEnd,
     "WARNING in token.cpp line 148: Invalid integer <zz\n>\n"},
    {"group_code_out_of_range", kPreamble + "0\nLINE\n370\n1\n" + kEnd,
     "WARNING in token.cpp line 155: Invalid group number 370\n"},
};

// GoogleTest finds this function through the argument's type and prints the short name for a
// failed case, instead of the bytes of the struct.
void PrintTo(const OriginCase& c, std::ostream* out)
{
    *out << c.name;
}

// Combines the captured log with a parameter, so each case starts with a fresh log file.
class LogOrigin : public LogCapture, public ::testing::WithParamInterface<OriginCase> {};

TEST_P(LogOrigin, AsReleased)
{
    // The drawing is opened and read after SetUp, so reports from either step land in this case's
    // log. ReadEntities is called only to drive the reader to its end; the entities it returns are
    // not looked at.
    const OriginCase& c = GetParam();
    MemoryDrawing drawing(c.drawing);
    ReadEntities(*drawing.reader);
    EXPECT_EQ(LogText(), c.log);
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Reports, LogOrigin, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OriginCase>& info) { return std::string(info.param.name); });

}  // namespace
