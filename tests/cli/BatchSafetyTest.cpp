// dxf2qvo converting folders of drawings: no drawing's job replaces another
// one's, no report that never arrived passes for success, and no signal or
// long name leaves a temporary file or loses a job.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Portable.h"
#include "tests/support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = QVO1_JOB_FIXTURES;
const std::string kGrid = kFixtures + "/grid_3x2.dxf";                 // 6 crosshairs
const std::string kPanel = std::string(QVO1_EXAMPLES) + "/panel.dxf";  // 12 crosshairs

struct BatchSafety : ::testing::Test {
    TempFolder work;
    std::string Log() const { return work / "error.txt"; }
    void Copy(const std::string& from, const std::string& name) const
    {
        fs::create_directories(fs::path(work / name).parent_path());
        fs::copy_file(from, work / name, fs::copy_options::overwrite_existing);
    }
    // The job that converting drawing alone into job gives.
    std::string AloneJob(const std::string& drawing, const std::string& job) const
    {
        const ProgramRun run = RunDxf2Qvo({"--log", Log(), work / drawing, work / job});
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string text = ReadWhole(work / job);
        fs::remove(work / job);
        return text;
    }
};

// Two drawings of one run that give the same job file: the first keeps it,
// the second is refused and named; a drawing given twice is converted twice.
TEST_F(BatchSafety, TwoDrawingsNeverShareAJobFile)
{
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> drawings;  // fixture, name in the work folder
        std::vector<std::string> args;                              // names in the work folder, "@" before
        int status;
        std::string err;  // in standard error ("%": the separator of --output-dir), "" for nothing refused
        std::string job;  // the job file left, and the drawing whose it is
        std::string owner;
        bool onWindows;
    } cases[] = {
        {"the same name in two folders",
         {{kGrid, "x/p.dxf"}, {kPanel, "y/p.dxf"}},
         {"--output-dir", "@jobs", "@x/p.dxf", "@y/p.dxf"},
         2,
         "dxf2qvo: @y/p.dxf: no job file written: '@jobs%p.QVO' is the job file of @x/p.dxf in this run\n",
         "jobs/p.QVO",
         "x/p.dxf",
         true},
        {"names that differ in case only",
         {{kGrid, "p.dxf"}, {kPanel, "p.DXF"}},
         {"@p.dxf", "@p.DXF"},
         2,
         "dxf2qvo: @p.DXF: no job file written: '@p.QVO' is the job file of @p.dxf in this run\n",
         "p.QVO",
         "p.dxf",
         false},  // one file there
        {"a drawing given twice",
         {{kGrid, "p.dxf"}},
         {"@p.dxf", "@p.dxf", "--output-dir", "@jobs"},
         0,
         "",
         "jobs/p.QVO",
         "p.dxf",
         true},
        {"a job file that is another drawing of the run",
         {{kGrid, "k.dxf"}, {kGrid, "a.dxf"}, {kPanel, "k.QVO"}},
         {"@k.dxf", "@a.dxf", "@k.QVO"},
         2,
         "dxf2qvo: @k.dxf: no job file written: '@k.QVO' is a drawing of this run\n",
         "k.QVO",
         "",  // the drawing k.QVO stays as it was
         true},
    };
    for (const auto& c : cases) {
        if (!c.onWindows && OnWindows())
            continue;
        fs::remove_all(work.path);
        fs::create_directories(work / "jobs");
        for (const auto& [fixture, name] : c.drawings)
            Copy(fixture, name);
        const auto named = [&](std::string text) {
            for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
                text.replace(at, 1, work.path + "/");
            // The separator --output-dir joins with.
            for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at))
                text.replace(at, 1, 1, static_cast<char>(fs::path::preferred_separator));
            return text;
        };
        std::vector<std::string> args = {"--log", Log()};
        for (const std::string& a : c.args)
            args.push_back(named(a));
        const std::string before = ReadWhole(work / c.job);
        const ProgramRun run = RunDxf2Qvo(args);
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.err;
        if (!c.err.empty())
            EXPECT_NE(run.err.find(named(c.err)), std::string::npos) << c.what << "\n" << run.err;
        else
            EXPECT_EQ(run.err.find("no job file written"), std::string::npos) << c.what << "\n" << run.err;
        const std::string left = ReadWhole(work / c.job);
        if (c.owner.empty())
            EXPECT_EQ(left, before) << c.what;
        else
            EXPECT_EQ(left, AloneJob(c.owner, c.job)) << c.what;
        // Nothing but the jobs and drawings: no temporary file.
        for (const auto& entry : fs::recursive_directory_iterator(work.path))
            EXPECT_NE(entry.path().filename().string()[0], '.') << c.what << ": " << entry.path();
    }
}

