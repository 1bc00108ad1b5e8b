// dxf2qvo's reading modes as a user meets them: drawings the basic reader
// reads whole give the same bytes in auto, others are read whole by the
// full reader with one warning; partial reads and files that are no drawing
// write no job.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = QVO1_JOB_FIXTURES;
const std::string kDxfFixtures = std::string(QVO1_JOB_FIXTURES) + "/../dxf";
// Read while the program starts, before main. Constants in one source file are initialised from
// top to bottom, so this has to stay below kFixtures and above kFallbacks, whose drawings are
// built from it.
const std::string kGrid = ReadWhole(kFixtures + "/grid_3x2.dxf");

// Works on a copy and replaces the first occurrence, so repeated calls walk forward through the
// text. When the sought text is missing, the check fails and the text comes back unchanged, so a
// fixture that no longer matches shows up here and not as a puzzling result later.
std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    const std::size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

// The grid of 3 x 2 crosshairs the way other writers put it.
const struct Variant {
    // Names the variant in failure messages and is the stem of the drawing's file name, so it must
    // be usable in a path.
    const char* name;
    std::string drawing;
    const char* basicFirstReport;  // what stops the basic reader first
} kFallbacks[] = {
    {"comment_first", "999\nwritten by dxflib\n" + kGrid, "Bad Section"},
    {"celweight_header", Replaced(kGrid, "9\n$INSBASE\n", "9\n$CELWEIGHT\n370\n-1\n9\n$INSBASE\n"),
     "Invalid group number 370"},
    {"line_colour", Replaced(kGrid, "0\nLINE\n8\nCROSS\n", "0\nLINE\n8\nCROSS\n62\n1\n"), "Bad LINE entity"},
};

// GoogleTest builds a new fixture for each test, so each one starts with a work folder of its own.
struct Modes : ::testing::Test {
    TempFolder work;
    std::string Log() const { return work / "error.txt"; }

    // One run with its own log; the job and the log are read and removed.
    struct Result {
        ProgramRun run;
        std::string job;
        std::string log;
        // Taken from the file system before the job is read, because an empty job text alone would
        // not tell a missing file from an empty one.
        bool jobWritten = false;
    };
    // The options go between --log and the two paths, so a test passes just what differs between
    // its runs. Status and output are left for the caller to check, since many runs here are meant
    // to fail.
    Result Convert(const std::vector<std::string>& options, const std::string& input, const std::string& output)
    {
        std::vector<std::string> args = {"--log", Log()};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {input, output});
        Result r;
        r.run = RunDxf2Qvo(args);
        r.jobWritten = fs::exists(output);
        r.job = ReadWhole(output);
        r.log = ReadWhole(Log());
        // Without these removals a run that writes nothing would seem to have written the job of
        // the run before it. The tests rely on this, as they use one output path again and again;
        // removing a file that is not there is no error.
        fs::remove(output);
        fs::remove(Log());
        return r;
    }
};

TEST_F(Modes, AutoKeepsEveryByteOfADrawingTheBasicReaderReadsWhole)
{
    const std::vector<std::string> drawings = {
        std::string(QVO1_EXAMPLES) + "/panel.dxf",
        kFixtures + "/grid_3x2.dxf",
        kFixtures + "/no_corner.dxf",
        kFixtures + "/circle_first.dxf",
        kFixtures + "/single.dxf",
        // Reports and boxes of its own, and still read to the end of ENTITIES.
        kDxfFixtures + "/no_tables_section.dxf",
    };
    for (const std::string& drawing : drawings) {
        // One path for all three runs: the result line on standard output names the job file, so
        // different paths would make equal runs differ.
        const std::string output = work / "job.QVO";
        const Result basic = Convert({"--dxf=basic"}, drawing, output);
        const Result automatic = Convert({}, drawing, output);
        const Result named = Convert({"--dxf", "auto"}, drawing, output);
        // Status and reports are compared as well as the job, which gives the check a meaning for
        // a drawing such as single.dxf, whose one crosshair is too few for a job.
        EXPECT_EQ(automatic.run.status, basic.run.status) << drawing;
        EXPECT_EQ(automatic.run.out, basic.run.out) << drawing;
        EXPECT_EQ(automatic.run.err, basic.run.err) << drawing;
        EXPECT_EQ(automatic.job, basic.job) << drawing;
        EXPECT_EQ(automatic.log, basic.log) << drawing;
        EXPECT_EQ(named.job, basic.job) << drawing;
        EXPECT_EQ(named.log, basic.log) << drawing;
    }
}

