/*
 * Checks the error log from the outside: a test reports through LOG_PROBLEM or LogProblem, then
 * looks at the log file, the recorded boxes, the echo or the tally. The tests built on LogCapture
 * start with a fresh file and an empty box list; the ErrorLogPath tests have no fixture and set
 * path and environment themselves. The log's settings outlive a test, so the log is closed before
 * another place is tried. Where a report's exact origin is compared, its line number comes from
 * __LINE__.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dxf/ErrorLog.h"
#include "platform/Files.h"
#include "platform/LogPlace.h"
#include "tests/dxf/LogCapture.h"
#include "tests/support/Portable.h"

namespace {

// Adds nothing to LogCapture; it only gives the tests below their suite name.
class ErrorLog : public LogCapture {};

std::string Origin(const char* label, int line)
{
    return std::string(label) + " in ErrorLogTest.cpp line " + std::to_string(line) + ": ";
}

using ScopedEnv = ScopedEnvironment;

// The caller checks for an empty result and removes the folder when done.
std::string TempFolder()
{
    return MakeTempFolder("qvo1-state-");
}

}  // namespace

TEST_F(ErrorLog, WarningWritesOneLineAndShowsNothing)
{
    // __LINE__ + 1 is the line of the report that follows, so nothing may be put between the two
    // statements.
    const int line = __LINE__ + 1;
    LOG_PROBLEM(0, "Invalid group number %d", 90);
    EXPECT_EQ(LogText(), Origin("WARNING", line) + "Invalid group number 90\n");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ErrorLog, ErrorWritesLineAndShowsBox)
{
    const int line = __LINE__ + 1;
    LOG_PROBLEM(1, "Bad Header Section");
    const std::string logged = Origin("ERROR", line) + "Bad Header Section\n";
    EXPECT_EQ(LogText(), logged);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "ERROR");
    // No drawing has been read in this test program's log yet or the count
    // of the last one shows; either way the box repeats the line and adds it.
    EXPECT_EQ(Boxes()[0].body, logged + "Source line = " + std::to_string(CurrentSourceLine()) + "\n");
    EXPECT_EQ(Boxes()[0].button1, "Great");
    EXPECT_EQ(Boxes()[0].button2, "Tragic");
}

TEST_F(ErrorLog, AnyNonZeroLevelIsAnError)
{
    // Only level 0 is a warning: 2 and -1 are both logged as ERROR and both show a box.
    LOG_PROBLEM(2, "two");
    LOG_PROBLEM(-1, "minus one");
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"ERROR in ErrorLogTest.cpp line N: two",
                                                    "ERROR in ErrorLogTest.cpp line N: minus one"}));
    EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(ErrorLog, FirstReportOfARunEmptiesTheFileThenAppends)
{
    {
        // Longer than the reports, over more than one block: none of it may stay.
        std::ofstream old(logPath_, std::ios::binary);
        // 400 lines of 23 bytes make 9200 bytes, far more than the two short reports could
        // overwrite.
        for (int i = 0; i < 400; ++i)
            old << "left by an earlier run\n";
    }
    LOG_PROBLEM(0, "first");
    LOG_PROBLEM(0, "second");
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"WARNING in ErrorLogTest.cpp line N: first",
                                                    "WARNING in ErrorLogTest.cpp line N: second"}));
    // A new run (the log closed and opened again) starts over.
    CloseErrorLog();
    // The file is emptied by the first report after an opening, so "first" and "second" are gone
    // and "third" stands alone.
    LOG_PROBLEM(0, "third");
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"WARNING in ErrorLogTest.cpp line N: third"}));
}

TEST_F(ErrorLog, RunWithoutReportsLeavesFileAlone)
{
    {
        std::ofstream old(logPath_, std::ios::binary);
        old << "left by an earlier run\n";
    }
    // Closing neither opens nor empties the file; the old text is lost only once a report is
    // written.
    CloseErrorLog();
    EXPECT_EQ(LogText(), "left by an earlier run\n");
}

TEST_F(ErrorLog, LineIsOnDiskBeforeTheBoxShows)
{
    // The handler below captures nothing, so statics carry the path into it and the text it saw
    // out of it.
    static std::string seenByBox;
    static std::string path;
    path = logPath_;
    // Reads the file from inside the box call. Text still waiting in a stream's buffer would be
    // absent here, so the report has to be flushed before the box is shown.
    SetErrorBoxHandler([](const char*, const char*, const char*, const char*) { seenByBox = ReadFile(path); });
    const int line = __LINE__ + 1;
    LOG_PROBLEM(1, "Token already Pushed!!");
    EXPECT_EQ(seenByBox, Origin("ERROR", line) + "Token already Pushed!!\n");
}

TEST_F(ErrorLog, PercentSignsFromTheDrawingAreWrittenLiterally)
{
    // Used as a format, this text would make %s read and %n write through pointers that were never
    // passed. As an argument it must come out unchanged, with "%%" still two signs.
    const char* fromDrawing = "100%d %s %n%%";
    const int line = __LINE__ + 1;
    LOG_PROBLEM(1, "Unsupported type \"%s\"", fromDrawing);
    const std::string logged = Origin("ERROR", line) + "Unsupported type \"100%d %s %n%%\"\n";
    EXPECT_EQ(LogText(), logged);
    ASSERT_EQ(Boxes().size(), 1u);
    // Only the start of the body is compared, because the source line follows the logged text.
    EXPECT_EQ(Boxes()[0].body.substr(0, logged.size()), logged);
}

TEST_F(ErrorLog, UnopenableLogDropsReportAndRetries)
{
    const std::string folder = TempFolder();
    ASSERT_FALSE(folder.empty());
    // The folder "missing" does not exist yet, so opening the log fails.
    const std::string path = folder + "/missing/error.txt";
    SetErrorLogPath(path);

    testing::internal::CaptureStdout();
    // With no open failure handler set, each failed report prints its own message, hence two
    // copies on standard output.
    LOG_PROBLEM(1, "Bad Header Section");
    LOG_PROBLEM(0, "Bad Section");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't open error.txt\nCan't open error.txt\n");
    EXPECT_TRUE(Boxes().empty());  // not even for the error
    EXPECT_FALSE(std::filesystem::exists(path));

    // Each report tries again: once the folder exists the log opens.
    ASSERT_TRUE(std::filesystem::create_directory(folder + "/missing"));
    LOG_PROBLEM(1, "Bad Tables Section");
    // The two earlier reports do not appear: what was reported while the log could not be opened
    // is dropped, not kept for later.
    EXPECT_EQ(NormalizeOrigin(ReadFile(path)), "ERROR in ErrorLogTest.cpp line N: Bad Tables Section\n");
    EXPECT_EQ(Boxes().size(), 1u);
    // The log is closed before its folder goes, since Windows may refuse to delete a file that is
    // still open.
    CloseErrorLog();
    std::filesystem::remove_all(folder);
}

TEST_F(ErrorLog, LongReportIsCutToTheBuffer)
{
    const std::string longText(2000, 'x');
    LOG_PROBLEM(1, "%s", longText.c_str());
    const std::string text = LogText();
    // 500 bytes with the NUL: 499 characters, the last one the line end.
    ASSERT_EQ(text.size(), 499u);
    EXPECT_EQ(text.back(), '\n');
    // The number of x's depends on the length of the origin. With a three-digit line number the
    // origin takes 36 characters, so 499 - 1 for the line end - 36 leaves 462.
    EXPECT_EQ(NormalizeOrigin(text),
              "ERROR in ErrorLogTest.cpp line N: " + std::string(499 - 1 - (text.find(": ") + 2), 'x') + "\n");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].body.substr(0, text.size()), text);
    // rfind with position 0 asks whether the text starts with the prefix. The source line is added
    // after the cut, so even a report that fills the buffer keeps it in the box.
    EXPECT_EQ(Boxes()[0].body.substr(text.size()).rfind("Source line = ", 0), 0u);

    // A very long origin cannot overflow either.
    CloseErrorLog();
    // Called directly, because here the file name itself has to be 2000 characters long. It fills
    // the buffer alone, and the message no longer fits.
    LogProblem(longText.c_str(), 7, 0, "message");
    const std::string cut = LogText();
    EXPECT_EQ(cut.size(), 499u);
    EXPECT_EQ(cut.back(), '\n');
    EXPECT_EQ(cut.rfind("WARNING in xxx", 0), 0u);
}

TEST_F(ErrorLog, EchoCopiesEveryLineToStandardError)
{
    SetErrorEcho(true);
    testing::internal::CaptureStderr();
    LOG_PROBLEM(0, "echoed warning");
    LOG_PROBLEM(1, "echoed error");
    const std::string echoed = testing::internal::GetCapturedStderr();
    SetErrorEcho(false);
    // NormalizeOrigin changes only the origin at the start of its text, so the first echoed line
    // is cut out, line end included.
    EXPECT_EQ(NormalizeOrigin(echoed.substr(0, echoed.find('\n') + 1)),
              "WARNING in ErrorLogTest.cpp line N: echoed warning\n");
    EXPECT_EQ(echoed, LogText());

    testing::internal::CaptureStderr();
    LOG_PROBLEM(0, "quiet");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ErrorLog, NoHandlerMeansNoBoxButTheLineIsWritten)
{
    // Takes out the handler that SetUp installed. An error must then still reach the file, without
    // a call through the null handler.
    SetErrorBoxHandler(nullptr);
    LOG_PROBLEM(1, "Bad Entities Section");
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"ERROR in ErrorLogTest.cpp line N: Bad Entities Section"}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ErrorLog, SourceLineComesFromThePublishedCounter)
{
    std::int64_t counter = 5000000000;  // beyond 32 bits: no overflow
    // The log keeps the address and reads through it at each report: setting counter to 12 is
    // enough for the second box to show 12. Since counter is a local, the address must be
    // withdrawn before the test returns.
    SetSourceLineCounter(&counter);
    EXPECT_EQ(CurrentSourceLine(), 5000000000);
    LOG_PROBLEM(1, "late");
    counter = 12;
    LOG_PROBLEM(1, "later");
    SetSourceLineCounter(nullptr);
    // Without a published counter the source line is 0.
    EXPECT_EQ(CurrentSourceLine(), 0);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_NE(Boxes()[0].body.find("\nSource line = 5000000000\n"), std::string::npos);
    EXPECT_NE(Boxes()[1].body.find("\nSource line = 12\n"), std::string::npos);
}

TEST(ErrorLogPath, ChosenThenEnvironmentThenDefault)
{
    CloseErrorLog();
    ScopedEnv env("QVO1_ERROR_LOG", "from-env.txt");
    SetErrorLogPath("chosen.txt");
    EXPECT_EQ(ErrorLogPath(), "chosen.txt");
    // An empty path withdraws the choice, and the environment variable counts again.
    SetErrorLogPath("");
    EXPECT_EQ(ErrorLogPath(), "from-env.txt");
    // Hides the value set by env. Being declared later it is destroyed first, so the two settings
    // are undone in reverse order.
    ScopedEnv none("QVO1_ERROR_LOG", nullptr);
    const std::vector<std::string> defaults = DefaultErrorLogPaths();
    ASSERT_FALSE(defaults.empty());
    // Which default is taken depends on the machine, so any one from the list will do.
    EXPECT_NE(std::find(defaults.begin(), defaults.end(), ErrorLogPath()), defaults.end()) << ErrorLogPath();
}

TEST(ErrorLogPath, LinuxStateFolder)
{
    SKIP_ON_WINDOWS("the XDG state folder is the Linux place");
    // The cases below need the chosen path to be empty, since a chosen path would win over every
    // variable set here.
    CloseErrorLog();
    {
        ScopedEnv env("QVO1_ERROR_LOG", nullptr);
        ScopedEnv state("XDG_STATE_HOME", "/tmp/state");
        // XDG_STATE_HOME is used as it stands, with only qvo1/error.txt added.
        EXPECT_EQ(ErrorLogPath(), "/tmp/state/qvo1/error.txt");
    }
    {
        ScopedEnv env("QVO1_ERROR_LOG", nullptr);
        ScopedEnv state("XDG_STATE_HOME", nullptr);
        ScopedEnv home("HOME", "/home/operator");
        // Without XDG_STATE_HOME the place is derived from HOME, with .local/state put in between.
        EXPECT_EQ(ErrorLogPath(), "/home/operator/.local/state/qvo1/error.txt");
    }
    {
        // A relative state folder is not valid and is passed over.
        ScopedEnv env("QVO1_ERROR_LOG", nullptr);
        ScopedEnv state("XDG_STATE_HOME", "relative");
        ScopedEnv home("HOME", "/home/operator");
        EXPECT_EQ(ErrorLogPath(), "/home/operator/.local/state/qvo1/error.txt");
    }
}

TEST(ErrorLogPath, DefaultFolderIsCreated)
{
    SKIP_ON_WINDOWS("the XDG state folder is the Linux place (WindowsFallsBackToLocalAppData)");
    const std::string folder = TempFolder();
    ASSERT_FALSE(folder.empty());
    CloseErrorLog();
    SetErrorLogPath("");
    SetErrorBoxHandler(nullptr);
    {
        ScopedEnv env("QVO1_ERROR_LOG", nullptr);
        // Neither "deep" nor "state" exists, so the report has to make three levels: deep, state
        // and qvo1.
        ScopedEnv state("XDG_STATE_HOME", (folder + "/deep/state").c_str());
        LOG_PROBLEM(0, "into the state folder");
        // Closed before the file is read and its folder removed.
        CloseErrorLog();
    }
    EXPECT_EQ(NormalizeOrigin(ReadFile(folder + "/deep/state/qvo1/error.txt")),
              "WARNING in ErrorLogTest.cpp line N: into the state folder\n");
    std::filesystem::remove_all(folder);
}

namespace {

// What one call of the echo handler received. The message is copied, so it stays readable after
// the call has returned.
struct EchoCall {
    int level;
    std::string message;
    std::int64_t line;
};
// The handlers are free functions with no object to write to, so the calls are kept in function
// statics. They outlive a test, and HeldLog::SetUp empties them.
std::vector<EchoCall>& Echoes()
{
    static std::vector<EchoCall> calls;
    return calls;
}
void RecordEcho(int level, const char* message, std::int64_t line)
{
    Echoes().push_back({level, message, line});
}
std::vector<std::pair<std::string, int>>& OpenFailures()
{
    static std::vector<std::pair<std::string, int>> calls;
    return calls;
}
// Keeps the path together with the system's error number, so a test can check the reason as well
// as the place.
void RecordOpenFailure(const char* path, int error)
{
    OpenFailures().emplace_back(path, error);
}

// The converter's log: reports echoed by message and line, held ones.
class HeldLog : public LogCapture {
protected:
    // The base goes first, so the log is already on its temporary file. The recorded calls and the
    // tally carry over from test to test and have to be cleared here.
    void SetUp() override
    {
        LogCapture::SetUp();
        Echoes().clear();
        OpenFailures().clear();
        SetErrorEchoHandler(RecordEcho);
        ResetReportTally();
    }
    void TearDown() override
    {
        // A test that stopped early may leave reports held; they must not turn up in the next
        // test.
        DiscardHeldReports();
        SetErrorEchoHandler(nullptr);
        SetLogOpenFailureHandler(nullptr);
        SetReportHeading("");
        // A counter published by a test is a local of its body and is gone by now, so its address
        // must not stay in use.
        SetSourceLineCounter(nullptr);
        LogCapture::TearDown();
    }
};

}  // namespace

TEST_F(HeldLog, ReleasedReportsGoOutAsTheyWouldHaveThen)
{
    // The counter stands at 7 for the warning, at 9 for the error and at 100 at the release. Box
    // and echo must show 7 and 9, so the source line is taken when the report is made, not when it
    // goes out.
    std::int64_t counter = 7;
    SetSourceLineCounter(&counter);
    HoldReports();
    LOG_PROBLEM(0, "Invalid group number %d", 370);
    counter = 9;
    LOG_PROBLEM(1, "Bad Header Section");
    EXPECT_EQ(LogText(), "");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Echoes().empty());
    ASSERT_EQ(HeldReports().size(), 2u);
    // A held message is already formatted but carries no level or origin.
    EXPECT_EQ(HeldReports()[0].message, "Invalid group number 370");
    counter = 100;
    ReleaseHeldReports();
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"WARNING in ErrorLogTest.cpp line N: Invalid group number 370",
                                                    "ERROR in ErrorLogTest.cpp line N: Bad Header Section"}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].body.find("\nSource line = 9\n"), std::string::npos) << Boxes()[0].body;
    ASSERT_EQ(Echoes().size(), 2u);
    EXPECT_EQ(Echoes()[0].message, "Invalid group number 370");
    EXPECT_EQ(Echoes()[0].line, 7);
    EXPECT_EQ(Echoes()[1].level, 1);
    EXPECT_EQ(Echoes()[1].line, 9);
    // Released reports are counted like direct ones; discarded ones are not, as the next test
    // shows.
    const ReportTally tally = CurrentReportTally();
    EXPECT_EQ(tally.warnings, 1);
    EXPECT_EQ(tally.errors, 1);
    EXPECT_EQ(tally.first, "Invalid group number 370");
    // Holding is over: the next report goes out at once.
    MarkReports();
    EXPECT_EQ(FirstReportSinceMark(), "");
    LOG_PROBLEM(0, "after");
    LOG_PROBLEM(0, "later");
    EXPECT_EQ(LogLines().size(), 4u);
    // The mark only restarts the search for a first report: "after" is the first since the mark,
    // while the tally still names the first one of all.
    EXPECT_EQ(FirstReportSinceMark(), "after");
    EXPECT_EQ(CurrentReportTally().first, "Invalid group number 370");
}

TEST_F(HeldLog, DiscardedReportsLeaveNoTrace)
{
    HoldReports();
    LOG_PROBLEM(1, "Bad Header Section");
    HoldReports();  // a new hold starts empty
    LOG_PROBLEM(1, "Bad Tables Section");
    ASSERT_EQ(HeldReports().size(), 1u);
    // Changes a report that is then discarded, so 44 must not show up anywhere.
    SetHeldReportLine(0, 44);
    SetHeldReportLine(5, 1);  // no such report: nothing happens
    DiscardHeldReports();
    EXPECT_EQ(LogText(), "");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Echoes().empty());
    EXPECT_EQ(CurrentReportTally().warnings + CurrentReportTally().errors, 0);
    HoldReports();
    LOG_PROBLEM(0, "kept");
    // The line of a held report can be replaced until its release; the echo then gives 44, not the
    // line at which it was made.
    SetHeldReportLine(0, 44);
    ReleaseHeldReports();
    ASSERT_EQ(Echoes().size(), 1u);
    EXPECT_EQ(Echoes()[0].line, 44);
}

TEST_F(HeldLog, HeadingComesBeforeTheNextReportOnly)
{
    SetReportHeading("DRAWING a.dxf");
    SetReportHeading("DRAWING b.dxf");  // a.dxf reported nothing: no line for it
    LOG_PROBLEM(0, "one");
    LOG_PROBLEM(0, "two");
    SetReportHeading("DRAWING c.dxf");
    LOG_PROBLEM(0, "three");
    // A heading waits for a report and is written once: b.dxf replaces the unused a.dxf, covers
    // both "one" and "two", and c.dxf comes before "three". NormalizeOrigin leaves headings alone,
    // because they start with neither WARNING nor ERROR.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"DRAWING b.dxf", "WARNING in ErrorLogTest.cpp line N: one",
                                                    "WARNING in ErrorLogTest.cpp line N: two", "DRAWING c.dxf",
                                                    "WARNING in ErrorLogTest.cpp line N: three"}));
    // The echo never carries the heading.
    EXPECT_EQ(Echoes().size(), 3u);
}

TEST_F(HeldLog, UnopenableLogIsNamedOnceAndReportsStillEcho)
{
    const std::string folder = TempFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/missing/error.txt";
    SetErrorLogPath(path);
    // With this handler set, a failed opening goes to it and no longer to standard output, and it
    // is called once for the two reports below.
    SetLogOpenFailureHandler(RecordOpenFailure);
    testing::internal::CaptureStdout();
    LOG_PROBLEM(0, "Invalid group number 90");
    LOG_PROBLEM(1, "Bad Header Section");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(OpenFailures().size(), 1u);
    EXPECT_EQ(OpenFailures()[0].first, path);
    EXPECT_EQ(OpenFailures()[0].second, ENOENT);
    // The echo does not depend on the file, whereas the box is left out when the line could not be
    // written.
    EXPECT_EQ(Echoes().size(), 2u);
    EXPECT_TRUE(Boxes().empty());
    std::filesystem::remove_all(folder);
}

// c:\error.txt first; where it cannot be written (a user without
// administrator rights, here a read-only file) the log goes to the user's
// own %LOCALAPPDATA%\qvo1, made when missing.
TEST(ErrorLogPath, WindowsFallsBackToLocalAppData)
{
    if (!OnWindows())
        GTEST_SKIP() << "drive c: and %LOCALAPPDATA% are Windows places";
    const std::string folder = TempFolder();
    ASSERT_FALSE(folder.empty());
    CloseErrorLog();
    SetErrorLogPath("");
    SetErrorBoxHandler(nullptr);
    ScopedEnv env("QVO1_ERROR_LOG", nullptr);
    ScopedEnv local("LOCALAPPDATA", folder.c_str());
    const std::string fallback = folder + "\\qvo1\\error.txt";
    EXPECT_EQ(DefaultErrorLogPaths(), (std::vector<std::string>{"c:\\error.txt", fallback}));

    namespace fs = std::filesystem;
    const fs::path root = "c:\\error.txt";
    std::error_code ec;
    // A folder of that name cannot be opened as the log, whoever runs the
    // test (wine's drive c: is writable, also for read-only files as root).
    const bool existed = fs::is_regular_file(root, ec);
    // The machine's own log is kept in memory, because the test removes it and has to write it
    // back at the end.
    const std::string before = existed ? ReadFile(root.string()) : "";
    if (existed)
        fs::remove(root, ec);
    // The result tells whether the folder is this test's own, so that only then is it removed
    // again.
    const bool madeFolder = fs::create_directory(root, ec);
    EXPECT_EQ(ErrorLogPath(), fallback);
    LOG_PROBLEM(0, "beside the user's files");
    CloseErrorLog();
    EXPECT_EQ(NormalizeOrigin(ReadFile(fallback)), "WARNING in ErrorLogTest.cpp line N: beside the user's files\n");
    if (madeFolder)
        fs::remove(root, ec);

    // Where c:\error.txt can be written (wine's drive c:), it takes the report.
    if (CanWriteFile(root.string())) {
        // The path is worked out anew after the log was closed, so the root is taken again as soon
        // as it can be written.
        EXPECT_EQ(ErrorLogPath(), root.string());
        LOG_PROBLEM(0, "at the root");
        CloseErrorLog();
        EXPECT_EQ(NormalizeOrigin(ReadFile(root.string())), "WARNING in ErrorLogTest.cpp line N: at the root\n");
    }
    // Puts the earlier file back with its old bytes, or removes the one this test wrote.
    if (existed)
        std::ofstream(root.string(), std::ios::binary) << before;
    else
        fs::remove(root, ec);
    fs::remove_all(folder, ec);
}