// The error log is emptied when it opens: a log that is a drawing or a job
// file of the run, or standard output that takes the job, refuses the run
// before anything is read; a device such as the null device takes both.
TEST_F(BatchSafety, TheErrorLogNeverOverwritesADrawingOrAJob)
{
    Copy(kGrid, "g.dxf");
    const std::string g = work / "g.dxf", w = work / "w.dxf";
    // The basic reader stops at the comment: a report for the log.
    WriteWhole(w, "999\nmade by hand\n" + ReadWhole(kGrid));
    const std::string drawing = ReadWhole(w);
    if (!OnWindows())
        fs::create_symlink(w, work / "link.txt");
    const struct {
        std::vector<std::string> args;
        std::string environmentLog;  // QVO1_ERROR_LOG instead of --log
        bool drawingOnStdin;
        int status;
        std::string err;
        bool onWindows;
    } cases[] = {
        {{"--log", w, w, work / "w.QVO"},
         "",
         false,
         2,
         "dxf2qvo: error log '" + w + "' is the drawing '" + w + "'\n",
         true},
        {{w, work / "w.QVO"}, w, false, 2, "dxf2qvo: error log '" + w + "' is the drawing '" + w + "'\n", true},
        {{"--log", w, "-", work / "w.QVO"},
         "",
         true,
         2,
         "dxf2qvo: error log '" + w + "' is the drawing on standard input\n",
         false},
        {{"--log", work / "link.txt", g, w},
         "",
         false,
         2,
         "dxf2qvo: error log '" + (work / "link.txt") + "' is the drawing '",
         false},
        {{"--log", work / "g.QVO", g, w},
         "",
         false,
         2,
         "dxf2qvo: error log '" + (work / "g.QVO") + "' is the job file '" + (work / "g.QVO") + "'\n",
         true},
        {{"--info", "--log", w, g, w},
         "",
         false,
         2,
         "dxf2qvo: error log '" + w + "' is the drawing '" + w + "'\n",
         true},
        {{"--log", "/dev/stdout", g, "-"},
         "",
         false,
         2,
         "dxf2qvo: error log '/dev/stdout' is standard output, where the job goes\n",
         false},
        {{"--log", NullDevice(), w, NullDevice()}, "", false, 0, "the full reader read the drawing", true},
    };
    for (const auto& c : cases) {
        if (!c.onWindows && OnWindows())
            continue;
        ProgramSetup setup;
        if (!c.environmentLog.empty())
            setup.environment.push_back("QVO1_ERROR_LOG=" + c.environmentLog);
        if (c.drawingOnStdin)
            setup.stdinFile = w;
        const ProgramRun run = RunDxf2Qvo(c.args, setup);
        EXPECT_EQ(run.status, c.status) << c.args[1] << "\n" << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.args[1] << "\n" << run.err;
        EXPECT_EQ(ReadWhole(w), drawing) << c.args[1];
        EXPECT_FALSE(fs::exists(work / "g.QVO")) << c.args[1];
        EXPECT_FALSE(fs::exists(work / "w.QVO")) << c.args[1];
    }
}

// Standard output sent to one of the run's job files takes that job alone:
// every result line goes to standard error then.
TEST_F(BatchSafety, AJobFileThatIsStandardOutputTakesNoResultLine)
{
    SKIP_ON_WINDOWS("a job file as standard output");
    Copy(kGrid, "a.dxf");
    Copy(kPanel, "b.dxf");
    const std::string alone = AloneJob("a.dxf", "a.QVO");
    for (const std::vector<std::string>& order : {std::vector<std::string>{"a.dxf", "b.dxf"}, {"b.dxf", "a.dxf"}}) {
        ProgramSetup setup;
        setup.stdoutFile = work / "a.QVO";
        const ProgramRun run = RunDxf2Qvo({"--log", Log(), work / order[0], work / order[1]}, setup);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadWhole(work / "a.QVO"), alone) << order[0];
        EXPECT_NE(run.err.find(work / "b.dxf" + ": 12 crosshairs"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(work / "a.dxf" + ": 6 crosshairs"), std::string::npos) << run.err;
    }
}

