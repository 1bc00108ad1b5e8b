// dxf2qvo in scripts: several drawings in one run, the JSON report, --info,
// exit statuses, standard output as the job, signals, write-protected jobs.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/support/JsonCheck.h"
#include "tests/support/Portable.h"
#include "tests/support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = QVO1_JOB_FIXTURES;
// Lies in the examples folder, not in a test's work folder. Runs that convert it directly
// therefore name an output, or the job would be written beside the example.
const std::string kPanel = std::string(QVO1_EXAMPLES) + "/panel.dxf";

// Drops the line ends. A final newline adds no empty last line and an empty text gives no lines,
// so the size of the result is the number of reports or JSON objects printed.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The checks don't stop the test: after a parse error the value is still returned, and the
// caller's own checks fail too, with the offending line already shown.
JsonValue ParsedObject(const std::string& line)
{
    JsonValue v;
    std::string where;
    EXPECT_TRUE(ParseJson(line, v, where)) << where << " in " << line;
    EXPECT_EQ(v.kind, JsonValue::Kind::Object) << line;
    return v;
}

// Each test gets its own work folder, which also holds the log, so no test sees the files of
// another.
struct Scripting : ::testing::Test {
    TempFolder work;
    std::string Log() const { return work / "error.txt"; }
};

TEST_F(Scripting, SeveralDrawingsInOneRun)
{
    // The four inputs end in four different ways: a good grid, a single crosshair, a file that is
    // no drawing, and a drawing cut short. Their statuses in that order are 0, 1, 4 and 3.
    const std::string good = work / "grid.dxf";
    const std::string one = work / "one.dxf";
    const std::string photo = work / "photo.dxf";
    const std::string cut = work / "cut.dxf";
    const std::string grid = ReadWhole(kFixtures + "/grid_3x2.dxf");
    WriteWhole(good, grid);
    WriteWhole(one, ReadWhole(kFixtures + "/single.dxf"));
    WriteWhole(photo, "\x89PNG\r\n\x1a\n");
    // Cut 3 characters after the first CIRCLE line, so not even one crosshair is complete and the
    // count expected below is 0.
    WriteWhole(cut, grid.substr(0, grid.find("0\nCIRCLE\n") + 12));
    fs::create_directory(work / "jobs");
    const std::vector<std::string> inputs = {good, one, photo, cut};

    // Kept in a variable because the same command line runs a second time with the JSON report in
    // front.
    std::vector<std::string> args = {"--log", Log(), "--output-dir", work / "jobs"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const ProgramRun text = RunDxf2Qvo(args);
    EXPECT_EQ(text.status, 4);  // the worst: not a drawing
    // With several inputs the result line starts with the drawing's name. The comparison is exact,
    // so the failed drawings may put nothing on standard output.
    EXPECT_EQ(text.out, good + ": 6 crosshairs, global offset -10,27.5, job file " + (work / "jobs/grid.QVO") + "\n");
    // Compares the whole folder listing, so a job for a failed drawing or a leftover temporary
    // file would show as well.
    EXPECT_EQ(Names(work / "jobs"), std::vector<std::string>{"grid.QVO"});
    // One result line for each drawing that was not written.
    for (const std::string& failed : {one, photo, cut})
        EXPECT_NE(text.err.find("dxf2qvo: " + failed + ": "), std::string::npos) << failed << "\n" << text.err;
    // The log names each drawing before its reports.
    const std::vector<std::string> log = Lines(ReadWhole(Log()));
    std::vector<std::string> headings;
    for (const std::string& line : log) {
        if (line.starts_with("DRAWING "))
            headings.push_back(line);
    }
    // A heading appears only for a drawing that has reports. The single-crosshair drawing fails
    // too, but it was read without any report, so it has no heading and its message stands on
    // standard error alone.
    EXPECT_EQ(headings, (std::vector<std::string>{"DRAWING " + photo, "DRAWING " + cut}));
    // Calling front() on an empty vector is undefined, so the test has to stop here if the log is
    // empty.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "DRAWING " + photo);

    // The folder is emptied so that the job of the first run can't pass for one written by the
    // second.
    fs::remove_all(work / "jobs");
    fs::create_directory(work / "jobs");
    args.insert(args.begin(), "--report=json");
    const ProgramRun json = RunDxf2Qvo(args);
    EXPECT_EQ(json.status, 4);
    const std::vector<std::string> objects = Lines(json.out);
    // One object per input, failed ones included. The test must stop on a wrong count, as the loop
    // below indexes the objects by input.
    ASSERT_EQ(objects.size(), inputs.size()) << json.out;
    // One row per input, in the order of inputs. Complete and written are separate: the
    // single-crosshair drawing is read to its end and still gives no job.
    const struct {
        int status;
        int crosshairs;
        bool complete;
        bool written;
    } expected[] = {{0, 6, true, true}, {1, 1, true, false}, {4, 0, false, false}, {3, 0, false, false}};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const JsonValue v = ParsedObject(objects[i]);
        EXPECT_EQ(v["file"].text, inputs[i]);
        EXPECT_EQ(v["status"].number, expected[i].status) << objects[i];
        EXPECT_EQ(v["crosshairs"].number, expected[i].crosshairs) << objects[i];
        EXPECT_EQ(v["complete"].boolean, expected[i].complete) << objects[i];
        // The job field is null exactly when no job was written, so a script can test it without
        // knowing the statuses.
        EXPECT_EQ(v["job"].IsNull(), !expected[i].written) << objects[i];
        // These keys have to be present even when there is nothing to tell, so a reader of the
        // report need not handle missing ones.
        for (const char* key : {"global_offset", "reader", "warnings", "errors", "checks", "message",
                                "circles_without_crosshair", "stop_line"})
            EXPECT_TRUE(v.Has(key)) << key << " in " << objects[i];
    }
    const JsonValue first = ParsedObject(objects[0]);
    EXPECT_EQ(first["job"].text, work / "jobs/grid.QVO");
    // Stops the test before the two items are indexed.
    ASSERT_EQ(first["global_offset"].items.size(), 2u);
    EXPECT_EQ(first["global_offset"].items[0].number, -10);
    EXPECT_EQ(first["global_offset"].items[1].number, 27.5);
    EXPECT_EQ(first["reader"].text, "basic");
    EXPECT_EQ(first["warnings"].number, 0);
    // The job checks ran on the written job: the centred grid is clean.
    EXPECT_EQ(first["checks"]["clean"].kind, JsonValue::Kind::Bool) << objects[0];
    EXPECT_TRUE(first["checks"]["clean"].boolean) << objects[0];
    EXPECT_EQ(first["checks"]["digits"].number, 3);
    EXPECT_EQ(first["checks"]["findings"].kind, JsonValue::Kind::Array) << objects[0];
    EXPECT_TRUE(first["checks"]["findings"].items.empty()) << objects[0];
    // The checks look at a written job, so without one the field is null and not an empty object.
    EXPECT_TRUE(ParsedObject(objects[1])["checks"].IsNull());
    // Only the sum is checked: a drawing cut short must leave some report, whether it counts as a
    // warning or as an error.
    EXPECT_GT(ParsedObject(objects[3])["warnings"].number + ParsedObject(objects[3])["errors"].number, 0);

    // Without --output-dir each job goes beside its drawing; two drawings
    // are two inputs when the second is a .dxf.
    const ProgramRun beside = RunDxf2Qvo({"--log", Log(), good, one});
    // Status 1 comes from one.dxf and its single crosshair, which shows that the second path was
    // read as a drawing and not taken as the output.
    EXPECT_EQ(beside.status, 1);
    EXPECT_TRUE(fs::exists(work / "grid.QVO"));
}

