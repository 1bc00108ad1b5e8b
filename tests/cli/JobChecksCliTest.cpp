// dxf2qvo's job checks and --precision: warnings that name the drawing,
// --strict refusing the job, the digits of the job file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

namespace {

// Both folders are macros set by the build. kGrid is built from kFixtures, so it has to stay below
// it: globals in one source file are initialized in the order they are written.
const std::string kFixtures = QVO1_JOB_FIXTURES;
const std::string kPanel = std::string(QVO1_EXAMPLES) + "/panel.dxf";
const std::string kGrid = kFixtures + "/grid_3x2.dxf";

struct JobChecksCli : ::testing::Test {
    TempFolder work;
    TempFolder logs;  // apart, so work holds the job files only
    // Takes the arguments by value, so putting --log in front leaves the caller's list as it was.
    ProgramRun Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--log", logs / "error.txt"});
        return RunDxf2Qvo(args);
    }
};

// The first line of a job holds its output path, which changes with the temporary folder, so jobs
// are compared from the second line on. Text without a CRLF gives an empty string.
std::string AfterJobLine(const std::string& job)
{
    const std::size_t end = job.find("\r\n");
    return end == std::string::npos ? std::string() : job.substr(end + 2);
}

TEST_F(JobChecksCli, SixDigitGoldenJob)
{
    const std::string output = work / "panel.QVO";
    // Six digits turn -15.0123456 into -15.0123 and 17.654321 into 17.6543, shifts of 4.56e-05 and
    // 2.1e-05. The warning gives the straight distance, sqrt(4.56^2 + 2.1^2) = 5.02, times 1e-05.
    const ProgramRun run = Run({"--precision", "6", "--offset=-15.0123456,17.654321", "--step", "0.1234567,2.5",
                                "--size", "0.3333333,1234567", kPanel, output});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "dxf2qvo: " + kPanel +
                           ": warning: rounding to 6 significant digits moves block 1 by 5.02e-05, "
                           "the most of any block (-15.0123456,17.654321 is written as "
                           "-15.0123,17.6543)\n");
    const std::string actual = ReadWhole(output);
    const std::string expected = ReadWhole(kFixtures + "/golden/panel_precision6.QVO");
    // Stops at an empty golden file, before the actual job is compared with it or written out.
    ASSERT_FALSE(expected.empty());
    if (AfterJobLine(actual) != AfterJobLine(expected))
        WriteWhole(std::string(QVO1_TEST_OUTPUT) + "/panel_precision6.QVO", actual);
    EXPECT_EQ(AfterJobLine(actual), AfterJobLine(expected)) << "actual output written to " << QVO1_TEST_OUTPUT;
    // The job line names the output without its .QVO extension.
    EXPECT_EQ(actual.substr(0, actual.find("\r\n")), "Job..=" + work / "panel");
}

