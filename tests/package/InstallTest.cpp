// What `cmake --install` puts into a prefix, and that it works from there:
// the converter, the desktop entry, the man pages, the completion.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/package/Shell.h"
#include "tests/support/WholeFile.h"

namespace {

// The reference copies of the README, licence, example drawing and golden job are read from this
// tree.
const std::string kSource = QVO1_SOURCE_DIR;

// The paths are relative to the prefix and sorted, because the result is compared element by
// element with that of FilesUnder.
std::vector<std::string> ExpectedFiles()
{
    std::vector<std::string> files = {
        "bin/dxf2qvo",
        "share/bash-completion/completions/dxf2qvo",
        "share/doc/qvo1/README.md",
        "share/doc/qvo1/copyright",
        "share/man/man1/dxf2qvo.1.gz",
    };
    if (QVO1_HAVE_GUI) {
        files.insert(files.end(), {"bin/qvo1", "lib/qvo1/qvo1-png.so", "share/applications/qvo1.desktop",
                                   "share/man/man1/qvo1.1.gz", "share/icons/hicolor/scalable/apps/qvo1.svg"});
        for (const char* size : {"16", "32", "48", "64", "128", "256"}) {
            files.push_back(std::string("share/icons/hicolor/") + size + "x" + size + "/apps/qvo1.png");
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The first line of a job holds its own path and so changes with the scratch folder. Cutting it
// lets the rest be compared: "Job..=/tmp/a\r\nX" gives "X". Text without a CR LF gives an empty
// string.
std::string AfterJobLine(const std::string& job)
{
    const std::size_t end = job.find("\r\n");
    return end == std::string::npos ? std::string() : job.substr(end + 2);
}

// One installation for all the tests of this file.
class Installed : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite. The outcome is kept in static
    // members so that SetUp can check it for each test.
    static void SetUpTestSuite()
    {
        prefix_ = new ScratchFolder;
        const ShellRun install =
            Shell(Quoted(QVO1_CMAKE) + " --install " + Quoted(QVO1_BUILD_DIR) + " --prefix " + Quoted(prefix_->path));
        installStatus_ = install.status;
        installOutput_ = install.output;
    }
    static void TearDownTestSuite()
    {
        // Deleting the ScratchFolder also removes the installed tree from the disk.
        delete prefix_;
        prefix_ = nullptr;
    }
    // A failed installation stops each test before its body and shows the output of the install
    // command.
    void SetUp() override { ASSERT_EQ(installStatus_, 0) << installOutput_; }

    // This dereferences prefix_, so it works between SetUpTestSuite and TearDownTestSuite. The
    // path comes back unquoted, fit for ReadWhole; a command line needs Quoted around it, as
    // Dxf2Qvo does.
    static std::string Prefix(const std::string& name) { return *prefix_ / name; }
    static std::string Dxf2Qvo() { return Quoted(Prefix("bin/dxf2qvo")); }

    static ScratchFolder* prefix_;
    static int installStatus_;
    static std::string installOutput_;
};

ScratchFolder* Installed::prefix_ = nullptr;
// It starts as a failure, so that the tests cannot pass unless an installation has set it to 0.
int Installed::installStatus_ = -1;
std::string Installed::installOutput_;

TEST_F(Installed, TreeHoldsWhatAMachineNeedsAndNothingElse)
{
    // Comparing the whole lists fails on an extra file as well as on a missing one.
    EXPECT_EQ(FilesUnder(prefix_->path), ExpectedFiles());
    EXPECT_EQ(ReadWhole(Prefix("share/doc/qvo1/README.md")), ReadWhole(kSource + "/README.md"));
    EXPECT_EQ(ReadWhole(Prefix("share/doc/qvo1/copyright")), ReadWhole(kSource + "/LICENSE"));
}

// The installed converter, run from the prefix in a folder of its own.
TEST_F(Installed, ConverterWritesTheGoldenJob)
{
    ScratchFolder work;
    const std::string output = work / "panel.QVO";
    // The converter is given the relative name panel.QVO after the cd, while the message and the
    // job line are expected to carry the full path.
    const ShellRun run = Shell("cd " + Quoted(work.path) + " && " + Dxf2Qvo() + " --log " + Quoted(work / "error.txt") +
                               " " + Quoted(kSource + "/examples/panel.dxf") + " panel.QVO");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "12 crosshairs; 1 circle without a crosshair, global offset -15,17.5, job file " + output + "\n");
    const std::string job = ReadWhole(output);
    // The job line names the output path without its .QVO extension.
    EXPECT_TRUE(job.starts_with("Job..=" + work / "panel" + "\r\n")) << job.substr(0, 60);
    EXPECT_EQ(AfterJobLine(job), AfterJobLine(ReadWhole(kSource + "/tests/fixtures/job/golden/panel.QVO")));

    const ShellRun version = Shell(Dxf2Qvo() + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.output.find(QVO1_VERSION), std::string::npos) << version.output;
    if (QVO1_HAVE_GUI) {
        const ShellRun qvo1 = Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + Quoted(Prefix("bin/qvo1")) + " --version");
        EXPECT_EQ(qvo1.status, 0) << qvo1.output;
        EXPECT_EQ(qvo1.output, "qvo1 " QVO1_VERSION "\n");
    }
}

// Rendered as `man` renders them, with its warnings on: no warning, every
// option of the installed converter's help documented.
TEST_F(Installed, ManPagesRenderAndListEveryOption)
{
    std::vector<std::string> pages = {"dxf2qvo"};
    if (QVO1_HAVE_GUI)
        pages.push_back("qvo1");
    std::string dxf2qvoText;
    for (const std::string& page : pages) {
        const std::string file = Prefix("share/man/man1/" + page + ".1.gz");
        const ShellRun warnings = Shell("LC_ALL=C MANWIDTH=100 man --warnings=w -l " + Quoted(file) + " >/dev/null");
        EXPECT_EQ(warnings.status, 0) << page;
        EXPECT_EQ(warnings.output, "") << page;
        // The fixed locale and width keep the layout the same on each machine, which the searches
        // by indent below depend on. col -b takes out the backspace overstriking, so that words
        // can be found as plain text.
        const ShellRun text = Shell("LC_ALL=C MANWIDTH=100 man -l " + Quoted(file) + " | col -b");
        ASSERT_EQ(text.status, 0) << text.output;
        EXPECT_NE(text.output.find("qvo1 " QVO1_VERSION), std::string::npos) << page;
        if (page == "dxf2qvo")
            dxf2qvoText = text.output;
    }
    const ShellRun help = Shell(Dxf2Qvo() + " --help");
    ASSERT_EQ(help.status, 0);
    const std::vector<std::string> options = OptionsIn(help.output);
    // Without this, a help text in which no options were recognised would let the loop below pass
    // with nothing to check.
    EXPECT_GT(options.size(), 15u);
    // The options that head an entry of OPTIONS (a tag line at indent 7).
    std::string tags;
    std::istringstream lines(dxf2qvoText);
    // Keeping just the tag lines means that an option merely mentioned in running text does not
    // count as documented.
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("       -"))
            tags += line + "\n";
    }
    const std::vector<std::string> documented = OptionsIn(tags);
    // The loop names each missing option in its own failure. The binary search relies on OptionsIn
    // returning sorted lists.
    for (const std::string& option : options)
        EXPECT_TRUE(std::binary_search(documented.begin(), documented.end(), option)) << option;
    // And nothing documented that the converter does not know.
    EXPECT_EQ(documented, options);
    // An exit status is looked for as a tag: the digit at indent 7 with at least six spaces after
    // it.
    for (const char* status : {"0", "1", "2", "3", "4", "5"})
        EXPECT_NE(dxf2qvoText.find("\n       " + std::string(status) + "      "), std::string::npos)
            << "exit status " << status;
}