TEST_F(Scripting, InfoDescribesTheDrawing)
{
    const ProgramRun run = RunDxf2Qvo({"--log", Log(), "--info", kPanel});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    // Guards the index in the next line and holds --info to one object on one line.
    ASSERT_EQ(lines.size(), 1u);
    const JsonValue v = ParsedObject(lines[0]);
    EXPECT_EQ(v["reader"].text, "basic");
    EXPECT_EQ(v["format"].text, "ascii");
    EXPECT_EQ(v["acadver"].text, "AC1009");
    EXPECT_TRUE(v["complete"].boolean);
    EXPECT_TRUE(v["stop_line"].IsNull());
    // The counts fit together: 12 crosshairs of two lines each make the 24 lines, and the 13
    // circles are those of the 12 crosshairs plus the one reported without a crosshair.
    EXPECT_EQ(v["model_space"]["LINE"].number, 24);
    EXPECT_EQ(v["model_space"]["CIRCLE"].number, 13);
    EXPECT_EQ(v["model_space"]["ARC"].number, 1);
    EXPECT_EQ(v["model_space"]["TEXT"].number, 5);
    EXPECT_EQ(v["paper_space"].number, 0);
    EXPECT_EQ(v["block_definitions"].number, 0);
    EXPECT_EQ(v["crosshairs"]["total"].number, 12);
    EXPECT_EQ(v["crosshairs"]["loose"].number, 12);
    EXPECT_EQ(v["crosshairs"]["block"].number, 0);
    EXPECT_EQ(v["circles_without_crosshair"].number, 1);
    EXPECT_EQ(v["extents"]["min_x"].number, 0);
    EXPECT_EQ(v["extents"]["max_x"].number, 30);
    EXPECT_EQ(v["extents"]["max_y"].number, 25);
    EXPECT_TRUE(v["units"].Has("insunits"));
    EXPECT_FALSE(fs::exists(fs::path(kPanel).replace_extension(".QVO")));  // converts nothing
}