// The machine's three digits are the default, byte for byte.
TEST_F(JobChecksCli, PrecisionThreeIsTheDefault)
{
    // 1.2345 has more than three digits, so a different default would show in the file. The check
    // for x_center=1.23 fixes the digits themselves, not just that both runs agree.
    const ProgramRun plain = Run({"--offset", "1.2345,3.45678", kGrid, work / "a.QVO"});
    const ProgramRun three = Run({"--precision=3", "--offset", "1.2345,3.45678", kGrid, work / "b.QVO"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(three.status, 0) << three.err;
    const std::string a = ReadWhole(work / "a.QVO");
    EXPECT_EQ(AfterJobLine(a), AfterJobLine(ReadWhole(work / "b.QVO")));
    EXPECT_NE(a.find("x_center=1.23\r\n"), std::string::npos) << a.substr(0, 80);
}

// 2 and 10 are refused as numbers out of range, the others as no whole number. Each refusal comes
// before a job file is created, so the work folder stays empty; a log in it would upset that
// check.
TEST_F(JobChecksCli, BadPrecisionIsUsage)
{
    for (const char* value : {"2", "10", "x", "6.5", ""}) {
        const ProgramRun run = Run({"--precision", value, kGrid, work / "g.QVO"});
        EXPECT_EQ(run.status, 2) << value;
        EXPECT_NE(run.err.find("--precision"), std::string::npos) << run.err;
        EXPECT_EQ(Names(work.path), std::vector<std::string>{}) << value;
    }
}

// Far from the origin three digits merge the whole grid into one position
// off the table; --strict then writes nothing and leaves an old job alone.
TEST_F(JobChecksCli, StrictRefusesTheJob)
{
    const std::string output = work / "grid.QVO";
    const std::string old = "Job..=OLD\r\n";
    WriteWhole(output, old);
    // Near 100000 three digits leave steps of 1000, so the whole grid rounds to 1e+05,1e+05. Block
    // 6, at 100020,100005, moves farthest: sqrt(20^2 + 5^2) = 20.6. The list of blocks off the
    // table stops after five and counts the rest.
    const ProgramRun run = Run({"--strict", "--offset", "100000,100000", kGrid, output});
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out, "");
    const std::string prefix = "dxf2qvo: " + kGrid + ": ";
    EXPECT_EQ(run.err, prefix + "warning: blocks 1, 2, 3, 4, 5 and 6 are written at the same position 1e+05,1e+05\n" +
                           prefix +
                           "warning: rounding to 3 significant digits moves block 6 by 20.6, the most "
                           "of any block (100020,100005 is written as 1e+05,1e+05)\n" +
                           prefix +
                           "warning: 6 blocks lie outside the table (x -20 to 20, y 0 to 60): block 1 "
                           "at 1e+05,1e+05, block 2 at 1e+05,1e+05, block 3 at 1e+05,1e+05, block 4 at "
                           "1e+05,1e+05, block 5 at 1e+05,1e+05 and 1 more\n" +
                           prefix + "no job file written: the job checks found problems (--strict)\n");
    EXPECT_EQ(ReadWhole(output), old);
    // The old job is the only name left, so the refused run leaves no half-written or temporary
    // file beside it.
    EXPECT_EQ(Names(work.path), (std::vector<std::string>{"grid.QVO"}));

    // Without --strict the same job is written, with the same warnings.
    const ProgramRun lenient = Run({"--offset", "100000,100000", kGrid, output});
    EXPECT_EQ(lenient.status, 0);
    EXPECT_NE(ReadWhole(output), old);
    // The strict run's last line is the refusal. Cutting at the last prefix drops just that line
    // and leaves the three warnings both runs share.
    EXPECT_EQ(lenient.err, run.err.substr(0, run.err.rfind(prefix)));
}

// A job without findings must pass --strict silently and match the golden job made for the default
// settings.
TEST_F(JobChecksCli, StrictWritesACleanJob)
{
    const std::string output = work / "panel.QVO";
    const ProgramRun run = Run({"--strict", kPanel, output});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(AfterJobLine(ReadWhole(output)), AfterJobLine(ReadWhole(kFixtures + "/golden/panel.QVO")));
}

// More digits are what --strict needs when rounding is the only finding.
TEST_F(JobChecksCli, MoreDigitsClearTheRoundingFinding)
{
    // Three digits would write -1.2345 as -1.23 and 10.4567 as 10.5. Six hold both exactly, and
    // also the grid's farthest block, 20 and 5 further on at 18.7655,15.4567, so no rounding is
    // left to report.
    const std::vector<std::string> common = {"--strict", "--offset=-1.2345,10.4567", kGrid};
    std::vector<std::string> three = common, six = common;
    three.push_back(work / "three.QVO");
    // Only the precision and the output name differ between the two lists, so the change from
    // status 5 to 0 comes from the digits.
    six.insert(six.begin(), {"--precision", "6"});
    six.push_back(work / "six.QVO");
    EXPECT_EQ(Run(three).status, 5);
    const ProgramRun run = Run(six);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The refused three-digit run must leave no three.QVO behind.
    EXPECT_EQ(Names(work.path), (std::vector<std::string>{"six.QVO"}));
}

}  // namespace