// The completion as bash runs it: the options of the help, and the values
// of the options that have a fixed few.
TEST_F(Installed, CompletionOffersTheOptionsAndTheirValues)
{
    // The script loads the installed completion and defines ask, which fills in the COMP_
    // variables as bash would with the cursor on the last word. It then passes the command, the
    // current word and the previous one. For ask dxf2qvo --precision '' the count is 3, so
    // COMP_CWORD is 2, the current word is empty and the previous one is --precision. Sorting
    // makes the printed order predictable.
    const std::string complete =
        "source /usr/share/bash-completion/bash_completion; source " +
        Quoted(Prefix("share/bash-completion/completions/dxf2qvo")) +
        "; ask() { COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMP_LINE=\"$*\"; "
        "COMP_POINT=${#COMP_LINE}; COMPREPLY=(); _dxf2qvo dxf2qvo \"${COMP_WORDS[COMP_CWORD]}\" "
        "\"${COMP_WORDS[COMP_CWORD-1]}\" 2>/dev/null; printf '%s\\n' \"${COMPREPLY[@]}\" | sort; }; ";
    const ShellRun all = Shell("bash -c " + Quoted(complete + "ask dxf2qvo -"));
    ASSERT_EQ(all.status, 0) << all.output;
    std::string offered = all.output;
    std::replace(offered.begin(), offered.end(), '=', '\n');
    const std::vector<std::string> words = OptionsIn(offered);

    const ShellRun help = Shell(Dxf2Qvo() + " --help");
    EXPECT_EQ(words, OptionsIn(help.output));  // each option, and only those

    // The last word of a case is the one being completed; an empty one stands for a cursor after a
    // space. The expected lines are in the order sort gives them.
    const struct {
        std::vector<std::string> words;
        const char* offered;
    } cases[] = {
        {{"dxf2qvo", "--precision", ""}, "3\n4\n5\n6\n7\n8\n9\n"},
        {{"dxf2qvo", "--sequence", ""}, "X\nY\n"},
        {{"dxf2qvo", "--dxf", ""}, "auto\nbasic\nfull\n"},
        {{"dxf2qvo", "--report", ""}, "json\ntext\n"},
        {{"dxf2qvo", "--stri"}, "--strict\n"},
    };
    for (const auto& c : cases) {
        std::string line = "ask";
        // Quoting keeps an empty word as ''. Left bare it would vanish, and the option itself
        // would become the word to complete.
        for (const std::string& w : c.words)
            line += " " + Quoted(w);
        const ShellRun run = Shell("bash -c " + Quoted(complete + line));
        EXPECT_EQ(run.output, c.offered) << line;
    }
}