TEST_F(Modes, DrawingsTheBasicReaderStopsOnAreReadWholeInAuto)
{
    // The job's first line holds the output path without its extension, so the jobs can be equal
    // byte for byte only if all runs write to the same place.
    const std::string output = work / "job.QVO";
    const Result plain = Convert({}, kFixtures + "/grid_3x2.dxf", output);
    ASSERT_EQ(plain.run.status, 0) << plain.run.err;
    // Group 1 is the drawing line and group 2 the reason. The line in dxfin.cpp is left open so
    // that edits there don't break the test. regex_match must cover the whole log, so a second
    // report would fail it.
    const std::regex warning(
        "WARNING in dxfin\\.cpp line [0-9]+: The basic reader stopped at drawing line ([0-9]+) \\((.*)\\); "
        "the full reader read the drawing\n");
    for (const Variant& v : kFallbacks) {
        const std::string input = work / (std::string(v.name) + ".dxf");
        WriteWhole(input, v.drawing);

        const Result automatic = Convert({}, input, output);
        EXPECT_EQ(automatic.run.status, 0) << v.name << ": " << automatic.run.err;
        EXPECT_EQ(automatic.run.out, "6 crosshairs, global offset -10,27.5, job file " + output + "\n") << v.name;
        EXPECT_EQ(automatic.job, plain.job) << v.name;
        // One warning and nothing of what the basic reader said.
        std::smatch m;
        ASSERT_TRUE(std::regex_match(automatic.log, m, warning)) << v.name << ": " << automatic.log;
        EXPECT_EQ(m[2].str(), v.basicFirstReport) << v.name;
        // The line number stands twice in the message, and both are taken from the log's match, so
        // the terminal and the log have to agree on where reading stopped.
        EXPECT_EQ(automatic.run.err, "dxf2qvo: " + input + ":" + m[1].str() +
                                         ": The basic reader stopped at drawing line " + m[1].str() + " (" +
                                         v.basicFirstReport + "); the full reader read the drawing\n")
            << v.name;

        // Asked for by name, the full reader has nothing to fall back from, hence the same job
        // with an empty log.
        const Result full = Convert({"--dxf=full"}, input, output);
        EXPECT_EQ(full.run.status, 0) << v.name;
        EXPECT_EQ(full.job, plain.job) << v.name;
        EXPECT_EQ(full.log, "") << v.name;

        // The basic reader alone stops: no job from a partial read.
        const Result basic = Convert({"--dxf=basic"}, input, output);
        EXPECT_EQ(basic.run.status, 3) << v.name;
        EXPECT_FALSE(basic.jobWritten) << v.name;
        EXPECT_NE(basic.log.find(v.basicFirstReport), std::string::npos) << v.name;
    }
}

TEST_F(Modes, StandardInputIsReadTwiceWhenAutoFallsBack)
{
    const std::string input = work / "comment.dxf";
    // The first variant begins with a 999 comment that stops the basic reader, so auto has to give
    // the full reader the input again from its first byte.
    WriteWhole(input, kFallbacks[0].drawing);
    const std::string output = work / "stdin.QVO";
    ProgramSetup setup;
    setup.stdinFile = input;
    const ProgramRun run = RunDxf2Qvo({"--log", Log(), "-", output}, setup);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "6 crosshairs, global offset -10,27.5, job file " + output + "\n");
    EXPECT_TRUE(run.err.starts_with("dxf2qvo: standard input:")) << run.err;
}

