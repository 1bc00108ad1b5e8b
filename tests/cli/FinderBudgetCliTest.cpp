// dxf2qvo on a drawing whose figures crowd one place past the finder's
// budget: as for any read that stopped, no job unless --keep-partial, and
// --info names the stop. A zero-spacing array of copies converts at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/DrawingText.h"
#include "tests/support/JsonCheck.h"
#include "tests/support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

// Ends just before the count, so the tests pin the wording but not how far the search got.
const std::string kStopped = "Too many figures at one place to search for crosshairs: stopped after ";

// Two marks, an array of block M at the origin (columns x rows, spacing
// apart), one mark more.
std::string ArrayDrawing(const std::string& block, int columns, int rows, double spacing)
{
    // Two marks stand before the INSERT and one after it, so the block count tells how far a read
    // came: a read that stops inside the array can't have reached the last mark. Codes 70 and 71
    // carry the columns and rows, 44 and 45 the spacing between them.
    return Pairs({{0, "SECTION"},
                  {2, "BLOCKS"},
                  {0, "BLOCK"},
                  {8, "0"},
                  {2, "M"},
                  {70, "0"},
                  {10, "0"},
                  {20, "0"},
                  {30, "0"},
                  {3, "M"}}) +
           block + Pairs({{0, "ENDBLK"}, {8, "0"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}}) + Mark(11, 0) +
           Mark(21, 0) +
           Pairs({{0, "INSERT"},
                  {8, "0"},
                  {2, "M"},
                  {10, "0"},
                  {20, "0"},
                  {30, "0"},
                  {70, std::to_string(columns)},
                  {71, std::to_string(rows)},
                  {44, Num(spacing)},
                  {45, Num(spacing)}}) +
           Mark(31, 0) + Pairs({{0, "ENDSEC"}, {0, "EOF"}});
}

struct FinderBudgetCli : ::testing::Test {
    TempFolder work;
    std::string Log() const { return work / "error.txt"; }
    // Uses EXPECT rather than ASSERT, since a gtest ASSERT needs a void function and this one
    // returns the path. If the file can't be opened the test is marked failed but goes on with a
    // path that has no new content. Binary mode keeps the text byte for byte on Windows.
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = work / name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f != nullptr) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        return path;
    }
};

// The pile is 12000 x 2^-45, about 3.4e-10, wide. A step of 2^-45 is still 128 times the spacing
// of doubles just above 1, so no two lines round to the same ends. The whole pile is far narrower
// than the 1e-6 tolerance, so both an exact search and one whose tolerance covers the pile are
// tried.
TEST_F(FinderBudgetCli, ACrowdedPileWritesNoJobUnlessAsked)
{
    // 12000 distinct lines 2^-45 apart, each with a circle.
    const std::string input = Write("crowded.dxf", ArrayDrawing(Line(-1, 0, 1, 0) + Circle(0, 0), 12000, 1, 0x1p-45));
    const std::string output = work / "crowded.QVO";
    for (const char* tolerance : {"--tolerance=0", "--tolerance=1e-6"}) {
        SCOPED_TRACE(tolerance);
        // This run must come before the --keep-partial one, which creates the output that is
        // expected to be absent here.
        const ProgramRun refused = RunDxf2Qvo({"--log", Log(), tolerance, input, output});
        EXPECT_EQ(refused.status, 3) << refused.err;
        EXPECT_FALSE(fs::exists(output));
        EXPECT_NE(refused.err.find(": reading stopped at drawing line "), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("(" + kStopped), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("no job file written (--keep-partial writes what was read)"), std::string::npos)
            << refused.err;

        // What was found before the pile: the first two marks.
        const ProgramRun kept = RunDxf2Qvo({"--log", Log(), tolerance, "--keep-partial", input, output});
        EXPECT_EQ(kept.status, 0) << kept.err;
        ASSERT_TRUE(fs::exists(output));
        const std::string job = ReadWhole(output);
        // Block 2 present and block 3 absent: the marks ahead of the array are kept, and neither
        // the pile nor the mark behind it adds a block.
        EXPECT_NE(job.find("Block_no=2\r\n"), std::string::npos);
        EXPECT_EQ(job.find("Block_no=3\r\n"), std::string::npos);
        EXPECT_NE(kept.err.find("warning: reading stopped at drawing line"), std::string::npos) << kept.err;
        // Without this the next tolerance would find the job of this one and fail its check that
        // none was written.
        fs::remove(output);

        // --info succeeds on a stopped read, where converting gives status 3; the stop shows only
        // in the report's fields.
        const ProgramRun info = RunDxf2Qvo({"--log", Log(), tolerance, "--info", input});
        EXPECT_EQ(info.status, 0) << info.err;
        JsonValue v;
        std::string where;
        ASSERT_TRUE(ParseJson(info.out.substr(0, info.out.find('\n')), v, where)) << where << " in " << info.out;
        EXPECT_FALSE(v["complete"].boolean);
        EXPECT_TRUE(v["first_report"].text.starts_with(kStopped)) << info.out;
        EXPECT_EQ(v["crosshairs"]["total"].number, 2);
    }
}

// 90000 copies make 270000 figures, against 24000 in the crowded drawing, yet the read must
// finish: equal figures at one place don't use up the budget as distinct ones do.
TEST_F(FinderBudgetCli, AZeroSpacingArrayOfCopiesConverts)
{
    // 300 x 300 copies of two equal lines and a circle at one place.
    const std::string input =
        Write("copies.dxf", ArrayDrawing(Line(-1, 0, 1, 0) + Line(-1, 0, 1, 0) + Circle(0, 0), 300, 300, 0.0));
    const std::string output = work / "copies.QVO";
    for (const char* tolerance : {"--tolerance=0", "--tolerance=1e-6"}) {
        SCOPED_TRACE(tolerance);
        const ProgramRun run = RunDxf2Qvo({"--log", Log(), tolerance, input, output});
        EXPECT_EQ(run.status, 0) << run.err;
        // Only two marks come before the array, so a third block shows the read got past them.
        EXPECT_NE(ReadWhole(output).find("Block_no=3\r\n"), std::string::npos);
        EXPECT_EQ(run.err.find(kStopped), std::string::npos) << run.err;
        fs::remove(output);
    }
}

}  // namespace