TEST_F(Scripting, ExitStatusesAndTheirMessages)
{
    const std::string output = work / "out.QVO";
    // An empty err means that standard error must stay empty. Otherwise just the start of its last
    // line is compared, as the usage errors print their own message before the hint to try --help.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;  // the start of standard error's last line
    } cases[] = {
        {{kPanel, output}, 0, ""},
        {{kFixtures + "/single.dxf", output},
         1,
         "dxf2qvo: " + kFixtures +
             "/single.dxf: This DXF file doesn't contain crosshairs. Found 1; a job needs at least two."},
        {{kFixtures + "/no_crosshairs.dxf", output},
         1,
         "dxf2qvo: " + kFixtures + "/no_crosshairs.dxf: This DXF file doesn't contain crosshairs. Found 0;"},
        {{"--dxf=sometimes", kPanel}, 2, "Try 'dxf2qvo --help'"},
        {{"--tolerance=-1", kPanel}, 2, "Try 'dxf2qvo --help'"},
        {{"--scale=0", kPanel}, 2, "Try 'dxf2qvo --help'"},
        {{work / "missing.dxf", output}, 2, "dxf2qvo: cannot read '" + (work / "missing.dxf") + "'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--log", Log()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = RunDxf2Qvo(args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << ": " << run.err;
        const std::vector<std::string> err = Lines(run.err);
        if (c.err.empty())
            EXPECT_TRUE(err.empty()) << run.err;
        else
            EXPECT_TRUE(!err.empty() && err.back().starts_with(c.err)) << run.err;
        // Removed after each case, so every case starts without a job file.
        fs::remove(output);
    }
}

TEST_F(Scripting, ShortHelpAndVersion)
{
    const ProgramRun help = RunDxf2Qvo({"-h"});
    EXPECT_EQ(help.status, 0);
    // The short option must print the same text as the long one, so the loop below needs to search
    // only one of them.
    EXPECT_EQ(help.out, RunDxf2Qvo({"--help"}).out);
    for (const char* name :
         {"--dxf auto|basic|full", "--layer PATTERN", "--tolerance D", "--scale F", "--info", "--keep-partial",
          "--output-dir DIR", "--report", "--force", "-h, --help", "-V, --version"})
        EXPECT_NE(help.out.find(name), std::string::npos) << name;
    const ProgramRun version = RunDxf2Qvo({"-V"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("dxf2qvo (qvo1) ") + QVO1_VERSION + "\n");
}

TEST_F(Scripting, OutputDashWritesTheJobToStandardOutput)
{
    // A copy in the work folder, so that drawing and job share folder and stem. A job on standard
    // output is named after the drawing and one in a file after its output path; here both give
    // the same name, and the jobs can be compared byte for byte.
    const std::string drawing = work / "panel.dxf";
    fs::copy_file(kPanel, drawing);
    const ProgramRun file = RunDxf2Qvo({"--log", Log(), drawing, work / "panel.QVO"});
    ASSERT_EQ(file.status, 0);
    const ProgramRun piped = RunDxf2Qvo({"--log", Log(), drawing, "-"});
    EXPECT_EQ(piped.status, 0) << piped.err;
    // The same job, named after the drawing; the summary went to standard error.
    EXPECT_EQ(piped.out, ReadWhole(work / "panel.QVO"));
    EXPECT_EQ(piped.err,
              "12 crosshairs; 1 circle without a crosshair, global offset -15,17.5, job file on standard output\n");
    // With the job on standard output the JSON object moves to standard error as well, and the
    // job's bytes must not change because of the report.
    const ProgramRun json = RunDxf2Qvo({"--log", Log(), "--report=json", drawing, "-"});
    EXPECT_EQ(json.out, piped.out);
    EXPECT_EQ(ParsedObject(Lines(json.err).at(0))["job"].text, "-");

    // /dev/stdout as OUTPUT: the result line goes to standard error, not into the job.
    if (OnWindows())
        return;
    const ProgramRun device = RunDxf2Qvo({"--log", Log(), drawing, "/dev/stdout"});
    EXPECT_EQ(device.status, 0) << device.err;
    EXPECT_TRUE(device.out.starts_with("Job..=/dev/stdout\r\n")) << device.out.substr(0, 40);
    // Standard output carries the job here too, so a result line mixed into it would damage the
    // job.
    EXPECT_EQ(device.out.find("crosshairs"), std::string::npos);
    EXPECT_TRUE(device.err.starts_with("12 crosshairs; ")) << device.err;
}

bool WriteProtected(const std::string& path)
{
    // No write permission on Linux, the read-only attribute on Windows.
    const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // Protected means that none of the three write bits is set; a file that just one of owner,
    // group or others may write does not count.
    return (fs::status(PathOfText(path)).permissions() & writable) == fs::perms::none;
}

TEST_F(Scripting, AWriteProtectedJobIsReplacedOnlyWithForce)
{
    const std::string output = work / "panel.QVO";
    // A recognisable old text, so that the check after the refused run can tell an untouched file
    // from one that was emptied or rewritten.
    WriteWhole(output, "Job..=OLD\r\n");
    fs::permissions(PathOfText(output), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // If the permission change had no effect, the refusal below would prove nothing, so the test
    // stops here.
    ASSERT_TRUE(WriteProtected(output));
    const ProgramRun refused = RunDxf2Qvo({"--log", Log(), kPanel, output});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "dxf2qvo: job file '" + output + "' is write-protected (--force replaces it)\n");
    EXPECT_EQ(ReadWhole(output), "Job..=OLD\r\n");
    const ProgramRun forced = RunDxf2Qvo({"--log", Log(), "--force", kPanel, output});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(ReadWhole(output).find("Block_no=12\r\n"), std::string::npos);
    // The new job is as protected as the one it replaced.
    EXPECT_TRUE(WriteProtected(output));
    // The replacement kept the protection, so the next run without --force is refused again: the
    // option holds for one run only.
    const ProgramRun again = RunDxf2Qvo({"--log", Log(), kPanel, output});
    EXPECT_EQ(again.status, 2) << again.err;
    // Makes the file writable again so that the work folder can be cleared; Windows does not
    // delete read-only files.
    fs::permissions(PathOfText(output), fs::perms::owner_write, fs::perm_options::add);
}

// Windows' long form of a path ("\\?\C:\..."), the way past 260 characters:
// the job goes where it names, and the job name keeps the form.
TEST_F(Scripting, LongFormPathsOnWindows)
{
    if (!OnWindows())
        GTEST_SKIP() << "long-form paths are Windows forms";
    std::error_code ec;
    std::string folder = TextOfPath(AbsolutePath(work.path, ec));
    ASSERT_FALSE(ec) << ec.message();
    // Windows passes a path in this form on as it stands and does not turn forward slashes into
    // backslashes, so this has to be done before the prefix is added.
    std::replace(folder.begin(), folder.end(), '/', '\\');
    // In the source each backslash is written twice; the prefix itself is four characters long.
    const std::string drawing = "\\\\?\\" + folder + "\\panel.dxf";
    // Written through the ordinary path and then read by the program through the long form: both
    // name the same file.
    WriteWhole(work / "panel.dxf", ReadWhole(kPanel));
    const ProgramRun beside = RunDxf2Qvo({"--log", Log(), drawing});
    EXPECT_EQ(beside.status, 0) << beside.err;
    const std::string job = "\\\\?\\" + folder + "\\panel.QVO";
    EXPECT_TRUE(beside.out.ends_with(", job file " + job + "\n")) << beside.out;
    // The job's first line is the output path without its extension, long-form prefix included,
    // and the first block follows directly.
    EXPECT_TRUE(ReadWhole(work / "panel.QVO").starts_with("Job..=\\\\?\\" + folder + "\\panel\r\nBlock_no=1\r\n"))
        << ReadWhole(work / "panel.QVO").substr(0, 80);

    const std::string other = "\\\\?\\" + folder + "\\other.QVO";
    const ProgramRun json = RunDxf2Qvo({"--log", Log(), "--report=json", drawing, other});
    EXPECT_EQ(json.status, 0) << json.err;
    const JsonValue v = ParsedObject(Lines(json.out).at(0));
    EXPECT_EQ(v["file"].text, drawing);
    EXPECT_EQ(v["job"].text, other);
    // Both texts are compared from their first line end onwards, because the first line names the
    // job and differs between panel and other.
    EXPECT_EQ(ReadWhole(work / "other.QVO").substr(ReadWhole(work / "other.QVO").find('\n')),
              ReadWhole(work / "panel.QVO").substr(ReadWhole(work / "panel.QVO").find('\n')));
}

TEST_F(Scripting, AJobFileLinkIsWrittenThrough)
{
    SKIP_ON_WINDOWS("symbolic links");
    // The link stays a link; the file it points to (through another link,
    // not yet there) gets the job.
    fs::create_directory(work / "machine");
    // A relative link target is resolved from the folder of the link, so this leads to
    // machine/job.QVO in the work folder. The target does not exist yet, which creating a link
    // allows.
    fs::create_symlink("machine/job.QVO", work / "step.QVO");
    fs::create_symlink(work / "step.QVO", work / "job.QVO");
    const ProgramRun run = RunDxf2Qvo({"--log", Log(), kPanel, work / "job.QVO"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Putting a new file in the place of either link would leave an ordinary file there and the
    // real target without a job.
    EXPECT_TRUE(fs::is_symlink(work / "job.QVO"));
    EXPECT_TRUE(fs::is_symlink(work / "step.QVO"));
    EXPECT_NE(ReadWhole(work / "machine/job.QVO").find("Block_no=12\r\n"), std::string::npos);
    // The result line names the file at the end of the chain, not the link given on the command
    // line.
    EXPECT_TRUE(run.out.ends_with("job file " + (work / "machine/job.QVO") + "\n")) << run.out;
}

TEST_F(Scripting, ALogThatCannotBeOpenedIsNamedOnceAndWarningsStillShow)
{
    const std::string drawing = work / "poly.dxf";
    std::string text = ReadWhole(kFixtures + "/grid_3x2.dxf");
    // Placed before the first LINE, so the basic reader meets the unsupported entity before it has
    // read any crosshair.
    text.insert(text.find("0\nLINE\n"), "0\nPOLYLINE\n");
    WriteWhole(drawing, text);
    // The folder is never created, so opening the log fails for a reason that the message can
    // state.
    const std::string log = work / "missing/error.txt";
    // The exit status is left unchecked; the test is about the messages.
    const ProgramRun run = RunDxf2Qvo({"--log", log, "--dxf=basic", "--keep-partial", drawing, work / "poly.QVO"});
    const std::vector<std::string> err = Lines(run.err);
    ASSERT_GE(err.size(), 2u) << run.err;
    EXPECT_EQ(err[0], "dxf2qvo: cannot open error log '" + log + "': No such file or directory");
    // Equal counts mean that the last line ends with a newline too, so no report is left hanging
    // on the terminal.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), static_cast<long>(err.size()));
    EXPECT_NE(run.err.find(": Unsupported type \"POLYLINE\"\n"), std::string::npos) << run.err;
    // The first message has this text at position 9, right after the 9 characters of the program's
    // prefix. Searching from 10 skips it and finds nothing but a repetition.
    EXPECT_EQ(run.err.find("cannot open error log", 10), std::string::npos);  // once
    EXPECT_EQ(run.out.find("Can't open"), std::string::npos);
}

// A log that takes no more (a full disk) is named once too, with its
// reason, and the reports of every drawing still show.
TEST_F(Scripting, ALogThatCannotBeWrittenIsNamedOnceAndWarningsStillShow)
{
    // On Linux this device can be opened, but every write to it fails for lack of space, which
    // stands in for a full disk.
    SKIP_ON_WINDOWS("/dev/full");
    std::string text = ReadWhole(kFixtures + "/grid_3x2.dxf");
    text.insert(text.rfind("0\nENDSEC\n"), "0\nPOLYLINE\n");  // after every mark
    WriteWhole(work / "a.dxf", text);
    WriteWhole(work / "b.dxf", text);
    // Two inputs and no output, so the jobs go beside the drawings. The second drawing is needed
    // to see that the log failure is not named again for it.
    const ProgramRun run =
        RunDxf2Qvo({"--log", "/dev/full", "--dxf=basic", "--keep-partial", work / "a.dxf", work / "b.dxf"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string named = "dxf2qvo: cannot write error log '/dev/full': No space left on device\n";
    const std::size_t at = run.err.find(named);
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(named, at + 1), std::string::npos) << run.err;  // once
    const std::string unsupported = ": Unsupported type \"POLYLINE\"\n";
    for (const char* drawing : {"a.dxf", "b.dxf"}) {
        const std::size_t report = run.err.find(work / drawing + ":");
        ASSERT_NE(report, std::string::npos) << run.err;
        // A report reads path, colon, line number, colon, text. The first colon followed by a
        // space after the path thus ends the line number, and from there the text must match
        // without the test knowing the number.
        EXPECT_EQ(run.err.substr(run.err.find(": ", report + 1), unsupported.size()), unsupported) << run.err;
    }
}

// An array drawing big enough that the job takes a while to write.
std::string ArrayDrawing(int columns, int rows)
{
    // A minimal drawing in pairs of lines, group number and then value. The first three sections
    // are empty, and ENTITIES stays open until the return statement closes it.
    std::string text =
        "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nENDSEC\n"
        "0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            // Centres lie 2 apart and arms reach 1 to each side. For i = 3 and j = 0 the centre is
            // 6,0, the horizontal arm runs from 5 to 7, the vertical one from -1 to 1, and the
            // circle's radius is 0.5.
            const std::string x = std::to_string(2 * i), y = std::to_string(2 * j);
            const std::string x0 = std::to_string(2 * i - 1), x1 = std::to_string(2 * i + 1);
            const std::string y0 = std::to_string(2 * j - 1), y1 = std::to_string(2 * j + 1);
            text += "0\nLINE\n10\n" + x0 + "\n20\n" + y + "\n11\n" + x1 + "\n21\n" + y + "\n";
            text += "0\nLINE\n10\n" + x + "\n20\n" + y0 + "\n11\n" + x + "\n21\n" + y1 + "\n";
            text += "0\nCIRCLE\n10\n" + x + "\n20\n" + y + "\n40\n0.5\n";
        }
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

TEST_F(Scripting, AnInterruptedRunLeavesNoTemporaryFile)
{
    SKIP_ON_WINDOWS("SIGTERM and SIGINT sent to a child process");
    const std::string drawing = work / "array.dxf";
    // 400 x 400 marks are 160,000 crosshairs and 480,000 entities, enough to keep the temporary
    // file in place while the signal is on its way.
    WriteWhole(drawing, ArrayDrawing(400, 400));
    fs::create_directory(work / "jobs");
    const struct {
        int signal;
        int status;
    } cases[] = {{SIGTERM, 143}, {SIGINT, 130}};
    for (const auto& c : cases) {
        ProgramSetup setup;
        // The helper sends the signal once a temporary file shows up in this folder, so the folder
        // must be the one the job is written to.
        setup.signalOnTempFile = c.signal;
        setup.signalFolder = work / "jobs";
        const ProgramRun run = RunDxf2Qvo({"--log", Log(), drawing, work / "jobs/array.QVO"}, setup);
        // Without a signal sent during the writing, the checks below would judge an ordinary run.
        ASSERT_TRUE(run.signalSent) << "the job was written before the signal could be sent";
        // The shell's convention of 128 plus the signal number: 128 + 15 = 143 for SIGTERM and 128
        // + 2 = 130 for SIGINT.
        EXPECT_EQ(run.status, c.status) << run.err;
        // Neither a temporary file nor a job may remain, which also gives the second signal an
        // empty folder to start from.
        EXPECT_EQ(Names(work / "jobs"), std::vector<std::string>{});
    }
}

// Crosshair drawings as users make them, in every version ezdxf writes:
// loose marks on a decimal grid, a mark block inserted plain, rotated and
// scaled, and a MINSERT.
TEST_F(Scripting, EzdxfDrawingsGiveEveryMark)
{
    SKIP_ON_WINDOWS("python3-ezdxf runs on the build machine");
    const std::string script = std::string(QVO1_CLI_TESTS) + "/ezdxf_crosshairs.py";
    const std::string command = "/usr/bin/python3 " + script + " " + work.path + " 2>/dev/null";
    // Any failure of the script skips the test, since python3-ezdxf is an optional tool and not
    // part of what is tested.
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "no python3-ezdxf at /usr/bin/python3";
    for (const char* version : {"R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"}) {
        const std::string drawing = work / (std::string("marks_") + version + ".dxf");
        std::vector<std::pair<double, double>> marks;
        // The script writes the expected mark centres beside each drawing, one x and y pair after
        // another. Here their number is what counts, and it guards against a script that produced
        // something else.
        std::ifstream expected(work / (std::string("marks_") + version + ".txt"));
        for (double x, y; expected >> x >> y;)
            marks.emplace_back(x, y);
        ASSERT_EQ(marks.size(), 13u);

        const ProgramRun info = RunDxf2Qvo({"--log", Log(), "--info", drawing});
        EXPECT_EQ(info.status, 0) << version;
        const JsonValue v = ParsedObject(Lines(info.out).at(0));
        // No reader is asked for, so this also shows that auto turned to the full reader for these
        // drawings.
        EXPECT_EQ(v["reader"].text, "full") << version;
        EXPECT_TRUE(v["complete"].boolean) << version;
        EXPECT_EQ(v["crosshairs"]["total"].number, 13) << version << ": " << info.out;
        // Loose and block marks add up: 6 + 7 = 13. Four INSERT entities can give 7 marks because
        // a MINSERT repeats its block in rows and columns.
        EXPECT_EQ(v["crosshairs"]["loose"].number, 6) << version;
        EXPECT_EQ(v["crosshairs"]["block"].number, 7) << version;
        EXPECT_EQ(v["circles_without_crosshair"].number, 0) << version;
        EXPECT_EQ(v["extents"]["min_x"].number, 0) << version;
        EXPECT_EQ(v["extents"]["max_x"].number, 55) << version;
        EXPECT_EQ(v["extents"]["max_y"].number, 24) << version;
        EXPECT_GE(v["paper_space"].number, 1) << version;
        // Two lines for each of the 6 loose marks. The lines inside the block definition are not
        // counted here.
        EXPECT_EQ(v["model_space"]["LINE"].number, 12) << version;
        EXPECT_EQ(v["model_space"]["INSERT"].number, 4) << version;
        // R12 drawings are left out because that version has no header variable for the insertion
        // units.
        if (std::string(version) != "R12") {
            EXPECT_EQ(v["units"]["name"].text, "millimeters") << version;
        }

        const ProgramRun job = RunDxf2Qvo({"--log", Log(), drawing, work / "marks.QVO"});
        EXPECT_NE(ReadWhole(work / "marks.QVO").find("Block_no=13\r\n"), std::string::npos) << version;
        EXPECT_EQ(job.status, 0) << version << ": " << job.err;
        EXPECT_TRUE(job.out.starts_with("13 crosshairs, ")) << job.out;
    }
    // Grids of marks whose arm ends the CAD program computed: every mark by
    // the full reader's default tolerance, fewer by the exact rule.
    for (int grid = 0; grid < 4; ++grid) {
        for (const char* version : {"R12", "R2018"}) {
            const std::string drawing = work / ("grid" + std::to_string(grid) + "_" + version + ".dxf");
            const ProgramRun tolerant = RunDxf2Qvo({"--log", Log(), "--info", drawing});
            EXPECT_EQ(ParsedObject(Lines(tolerant.out).at(0))["crosshairs"]["total"].number, 400) << drawing;
            const ProgramRun exact = RunDxf2Qvo({"--log", Log(), "--info", "--tolerance", "0", drawing});
            const JsonValue e = ParsedObject(Lines(exact.out).at(0));
            EXPECT_LT(e["crosshairs"]["total"].number, 400) << drawing;
            // A circle whose arms miss by the exact rule moves to the other count, so the two
            // always add up to the 400 marks drawn and none is lost.
            EXPECT_EQ(e["crosshairs"]["total"].number + e["circles_without_crosshair"].number, 400) << drawing;
            EXPECT_EQ(e["tolerance"].number, 0) << drawing;
        }
    }
}

}  // namespace

namespace {

// --info's counts against ezdxf's own reading of the same drawings
// (tests/fixtures/full/counts.txt: "FILE model KIND N" and "FILE paper N").
TEST_F(Scripting, InfoCountsEqualEzdxfs)
{
    const std::string folder = std::string(QVO1_JOB_FIXTURES) + "/../full";
    // Counts by file name and then by entity kind, kept as double because that is how the JSON
    // values hold their numbers.
    std::map<std::string, std::map<std::string, double>> model;
    std::map<std::string, double> paper;
    std::ifstream in(folder + "/counts.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string file, space, kind;
        double n = 0;
        // Fields are split at blanks, so file names in counts.txt must not contain any.
        fields >> file >> space;
        if (space == "model") {
            fields >> kind >> n;
            model[file][kind] = n;
        } else {
            fields >> n;
            paper[file] = n;
        }
    }
    // Without this a missing or emptied counts.txt would leave the loop below with nothing to do,
    // and the test would pass.
    ASSERT_GE(model.size(), 10u);
    for (const auto& [file, counts] : model) {
        const ProgramRun run = RunDxf2Qvo({"--log", Log(), "--info", folder + "/" + file});
        EXPECT_EQ(run.status, 0) << file << ": " << run.err;
        const JsonValue v = ParsedObject(Lines(run.out).at(0));
        std::map<std::string, double> got;
        for (const auto& [kind, n] : v["model_space"].members)
            got[kind] = n.number;
        // Whole maps are compared, so a kind that only one side lists fails just as a wrong number
        // does.
        EXPECT_EQ(got, counts) << file;
        // A file without a paper line gets 0 here, as indexing the map creates a zero entry.
        EXPECT_EQ(v["paper_space"].number, paper[file]) << file;
        EXPECT_TRUE(v["complete"].boolean) << file;
        // The expected format is taken from the file name, so a binary fixture needs "binary" in
        // its name and an ASCII one must not have it.
        EXPECT_EQ(v["format"].text, file.find("binary") != std::string::npos ? "binary" : "ascii") << file;
    }
}

}  // namespace
