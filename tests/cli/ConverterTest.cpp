// The dxf2qvo program as a user runs it: job files byte for byte, exit
// statuses, messages, and nothing half-written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Portable.h"
#include "tests/support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

// Each test runs the whole program through RunDxf2Qvo and judges it by exit status, exact text on
// both output streams and the files left in the work folder. Most comparisons take the whole
// stream, so an extra or missing message fails a test as surely as a wrong job. A new wording in
// the program therefore has to be changed here too.
const std::string kFixtures = QVO1_JOB_FIXTURES;
const std::string kOldJob = "Job..=OLD\r\n";
const std::string kNoCrosshairs = "This DXF file doesn't contain crosshairs.";
std::string NoCrosshairs(int found)
{
    return kNoCrosshairs + " Found " + std::to_string(found) + "; a job needs at least two.";
}

// A job file holds its own absolute path without the extension, which differs with every work
// folder, so the golden files carry a placeholder there. Only the first placeholder is replaced,
// and a text without one comes back unchanged.
std::string Golden(const std::string& name, const std::string& jobName)
{
    std::string text = ReadWhole(kFixtures + "/golden/" + name);
    const std::string placeholder = "@JOB@";
    const std::size_t at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), jobName);
    return text;
}

ProgramSetup InFolder(const std::string& folder)
{
    ProgramSetup s;
    s.workingDir = folder;
    return s;
}

ProgramSetup FromStdin(const std::string& file)
{
    ProgramSetup s;
    s.stdinFile = file;
    return s;
}

// Takes a flag so that the table loops can pass each case's own setting; false gives an ordinary
// run.
ProgramSetup Nobody(bool asNobody)
{
    ProgramSetup s;
    s.asNobody = asNobody;
    return s;
}

// GoogleTest builds a new fixture object for each test, so no two tests share a work folder. The
// cases inside one test do share it, which is why some loops remove their job file before the next
// case.
struct Converter : ::testing::Test {
    TempFolder work;
    std::string Log() const { return work / "error.txt"; }
};

TEST_F(Converter, GoldenJobFiles)
{
    const struct {
        const char* golden;
        std::vector<std::string> args;  // before INPUT
        std::string input;
        const char* line;               // the success line before the path
        // In the last case a block at Y 5.125 has four significant digits; three give 5.13, which
        // is 0.005 off. Such a warning goes to standard error but leaves the exit status at 0.
        const char* warning = nullptr;  // the job checks' one warning, if any
    } cases[] = {
        {"panel.QVO",
         {},
         std::string(QVO1_EXAMPLES) + "/panel.dxf",
         "12 crosshairs; 1 circle without a crosshair, global offset -15,17.5, job file "},
        {"grid_3x2_options.QVO",
         {"--table=-10,30,5,45", "--vac-time", "3", "--exp-time=7", "--step", "0.5,1.25", "--size", "2,3", "--steps",
          "4,5", "--sequence", "Y", "--control", "1=M,3=P,8=F"},
         kFixtures + "/grid_3x2.dxf",
         "6 crosshairs, global offset 0,22.5, job file "},
        {"no_corner_offset.QVO",
         {"--offset", "-3.5,0.125"},
         kFixtures + "/no_corner.dxf",
         "3 crosshairs, global offset -3.5,0.125, job file ",
         "rounding to 3 significant digits moves block 1 by 0.005, the most of any block "
         "(-3.5,5.125 is written as -3.5,5.13)"},
    };
    for (const auto& c : cases) {
        const std::string output = work / c.golden;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--log", Log(), c.input, output});
        const ProgramRun run = RunDxf2Qvo(args);
        // Stops the test at the first failed run, since the checks below need a job file to
        // compare.
        ASSERT_EQ(run.status, 0) << c.golden << ": " << run.err;
        EXPECT_EQ(run.out, c.line + output + "\n");
        EXPECT_EQ(run.err,
                  c.warning == nullptr ? std::string() : "dxf2qvo: " + c.input + ": warning: " + c.warning + "\n");
        // Cutting at the last dot drops .QVO, so an output of /tmp/x/panel.QVO gives the job name
        // /tmp/x/panel.
        const std::string expected = Golden(c.golden, output.substr(0, output.rfind('.')));
        const std::string actual = ReadWhole(output);
        // On a mismatch the job is copied out of the work folder, so that it can be compared with
        // the golden file after the test.
        if (actual != expected) {
            std::ofstream(std::string(QVO1_TEST_OUTPUT) + "/" + c.golden, std::ios::binary) << actual;
        }
        EXPECT_EQ(actual, expected) << c.golden << " (actual output written to " << QVO1_TEST_OUTPUT << ")";
    }
}