TEST_F(Modes, APartialReadWritesNoJobUnlessAskedTo)
{
    // Cut inside the third crosshair's circle: two whole crosshairs before it.
    const std::size_t cut = kGrid.find("0\nCIRCLE\n", kGrid.find("0\nCIRCLE\n", kGrid.find("0\nCIRCLE\n") + 1) + 1);
    // If the circle were not found, cut + 12 would wrap round to 11 and the test would quietly run
    // on the first 11 characters of the grid.
    ASSERT_NE(cut, std::string::npos);
    const std::string input = work / "cut.dxf";
    // The searched text is 9 characters long, so adding 12 keeps the CIRCLE line and 3 characters
    // after it: the entity has begun but has no complete data.
    WriteWhole(input, kGrid.substr(0, cut + 12));
    const std::string output = work / "cut.QVO";
    for (const char* mode : {"--dxf=auto", "--dxf=basic", "--dxf=full"}) {
        const Result refused = Convert({mode}, input, output);
        EXPECT_EQ(refused.run.status, 3) << mode;
        EXPECT_FALSE(refused.jobWritten) << mode;
        EXPECT_EQ(refused.run.out, "") << mode;
        // The path stays out of the pattern (backslashes on Windows).
        const std::string last = refused.run.err.substr(refused.run.err.rfind("dxf2qvo: "));
        const std::string head = "dxf2qvo: " + input + ": reading stopped at drawing line ";
        ASSERT_TRUE(last.starts_with(head)) << mode << ": " << refused.run.err;
        // The reason in brackets is optional, which lets one pattern serve all three modes.
        const std::regex message(
            "[0-9]+, before the end of ENTITIES( \\(.*\\))?; "
            "no job file written \\(--keep-partial writes what was read\\)\n");
        EXPECT_TRUE(std::regex_match(last.substr(head.size()), message)) << mode << ": " << refused.run.err;

        const Result kept = Convert({mode, "--keep-partial"}, input, output);
        EXPECT_EQ(kept.run.status, 0) << mode << ": " << kept.run.err;
        EXPECT_TRUE(kept.jobWritten) << mode;
        // Blocks are numbered from 1, one for each crosshair, so a number 2 without a number 3
        // means that exactly the two whole crosshairs were written.
        EXPECT_NE(kept.job.find("Block_no=2\r\n"), std::string::npos) << mode;
        EXPECT_EQ(kept.job.find("Block_no=3\r\n"), std::string::npos) << mode;
        EXPECT_NE(kept.run.err.find("warning: reading stopped at drawing line"), std::string::npos) << mode;
    }
}

TEST_F(Modes, AFileThatIsNoDrawingAtAllExitsWith4)
{
    const std::string png = work / "photo.dxf";
    // The middle part is built with an explicit length of 8, because a plain literal would end at
    // its first zero byte. The carriage returns in these bytes matter for the last check of the
    // loop.
    WriteWhole(png, std::string("\x89PNG\r\n\x1a\n") + std::string("\0\0\0\rIHDR", 8) + std::string(13, '\x10'));
    const std::string empty = work / "empty.dxf";
    WriteWhole(empty, "");
    for (const std::string& input : {png, empty}) {
        for (const char* mode : {"--dxf=auto", "--dxf=basic", "--dxf=full"}) {
            const Result r = Convert({mode}, input, work / "photo.QVO");
            EXPECT_EQ(r.run.status, 4) << input << " " << mode << ": " << r.run.err;
            EXPECT_FALSE(r.jobWritten);
            EXPECT_NE(r.run.err.find("dxf2qvo: " + input + ": not a DXF drawing"), std::string::npos) << r.run.err;
            // Each report on a line of its own, the drawing's bytes made harmless.
            for (std::size_t at = 0; at < r.run.err.size(); at = r.run.err.find('\n', at) + 1)
                EXPECT_EQ(r.run.err.compare(at, 9, "dxf2qvo: "), 0) << r.run.err;
            // A carriage return copied from the file would send the terminal back to the start of
            // the line and let the rest overwrite the message.
            EXPECT_EQ(r.run.err.find('\r'), std::string::npos);
        }
    }
}