// The converter starts without the picture libraries (Qt would be most of
// a small drawing's time) and loads them, through the module beside it, only
// for a PNG preview; without the module it says what is missing and writes
// no job, as for any preview it cannot draw.
TEST_F(Installed, ConverterLoadsPictureLibrariesOnlyForPngPreviews)
{
    // NEEDED entries are the libraries the loader must bring in at start. Finding libc.so shows
    // that the listing is a real one, so the absence of Qt below means something.
    const ShellRun needed = Shell("readelf -d " + Dxf2Qvo() + " | grep NEEDED");
    ASSERT_EQ(needed.status, 0) << needed.output;
    EXPECT_NE(needed.output.find("libc.so"), std::string::npos) << needed.output;
    EXPECT_EQ(needed.output.find("Qt"), std::string::npos) << needed.output;
    // The skip comes after the checks above because those hold with or without Qt.
    if (!QVO1_HAVE_GUI)
        GTEST_SKIP() << "no Qt in this build: only SVG previews";

    ScratchFolder work;
    const std::string panel = Quoted(kSource + "/examples/panel.dxf");
    const std::string log = " --log " + Quoted(work / "error.txt");
    const ShellRun drawn = Shell("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen " + Dxf2Qvo() + log +
                                 " --preview " + Quoted(work / "p.png") + " " + panel + " " + Quoted(work / "p.QVO"));
    ASSERT_EQ(drawn.status, 0) << drawn.output;
    EXPECT_EQ(ReadWhole(work / "p.png").substr(0, 8), "\x89PNG\r\n\x1a\n");

    // The same program in a tree without the module.
    ASSERT_EQ(Shell("mkdir " + Quoted(work / "bin") + " && cp " + Dxf2Qvo() + " " + Quoted(work / "bin")).status, 0);
    // The copy sits in work/bin, and the message below expects it to look for the module in
    // work/lib/qvo1, so the search follows the program's own place and not the prefix.
    const ShellRun alone = Shell(Quoted(work / "bin/dxf2qvo") + log + " --preview " + Quoted(work / "q.png") + " " +
                                 panel + " " + Quoted(work / "q.QVO"));
    EXPECT_EQ(alone.status, 2) << alone.output;
    // The match stops after the module's path and a colon, leaving the reason that follows
    // unchecked.
    EXPECT_NE(alone.output.find("cannot draw preview '" + work / "q.png" + "': PNG pictures need the module '" +
                                work / "lib/qvo1/qvo1-png.so" + "': "),
              std::string::npos)
        << alone.output;
    EXPECT_NE(alone.output.find("; use a .svg preview"), std::string::npos) << alone.output;
    // test -e exits with 1 for a path that does not exist, so these two lines check that neither
    // the job nor the picture was written.
    EXPECT_EQ(Shell("test -e " + Quoted(work / "q.QVO")).status, 1);
    EXPECT_EQ(Shell("test -e " + Quoted(work / "q.png")).status, 1);
    // An SVG preview has to work in the same tree without the module, and the job is then written.
    const ShellRun svg = Shell(Quoted(work / "bin/dxf2qvo") + log + " --preview " + Quoted(work / "q.svg") + " " +
                               panel + " " + Quoted(work / "q.QVO"));
    EXPECT_EQ(svg.status, 0) << svg.output;
}

TEST_F(Installed, DesktopEntryIsValidAndOpensDrawings)
{
    if (!QVO1_HAVE_GUI)
        GTEST_SKIP() << "no desktop program in this build";
    const std::string entry = Prefix("share/applications/qvo1.desktop");
    // The output must be empty too, because the validator can print remarks and still exit with 0.
    const ShellRun valid = Shell("desktop-file-validate " + Quoted(entry));
    EXPECT_EQ(valid.status, 0) << valid.output;
    EXPECT_EQ(valid.output, "");
    const std::string text = ReadWhole(entry);
    // The newlines on both sides make these match whole lines. MimeType is searched without them,
    // so further types may follow the first.
    for (const char* line : {"\nExec=qvo1 %f\n", "\nIcon=qvo1\n", "\nType=Application\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_NE(text.find("MimeType=image/vnd.dxf;"), std::string::npos);
}

}  // namespace