// All three cases must end at the same a/grid.QVO: a name derived from the drawing, a relative
// path with dots and a bare name. From a/b, the path ./../b/.././grid.QVO goes up to a, into b, up
// to a again and so to a/grid.QVO, and the job must hold that path with the dots resolved.
TEST_F(Converter, JobNameIsTheAbsoluteOutputPathWhereverItRuns)
{
    fs::create_directories(work / "a/b");
    fs::copy_file(kFixtures + "/grid_3x2.dxf", work / "a/grid.dxf");
    const std::string expected = "Job..=" + (work / "a/grid") + "\r\n";
    const struct {
        std::string cwd;
        std::vector<std::string> args;
    } cases[] = {
        {work.path, {"a/grid.dxf"}},
        {work / "a/b", {"../grid.dxf", "./../b/.././grid.QVO"}},
        {work / "a", {work / "a/grid.dxf", "grid.QVO"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--log", Log()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = RunDxf2Qvo(args, InFolder(c.cwd));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out.ends_with("job file " + (work / "a/grid.QVO") + "\n")) << run.out;
        EXPECT_TRUE(ReadWhole(work / "a/grid.QVO").starts_with(expected));
        // Without this a later case that wrote its job elsewhere could pass on the file of the
        // case before.
        fs::remove(work / "a/grid.QVO");
    }
}

TEST_F(Converter, StandardInput)
{
    const std::string output = work / "grid.QVO";
    const ProgramRun run = RunDxf2Qvo({"--log", Log(), "-", output}, FromStdin(kFixtures + "/grid_3x2.dxf"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "6 crosshairs, global offset -10,27.5, job file " + output + "\n");
    EXPECT_NE(ReadWhole(output).find("Block_no=6\r\n"), std::string::npos);

    // With no file name to show, the message calls the drawing "standard input".
    const ProgramRun none = RunDxf2Qvo({"--log", Log(), "-", work / "none.QVO"}, FromStdin(kFixtures + "/single.dxf"));
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "dxf2qvo: standard input: " + NoCrosshairs(1) + "\n");
}

TEST_F(Converter, FewerThanTwoBlocksWritesNothing)
{
    for (const auto& [drawing, found] : {std::pair{"single.dxf", 1}, std::pair{"no_crosshairs.dxf", 0}}) {
        const std::string output = work / "job.QVO";
        const std::string input = kFixtures + "/" + drawing;
        const ProgramRun run = RunDxf2Qvo({"--log", Log(), input, output});
        // Status 1 is for a drawing that was read but has too few crosshairs; unreadable drawings,
        // unwritable jobs and bad usage give 2, and a report of the basic reader gives 3.
        EXPECT_EQ(run.status, 1) << drawing;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "dxf2qvo: " + input + ": " + NoCrosshairs(found) + "\n");
        EXPECT_FALSE(fs::exists(output));
        // The second run checks the other half of the rule: the first must not create a job file,
        // this one must neither empty nor delete one that is there.
        WriteWhole(output, kOldJob);  // an existing job stays as it was
        EXPECT_EQ(RunDxf2Qvo({"--log", Log(), input, output}).status, 1);
        EXPECT_EQ(ReadWhole(output), kOldJob);
        fs::remove(output);
    }
    EXPECT_EQ(Names(work.path), std::vector<std::string>{});
}

TEST_F(Converter, UnreadableInput)
{
    fs::create_directory(work / "folder.dxf");
    fs::copy_file(kFixtures + "/grid_3x2.dxf", work / "locked.dxf");
    // Removes every permission bit, which stops an ordinary user but not root; hence the run as
    // nobody for this case.
    fs::permissions(work / "locked.dxf", fs::perms::none);
    const struct {
        std::string input;
        int error;
        bool asNobody;
    } cases[] = {
        {work / "missing.dxf", ENOENT, false},
        {work / "folder.dxf", EISDIR, false},
        {work / "locked.dxf", EACCES, true},  // root reads anything: run as nobody
    };
    for (const auto& c : cases) {
        if (c.asNobody && OnWindows())
            continue;  // no other user to run as, and read-only does not stop reading
        const ProgramRun run = RunDxf2Qvo({"--log", Log(), c.input, work / "out.QVO"}, Nobody(c.asNobody));
        EXPECT_EQ(run.status, 2) << c.input;
        // The reason is the system's own text, so the expected one is made with strerror from the
        // error number instead of being spelled out.
        EXPECT_EQ(run.err, "dxf2qvo: cannot read '" + c.input + "': " + std::strerror(c.error) + "\n");
        EXPECT_EQ(run.out, "");
    }
    // Only the two inputs made above may remain: no out.QVO, not even an empty one, after a failed
    // read.
    EXPECT_EQ(Names(work.path), (std::vector<std::string>{"folder.dxf", "locked.dxf"}));
}

TEST_F(Converter, UnwritableOutputKeepsTheOldJob)
{
    const std::string input = kFixtures + "/grid_3x2.dxf";
    fs::create_directory(work / "dir.QVO");
    fs::create_directory(work / "locked");
    WriteWhole(work / "locked/job.QVO", kOldJob);
    // Creating or renaming a file needs write permission on its folder, so taking that away blocks
    // a new job whatever the mode of job.QVO. Read and search permission stay, so that the checks
    // below can still list the folder and read the old job.
    fs::permissions(work / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const struct {
        std::string output;
        int error;
        bool asNobody;
    } cases[] = {
        {work / "dir.QVO", EISDIR, false},
        {work / "missing/job.QVO", ENOENT, false},
        {work / "locked/job.QVO", EACCES, true},
    };
    for (const auto& c : cases) {
        if (c.asNobody && OnWindows())
            continue;  // no other user to run as, and a read-only folder takes files
        const ProgramRun run = RunDxf2Qvo({"--log", Log(), input, c.output}, Nobody(c.asNobody));
        EXPECT_EQ(run.status, 2) << c.output;
        EXPECT_EQ(run.err, "dxf2qvo: cannot write job file '" + c.output + "': " + std::strerror(c.error) + "\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(ReadWhole(work / "locked/job.QVO"), kOldJob);
    EXPECT_EQ(Names(work / "locked"), std::vector<std::string>{"job.QVO"});
    // The list also shows that the program did not create the folder "missing" to make room for
    // its job.
    EXPECT_EQ(Names(work.path), (std::vector<std::string>{"dir.QVO", "locked"}));
}

// Without OUTPUT the job takes the drawing's name with the extension .QVO. A drawing already
// called panel.QVO would so be replaced by its own job, and the run has to stop with the drawing
// unchanged.
TEST_F(Converter, OutputThatIsTheInputIsRefused)
{
    const std::string drawing = work / "panel.QVO";
    fs::copy_file(kFixtures + "/grid_3x2.dxf", drawing);
    const std::string before = ReadWhole(drawing);
    const ProgramRun run = RunDxf2Qvo({"--log", Log(), drawing});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "dxf2qvo: OUTPUT '" + drawing + "' is the input drawing itself\n");
    EXPECT_EQ(ReadWhole(drawing), before);
}

// The drawing x.dxf does not exist, yet the only message is about the usage: options are judged
// before a drawing is opened. Standard input needs OUTPUT because it has no name to derive one
// from.
TEST_F(Converter, BadUsage)
{
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "missing INPUT"},
        {{"--table=1,2", "x.dxf"}, "option --table needs MINX,MAXX,MINY,MAXY, not '1,2'"},
        {{"--frobnicate", "x.dxf"}, "unknown option '--frobnicate'"},
        {{"-"}, "reading standard input (-) needs OUTPUT"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunDxf2Qvo(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, std::string("dxf2qvo: ") + c.message + "\nTry 'dxf2qvo --help' for more information.\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(Converter, HelpAndVersion)
{
    const ProgramRun help = RunDxf2Qvo({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: dxf2qvo [options] INPUT.dxf [OUTPUT.QVO]\n"));
    EXPECT_EQ(help.err, "");
    const ProgramRun version = RunDxf2Qvo({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("dxf2qvo (qvo1) ") + QVO1_VERSION + "\n");
}

TEST_F(Converter, ReaderReportsReachTheLogAndTheTerminal)
{
    // A drawing whose entities end in an unsupported kind for the basic
    // reader, after two crosshairs.
    std::string drawing = ReadWhole(kFixtures + "/grid_3x2.dxf");
    drawing.insert(drawing.find("0\nLINE\n"), "0\nPOLYLINE\n");
    WriteWhole(work / "poly.dxf", drawing);
    // Asking for the basic reader keeps the full one from taking over, as it does by default for a
    // drawing the basic one stops at; the run would then not end in this report.
    const ProgramRun run = RunDxf2Qvo({"--log", Log(), "--dxf=basic", work / "poly.dxf", work / "poly.QVO"});
    EXPECT_EQ(run.status, 3);
    const std::string logged = ReadWhole(Log());
    EXPECT_NE(logged.find("Unsupported type \"POLYLINE\""), std::string::npos) << logged;
    // The terminal names the drawing and the line the report was made at.
    const long line = std::count(drawing.begin(), drawing.begin() + drawing.find("POLYLINE\n") + 9, '\n');
    // "POLYLINE\n" has 9 characters, so the count takes in the newline that ends that line and
    // gives its number from 1: in "0\nSECTION\n0\nPOLYLINE\n" it is 4. A find result of 0 means
    // the report comes first on standard error; more text may follow it.
    EXPECT_EQ(run.err.find("dxf2qvo: " + (work / "poly.dxf") + ":" + std::to_string(line) +
                           ": Unsupported type \"POLYLINE\"\n"),
              0u)
        << run.err;
    // Crosshairs found before the report do not make a shortened job: a drawing read only in part
    // gives no file.
    EXPECT_FALSE(fs::exists(work / "poly.QVO"));
}

}  // namespace