TEST_F(Modes, ReportsOnStandardErrorNameTheDrawingAndItsLine)
{
    const std::string input = work / "panel.dxf";
    WriteWhole(input, kFallbacks[1].drawing);
    const Result r = Convert({"--dxf=basic"}, input, work / "panel.QVO");
    // The log keeps its own form, the terminal names the drawing's line.
    const std::regex logged("WARNING in token\\.cpp line [0-9]+: Invalid group number 370\n(.|\n)*");
    EXPECT_TRUE(std::regex_match(r.log, logged)) << r.log;
    const std::size_t valueLine =
        std::count(kFallbacks[1].drawing.begin(),
                   kFallbacks[1].drawing.begin() + kFallbacks[1].drawing.find("370\n-1\n") + 7, '\n');
    // Position 0 means that this is the very first report; others may follow it.
    EXPECT_EQ(r.run.err.find("dxf2qvo: " + input + ":" + std::to_string(valueLine) + ": Invalid group number 370\n"),
              0u)
        << r.run.err;
}

TEST_F(Modes, OptionsOfTheFullReader)
{
    // Two crosshairs on MARKS, one on CROSS; --layer keeps the marks only.
    std::string drawing = kGrid;
    // Each pass moves one more entity, as the text already replaced no longer matches. A crosshair
    // is two lines and a circle, so 12 passes move 12 / 3 = 4 crosshairs and leave 2 of the 6 on
    // CROSS.
    for (int i = 0; i < 12; ++i)
        drawing = Replaced(drawing, "8\nCROSS\n", "8\nMARKS\n");
    const std::string input = work / "layers.dxf";
    WriteWhole(input, drawing);
    const std::string output = work / "layers.QVO";
    // The lower-case pattern has to match MARKS, so case is ignored; the next run shows the same
    // for a list separated by commas.
    const Result marks = Convert({"--layer", "m*"}, input, output);
    EXPECT_EQ(marks.run.status, 0) << marks.run.err;
    EXPECT_TRUE(marks.run.out.starts_with("4 crosshairs, ")) << marks.run.out;
    const Result both = Convert({"--layer=cross,MARKS"}, input, output);
    EXPECT_TRUE(both.run.out.starts_with("6 crosshairs, ")) << both.run.out;
    // No layer matches, which ends like a drawing without crosshairs: status 1.
    const Result none = Convert({"--layer=NOTES"}, input, output);
    EXPECT_EQ(none.run.status, 1);

    // --scale multiplies the drawing: the grid spans 40 x 10, centred on the table.
    for (const char* mode : {"--dxf=basic", "--dxf=full"}) {
        // The offsets fit a centre at 0,30. Scaled to 40 x 10 the grid starts at 0 - 20 = -20 and
        // 30 - 5 = 25; unscaled, at 20 x 5, it starts at -10 and 27.5, as in the tests above.
        const Result scaled = Convert({mode, "--scale", "2"}, kFixtures + "/grid_3x2.dxf", output);
        EXPECT_EQ(scaled.run.out, "6 crosshairs, global offset -20,25, job file " + output + "\n") << mode;
    }

    // The combination is refused as a usage error, status 2, and the layer option is not silently
    // ignored.
    const Result refused = Convert({"--dxf=basic", "--layer=A"}, input, output);
    EXPECT_EQ(refused.run.status, 2);
    EXPECT_NE(refused.run.err.find("--layer needs the full reader"), std::string::npos);
}

}  // namespace