// A result line, a JSON report or a job that standard output cannot take
// fails the run (2) with the reason; with standard output closed nothing
// meant for it lands in the error log.
TEST_F(BatchSafety, AStandardOutputThatTakesNothingFailsTheRun)
{
    SKIP_ON_WINDOWS("closed standard output, /dev/full");
    Copy(kGrid, "a.dxf");
    Copy(kPanel, "b.dxf");
    const std::string a = work / "a.dxf", b = work / "b.dxf";
    const struct {
        std::vector<std::string> args;
        bool closed;  // else /dev/full
        const char* err;
    } cases[] = {
        {{a, "-"}, true, "dxf2qvo: cannot write the job to standard output: Bad file descriptor\n"},
        {{a, "-"}, false, "dxf2qvo: cannot write the job to standard output: No space left on device\n"},
        {{a, b}, true, "dxf2qvo: cannot write to standard output: Bad file descriptor\n"},
        {{a, b}, false, "dxf2qvo: cannot write to standard output: No space left on device\n"},
        {{"--report=json", a, b}, false, "dxf2qvo: cannot write to standard output: No space left on device\n"},
        {{"--info", a}, false, "dxf2qvo: cannot write to standard output: No space left on device\n"},
    };
    for (const auto& c : cases) {
        fs::remove(Log());
        ProgramSetup setup;
        setup.closeStdout = c.closed;
        setup.stdoutFile = c.closed ? "" : "/dev/full";
        std::vector<std::string> args = {"--log", Log()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = RunDxf2Qvo(args, setup);
        EXPECT_EQ(run.status, 2) << c.args[0] << " " << c.args[1] << " " << c.closed << "\n" << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.args[0] << " " << c.closed << "\n" << run.err;
        EXPECT_EQ(ReadWhole(Log()).find("Job..="), std::string::npos) << c.args[0];
        EXPECT_EQ(ReadWhole(Log()).find("crosshairs, global offset"), std::string::npos) << c.args[0];
    }
}

// A job name of the longest a folder takes is written like any other.
TEST_F(BatchSafety, AJobOfTheLongestNameIsWritten)
{
    SKIP_ON_WINDOWS("such paths pass MAX_PATH");
    for (const std::string& stem : {std::string(251, 'L'), std::string(240, 'L') + "\xc3\xa4\xc3\xb6\xc3\xbc"}) {
        Copy(kGrid, stem + ".dxf");
        fs::create_directory(work / "jobs");
        const ProgramRun run = RunDxf2Qvo({"--log", Log(), "--output-dir", work / "jobs", work / (stem + ".dxf")});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Names(work / "jobs"), std::vector<std::string>{stem + ".QVO"});
        EXPECT_NE(ReadWhole(work / ("jobs/" + stem + ".QVO")).find("Block_no=6\r\n"), std::string::npos);
        fs::remove_all(work / "jobs");
    }
}

// A hangup, or a signal for a reader gone, while the job is being written
// ends the program by that signal as before, without the temporary file and
// with the old job whole; so do SIGINT and SIGTERM with their statuses, and
// SIGKILL, which no handler sees: the job is written without a name. A
// signal ignored by who started the run stays ignored.
TEST_F(BatchSafety, EverySignalThatEndsTheRunTakesItsTemporaryFile)
{
    SKIP_ON_WINDOWS("signals sent to a child process");
#if defined(SIGHUP) && defined(SIGPIPE)  // not on Windows
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 300; ++i) {
        for (int j = 0; j < 300; ++j) {
            const std::string x = std::to_string(2 * i), y = std::to_string(2 * j);
            text += "0\nLINE\n10\n" + std::to_string(2 * i - 1) + "\n20\n" + y + "\n11\n" + std::to_string(2 * i + 1) +
                    "\n21\n" + y + "\n";
            text += "0\nLINE\n10\n" + x + "\n20\n" + std::to_string(2 * j - 1) + "\n11\n" + x + "\n21\n" +
                    std::to_string(2 * j + 1) + "\n";
            text += "0\nCIRCLE\n10\n" + x + "\n20\n" + y + "\n40\n0.5\n";
        }
    }
    WriteWhole(work / "array.dxf", text + "0\nENDSEC\n0\nEOF\n");
    fs::create_directory(work / "jobs");
    const struct {
        int signal;
        int status;  // -1: ended by the signal itself
        bool ignored = false;
    } cases[] = {{SIGHUP, -1},
                 {SIGPIPE, -1},
                 {SIGINT, 130},
                 {SIGTERM, 143},
                 {SIGKILL, -1},
                 // Ignored by who started the run (a script's '&' job, nohup): it goes on.
                 {SIGINT, 0, true},
                 {SIGTERM, 0, true},
                 {SIGHUP, 0, true}};
    for (const auto& c : cases) {
        WriteWhole(work / "jobs/array.QVO", "Job..=OLD\r\n");
        ProgramSetup setup;
        setup.signalOnTempFile = c.signal;
        setup.signalFolder = work / "jobs";
        setup.signalIgnored = c.ignored;
        const ProgramRun run = RunDxf2Qvo({"--log", Log(), work / "array.dxf", work / "jobs/array.QVO"}, setup);
        ASSERT_TRUE(run.signalSent) << "the job was written before the signal could be sent";
        EXPECT_EQ(run.status, c.status) << c.signal << ": " << run.err;
        EXPECT_EQ(run.endedBySignal, c.status == -1 ? c.signal : 0) << c.signal;
        EXPECT_EQ(Names(work / "jobs"), std::vector<std::string>{"array.QVO"}) << c.signal;
        // The old job, or the new one whole when the signal came after its
        // rename (a loaded machine); the new one when the signal was ignored.
        const std::string job = ReadWhole(work / "jobs/array.QVO");
        EXPECT_TRUE((job == "Job..=OLD\r\n" && !c.ignored) || job.ends_with("***\r\n\r\n"))
            << c.signal << ": " << job.size();
    }
#endif
}

}  // namespace
