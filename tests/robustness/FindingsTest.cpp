// Drawings the fuzzers found the reader getting wrong, each with what it
// must give now.
#include <gtest/gtest.h>

#include <string>

#include "tests/robustness/ReadSupport.h"
#include "tests/support/RunProgram.h"

namespace {

std::string Fixture(const std::string& name)
{
    return ReadWhole(std::string(QVO1_FIXTURES) + "/robustness/" + name);
}

// The last line of a file without a line end was taken from the wrong place
// in the read buffer when the buffer had moved its unread rest to the front
// over itself: "SECTION" was read as "CTIONON" and reported as a bad section.
TEST(Findings, LastLineWithoutLineEndIsReadAsWritten)
{
    const std::string drawing = Fixture("section_without_line_end.dxf");
    ASSERT_EQ(drawing, "0\nSECTION");
    LogCapture log;
    const ReadResult r = ReadDrawing(drawing);
    // SECTION is right; the header's name is missing.
    EXPECT_EQ(log.Reports(), AllSectionsBad());
    EXPECT_EQ(r.linesRead, 2);
}

// The same fault in its smallest form: the piece after a NUL byte at the end
// of the file was echoed with the wrong bytes.
TEST(Findings, LastPieceAfterANulIsEchoedAsRead)
{
    LogCapture log;
    const ReadResult r = ReadDrawing(Fixture("last_piece_after_nul.dxf"));
    EXPECT_EQ(log.Reports(), (std::vector<LoggedReport>{
                                 Warning("token", "Invalid Group number <\n>"),
                                 Error("dxf", "Bad Header Section"),
                                 Warning("token", "Invalid Group number <>"),
                                 Error("dxf", "Bad Tables Section"),
                                 Error("dxf", "Bad Blocks Section"),
                                 Error("dxf", "Bad Entities Section"),
                             }));
    EXPECT_EQ(r.entities.size(), 0u);
    EXPECT_EQ(r.linesRead, 2);
}

}  // namespace
