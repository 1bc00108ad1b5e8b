// Open DXF and Save qvo through the test host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ShellTestSupport.h"
#include "app/ResourceIds.h"
#include "dialogs/WarningDlg.h"
#include "dxf/ErrorLog.h"
#include "job/JobSettings.h"
#include "platform/Files.h"
#include "tests/support/Portable.h"

namespace {

// One drawing and the state expected after opening it.
struct OpenCase {
    const char* name;
    std::vector<Point> centres;
    int blocks;
    // Expected layout_ready: 1 in the cases with two or more crosshairs, 0 with one or none, which
    // are also the cases that warn.
    int ready;
    bool warning;
    double offsetX, offsetY;  // with the start table -20..20 by 0..60
};

class OpenDxfTest : public ShellTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenDxfTest, ImportsCentresAndRedraws)
{
    const OpenCase& c = GetParam();
    Start();
    const std::string path = temp.Write("drawing.dxf", DrawingText(c.centres));
    // Counted after Start, so that only the redraw caused by opening the drawing is measured.
    const int before = Redraws();
    Open(path);

    EXPECT_EQ(Doc().layout.GetCount(), c.blocks);
    EXPECT_EQ(Doc().layout_ready, c.ready);
    // The offset is the table's middle (0, 30) minus the middle of the drawing. The cases use
    // numbers a double holds exactly, so plain equality is enough.
    EXPECT_EQ(global_offset_x, c.offsetX);
    EXPECT_EQ(global_offset_y, c.offsetY);
    EXPECT_EQ(Redraws(), before + 1);
    // ASSERT leaves the test here on a mismatch, before Runs()[0] could be read from an empty
    // list.
    ASSERT_EQ(host.Runs().size(), c.warning ? 1u : 0u);
    if (c.warning) {
        EXPECT_EQ(host.Runs()[0].templateId, IDD_WARNING);
        EXPECT_EQ(host.Runs()[0].caption, "Error");
    }
    // The path starts at the first block and follows the list.
    if (c.blocks > 0) {
        EXPECT_EQ(Doc().layout.start_block, Doc().layout.first_block);
    }
}

// Grid spans 0..10 both ways, so its middle (5, 5) gives 0 - 5 = -5 and 30 - 5 = 25. A single
// crosshair is its own middle: (4, 6) gives -4 and 24.
INSTANTIATE_TEST_SUITE_P(Drawings, OpenDxfTest,
                         ::testing::Values(
                             // Extents x 2..8, y 1..5: the middle (5, 3) goes to the table's (0, 30).
                             OpenCase{"TwoCrosshairs", {{2, 1}, {8, 5}}, 2, 1, false, -5.0, 27.0},
                             OpenCase{"Grid", {{0, 0}, {0, 10}, {10, 0}, {10, 10}}, 4, 1, false, -5.0, 25.0},
                             OpenCase{"OneCrosshair", {{4, 6}}, 1, 0, true, -4.0, 24.0},
                             // No crosshair: empty extents, whose middle is (0, 0).
                             OpenCase{"NoCrosshair", {}, 0, 0, true, 0.0, 30.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A lone crosshair brings up the same warning as none at all, yet its block is kept: the count is
// 1 while layout_ready stays 0. Cancel is clicked to show that it does not undo the import.
TEST_F(ShellTest, OpenDxfWarningTextsAndButtons)
{
    Start();
    std::vector<std::string> seen;
    host.QueueDialog([&](TestDialog& d) {
        seen = {d.Caption(), d.Text(IDC_WARNING_TEXT), d.Text(IDC_WARNING_BUTTON1), d.Text(IDC_WARNING_BUTTON2)};
        d.Click(IDC_WARNING_BUTTON2);
    });
    Open(temp.Write("one.dxf", DrawingText({{1, 1}})));
    EXPECT_EQ(seen, (std::vector<std::string>{"Error", "This DXF file doesn't contain crosshairs.", "OK", "Cancel"}));
    // The answer is not used.
    EXPECT_EQ(Doc().layout_ready, 0);
    EXPECT_EQ(Doc().layout.GetCount(), 1);
}

// Cancel in the Open dialog changes nothing: not the blocks, not an offset
// typed by hand, not the picture.
TEST_F(ShellTest, OpenDxfCancelledChangesNothing)
{
    // Runs once with an empty job and once with a drawing open, since a cancelled dialog must
    // preserve either state.
    for (bool drawing : {false, true}) {
        Start();
        if (drawing)
            Open(temp.Write("two.dxf", DrawingText({{2, 1}, {8, 5}})));
        // Set after the drawing is opened, because opening centres it and would overwrite both
        // offsets.
        global_offset_x = 7.25;
        global_offset_y = -3.0;
        const int before = Redraws();
        const std::string message = Frame().MessageText();
        // An empty optional stands for a file dialog that was cancelled.
        host.QueueOpenFile(std::nullopt);
        Frame().OnCmdMsg(ID_FILE_OPEN_DXF);
        EXPECT_EQ(global_offset_x, 7.25);
        EXPECT_EQ(global_offset_y, -3.0);
        EXPECT_EQ(Redraws(), before);
        EXPECT_EQ(Doc().layout.GetCount(), drawing ? 2 : 0);
        EXPECT_EQ(Doc().layout_ready, drawing ? 1 : 0);
        EXPECT_EQ(Frame().MessageText(), message);
        EXPECT_TRUE(host.Runs().empty());
        EXPECT_TRUE(host.MessageBoxes().empty());
        // The next pass calls Start again, so the application is shut down and destroyed first.
        // The job settings are globals that outlive it and need their own reset.
        app->ExitInstance();
        app.reset();
        ResetJobSettings();
    }
}

TEST_F(ShellTest, OpenDxfReplacesTheBlocksOfTheLastDrawing)
{
    Start();
    Open(temp.Write("a.dxf", DrawingText({{0, 0}, {0, 10}, {10, 0}})));
    Open(temp.Write("b.dxf", DrawingText({{2, 1}, {8, 5}})));
    EXPECT_EQ(Doc().layout.GetCount(), 2);
    // Centred on the second drawing alone.
    EXPECT_EQ(global_offset_x, -5.0);
    // This is the value that tells the two outcomes apart. Had the first drawing's blocks still
    // counted, the extents would be 0..10 both ways, giving -5 again for x but 25 for y.
    EXPECT_EQ(global_offset_y, 27.0);
}

TEST_F(ShellTest, OpenDxfFileDialogStartsInTheJobFolderWithTheDxfFilter)
{
    const char* oldHome = std::getenv("HOME");
    // Copied, because the text getenv returns may not survive the change of HOME below. Whether
    // HOME was set at all is still known from oldHome being null or not.
    const std::string saved = oldHome ? oldHome : "";
    SetEnvironment("HOME", temp.Path().string().c_str());
    Start();
    host.QueueOpenFile(std::nullopt);
    Frame().OnCmdMsg(ID_FILE_OPEN_DXF);
    // Created only between the two dialogs: the first must start in the home folder while QVOJOB
    // does not exist, the second in QVOJOB once it does.
    std::filesystem::create_directory(temp.Path() / "QVOJOB");
    host.QueueSaveFile(std::nullopt);
    Frame().OnCmdMsg(ID_FILE_SAVE_QVO);
    // HOME is put back before the first ASSERT, which could leave the test early and pass the
    // temporary folder on to later tests.
    SetEnvironment("HOME", oldHome != nullptr ? saved.c_str() : nullptr);

    ASSERT_EQ(host.OpenRequests().size(), 1u);
    EXPECT_EQ(host.OpenRequests()[0].initialDir, temp.Path().string());
    EXPECT_EQ(host.OpenRequests()[0].filterName, "DXF Files (*.DXF)");
    EXPECT_EQ(host.OpenRequests()[0].extension, ".DXF");
    ASSERT_EQ(host.SaveRequests().size(), 1u);
    EXPECT_EQ(host.SaveRequests()[0].initialDir, (temp.Path() / "QVOJOB").string());
    EXPECT_EQ(host.SaveRequests()[0].filterName, "QVO Files (*.QVO)");
    EXPECT_EQ(host.SaveRequests()[0].extension, ".QVO");
}

// The second drawing checks the singular wording, and that the message of the first is replaced.
TEST_F(ShellTest, OpenDxfStatusSaysHowManyCrosshairs)
{
    Start();
    const std::string two = temp.Write("two.dxf", DrawingText({{2, 1}, {8, 5}}));
    Open(two);
    EXPECT_EQ(Frame().MessageText(), "2 crosshairs found in " + two + ".");
    const std::string one = temp.Write("one.dxf", DrawingText({{2, 1}}));
    Open(one);
    EXPECT_EQ(Frame().MessageText(), "1 crosshair found in " + one + ".");
}

// Follows the status texts through three drawings: one that needs the full reader, one that also
// gives its units, and one that ends too early. The short pane and the long message are checked
// separately, as only the message carries the whole path.
TEST_F(ShellTest, OpenDxfStatusSaysWhereReadingStopped)
{
    Start();
    // An entity the basic reader does not know: the full reader reads the
    // drawing whole, and the status says so.
    const std::string text =
        DrawingText({{2, 1}, {8, 5}}, "0\nPOLYLINE\n8\n0\n0\nSEQEND\n" + CrosshairEntities({{20, 20}}));
    const std::string path = temp.Write("stops.dxf", text);
    Open(path);
    EXPECT_EQ(Doc().layout.GetCount(), 3);
    EXPECT_EQ(Frame().MessageText(), "3 crosshairs found in " + path + ". Read by the full reader; units: not given.");
    EXPECT_EQ(Frame().StatusBar().PaneText(1), "3 crosshairs | full reader | stops.dxf");
    // The units of a drawing that gives them (a comment first: the full reader reads it).
    const std::string rest = DrawingText({{2, 1}, {8, 5}});
    // A HEADER section with $INSUNITS 4 (millimetres) is put in front of the generated drawing,
    // whose own text is taken from its TABLES section on, so that the file has a single header.
    const std::string mm =
        temp.Write("mm.dxf", "999\nmade by hand\n0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n" +
                                 rest.substr(rest.find("0\nSECTION\n2\nTABLES")));
    Open(mm);
    EXPECT_EQ(Frame().StatusBar().PaneText(1), "2 crosshairs | full reader | units: mm | mm.dxf");

    // A drawing cut inside its third crosshair stops both readers.
    const std::string cut = text.substr(0, text.rfind("0\nCIRCLE\n") + 12);
    // The text ends 12 characters after the start of the last CIRCLE. The group code and name take
    // 9 of them, so the entity has begun but has no complete data.
    const std::string cutPath = temp.Write("cut.dxf", cut);
    Open(cutPath);
    // The crosshairs read before the cut are kept.
    EXPECT_EQ(Doc().layout.GetCount(), 2);
    // The message is compared by its beginning and its end, which leaves the line number between
    // them open.
    const std::string message = Frame().MessageText();
    EXPECT_TRUE(message.starts_with("2 crosshairs found in " + cutPath +
                                    ". Read by the full reader; units: not given. Reading stopped at drawing line "))
        << message;
    EXPECT_TRUE(
        message.ends_with(", before the end of the ENTITIES section; see the error log " + ErrorLogPath() + "."))
        << message;
    EXPECT_TRUE(host.Runs().empty());  // no box per report
}

// A file that cannot be opened or holds no drawing: one box naming the file
// and the reason, and the job (blocks, offset, title, changes) as it was.
struct FailedOpenCase {
    const char* name;
    const char* file;      // "" for none: the name is not created
    const char* contents;  // nullptr: a folder of that name
    // Goes into the message box between the path and the closing sentence; the full stop is added
    // by the test.
    const char* reason;
};

class FailedOpenTest : public ShellTest, public ::testing::WithParamInterface<FailedOpenCase> {};

TEST_P(FailedOpenTest, KeepsTheJobAndSaysWhy)
{
    const FailedOpenCase& c = GetParam();
    Start();
    Open(temp.Write("two.dxf", DrawingText({{2, 1}, {8, 5}})));
    global_offset_x = 1.5;  // typed by hand: an unsaved change
    // Assigning the global does not mark the document by itself; the flag is what puts the star
    // into the title checked below.
    Doc().SetModifiedFlag();
    const std::filesystem::path path = temp.Path() / c.file;
    // Null contents make a folder. Missing and Empty both have "" as contents, so the case's name
    // decides which of them gets a file.
    if (!c.contents)
        std::filesystem::create_directory(path);
    else if (*c.contents || std::string(c.name) == "Empty")
        temp.Write(c.file, c.contents);
    const int before = Redraws();
    Open(path.string());

    EXPECT_EQ(Doc().layout.GetCount(), 2);
    EXPECT_EQ(Doc().layout_ready, 1);
    EXPECT_EQ(global_offset_x, 1.5);
    EXPECT_EQ(Frame().TitleText(), "two.dxf* - qvo1");
    EXPECT_EQ(Redraws(), before);
    EXPECT_TRUE(host.SaveChangesQuestions().empty()) << "nothing to replace the job with: no question";
    EXPECT_TRUE(host.Runs().empty());
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].text,
              "Cannot open " + path.string() + ":\n" + c.reason + ".\n\nThe job is unchanged.");
    EXPECT_EQ(Frame().MessageText(), "Cannot open " + path.string());
}

// Text holds a SECTION pair, but after a line that is no group code: the words of a DXF somewhere
// in a file do not make it a drawing.
INSTANTIATE_TEST_SUITE_P(
    Files, FailedOpenTest,
    ::testing::Values(FailedOpenCase{"Missing", "missing.dxf", "", "No such file or directory"},
                      FailedOpenCase{"Folder", "folder.dxf", nullptr, "it is a folder, not a drawing"},
                      FailedOpenCase{"PictureRenamed", "picture.dxf", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR",
                                     "it holds no DXF drawing"},
                      FailedOpenCase{"Text", "notes.dxf", "Shopping list\n0\nSECTION\n", "it holds no DXF drawing"},
                      FailedOpenCase{"Empty", "empty.dxf", "", "the file is empty"}),
    [](const auto& info) { return std::string(info.param.name); });

// A report of level 1 opens a box and one of level 0 does not. Only one dialog is queued and the
// count of runs stays at one throughout.
TEST_F(ShellTest, ErrorReportsShowTheErrorBoxWhileTheWindowExists)
{
    Start();
    std::vector<std::string> seen;
    host.QueueDialog([&](TestDialog& d) {
        seen = {d.Caption(), d.Text(IDC_WARNING_BUTTON1), d.Text(IDC_WARNING_BUTTON2)};
        EXPECT_EQ(d.Text(IDC_WARNING_TEXT).find("ERROR in "), 0u);
        d.Click(IDC_WARNING_BUTTON1);
    });
    LOG_PROBLEM(1, "test error");
    LOG_PROBLEM(0, "a warning shows nothing");
    EXPECT_EQ(seen, (std::vector<std::string>{"ERROR", "Great", "Tragic"}));
    EXPECT_EQ(host.Runs().size(), 1u);
    app->ExitInstance();
    app.reset();
    // The host outlives the application, so its count can still show that a report made without a
    // window opened nothing.
    LOG_PROBLEM(1, "no window, no box");
    EXPECT_EQ(host.Runs().size(), 1u);
}

// ---- Save

struct SaveCase {
    const char* name;
    const char* file;
    // Expected in the file's first line, with the folder in front: PANEL.QVO is saved with
    // "Job..=", the folder and PANEL.
    const char* jobName;  // the path without its extension
};

class SaveTest : public ShellTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveTest, WritesTheJobUnderTheNameAsTyped)
{
    const SaveCase& c = GetParam();
    Start();
    Open(temp.Write("two.dxf", DrawingText({{2, 1}, {8, 5}})));
    const std::filesystem::path target = temp.Path() / c.file;
    host.QueueSaveFile(target.string());
    const int before = Redraws();
    Frame().OnCmdMsg(ID_FILE_SAVE_QVO);
    const std::string job = ReadFile(target);
    const std::string jobLine = "Job..=" + (temp.Path() / c.jobName).string() + "\r\n";
    EXPECT_EQ(job.substr(0, jobLine.size()), jobLine);
    EXPECT_NE(job.find("Block_no="), std::string::npos);
    // Nothing else appears beside it: no extension added, no temporary left.
    std::vector<std::string> names;
    // A directory is listed in no particular order, so both lists are sorted before they are
    // compared.
    for (const auto& e : std::filesystem::directory_iterator(temp.Path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected{c.file, "two.dxf"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(Redraws(), before);
    EXPECT_TRUE(host.MessageBoxes().empty());
}

// panel.job shows that any extension is dropped from the job's name, while the file itself keeps
// the name as typed.
INSTANTIATE_TEST_SUITE_P(Names, SaveTest,
                         ::testing::Values(SaveCase{"WithExtension", "PANEL.QVO", "PANEL"},
                                           SaveCase{"LowerCase", "panel.qvo", "panel"},
                                           SaveCase{"OtherExtension", "panel.job", "panel"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, SaveReplacesAnExistingFileWithoutAsking)
{
    Start();
    Open(temp.Write("one.dxf", DrawingText({{2, 1}})));
    // The old file is made before the save, and the check for its contents shows that it was
    // replaced rather than appended to.
    const std::string target = temp.Write("JOB.QVO", "old contents");
    host.QueueSaveFile(target);
    Frame().OnCmdMsg(ID_FILE_SAVE_QVO);
    const std::string job = ReadFile(target);
    EXPECT_EQ(job.find("old contents"), std::string::npos);
    // One crosshair: no layout shown, but the block is saved.
    EXPECT_NE(job.find("Block_no="), std::string::npos);
    EXPECT_TRUE(host.MessageBoxes().empty());
}

TEST_F(ShellTest, SaveFailureShowsABoxNamingTheFile)
{
    Start();
    Open(temp.Write("two.dxf", DrawingText({{2, 1}, {8, 5}})));
    // The parent folder does not exist, so the file cannot be created, whatever rights the test
    // runs with.
    const std::string target = (temp.Path() / "no-such-folder" / "JOB.QVO").string();
    host.QueueSaveFile(target);
    Frame().OnCmdMsg(ID_FILE_SAVE_QVO);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].caption, "qvo1");
    EXPECT_NE(host.MessageBoxes()[0].text.find(target), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(ShellTest, SaveCancelledDoesNothing)
{
    Start();
    host.QueueSaveFile(std::nullopt);
    // Taken after Start, which may draw the window itself.
    const int before = Redraws();
    Frame().OnCmdMsg(ID_FILE_SAVE_QVO);
    EXPECT_EQ(Redraws(), before);
    EXPECT_TRUE(host.MessageBoxes().empty());
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()) || !std::filesystem::exists(temp.Path() / "JOB.QVO"));
}

}  // namespace

// Names beyond ASCII (UTF-8 inside the program) reach the file system whole:
// Windows would read a plain std::string path in its ANSI code page.
TEST_F(ShellTest, OpenAndSaveInAFolderNamedBeyondAscii)
{
    Start();
    // The literal is split because a hex escape takes every hex digit that follows: the f of
    // "fung" would otherwise become part of \xbc.
    const std::string folderName =
        "Pr\xc3\xbc"
        "fung \xe8\xa9\xa6\xe9\xa8\x93";  // Prüfung 試験
    const std::filesystem::path folder = temp.Path() / PathOfText(folderName);
    std::filesystem::create_directory(folder);
    // No split is needed here, as g is no hex digit and ends the escape.
    const std::filesystem::path drawing = folder / PathOfText("Tr\xc3\xa4ger.dxf");
    // The stream is a temporary, closed and flushed at the end of this statement, so the drawing
    // is complete before it is opened.
    std::ofstream(drawing, std::ios::binary) << DrawingText({{2, 1}, {8, 5}});

    Open(TextOfPath(drawing));
    EXPECT_EQ(Doc().layout.GetCount(), 2);
    EXPECT_TRUE(host.MessageBoxes().empty());
    EXPECT_EQ(Doc().GetTitle(), "Tr\xc3\xa4ger.dxf");

    // The save proposes the drawing's own folder and name, and writes there.
    const std::filesystem::path job = folder / PathOfText("Tr\xc3\xa4ger.QVO");
    host.QueueSaveFile(TextOfPath(job));
    Frame().OnCmdMsg(ID_FILE_SAVE_QVO);
    ASSERT_EQ(host.SaveRequests().size(), 1u);
    EXPECT_EQ(host.SaveRequests()[0].initialDir, TextOfPath(folder));
    EXPECT_EQ(host.SaveRequests()[0].initialName, "Tr\xc3\xa4ger.QVO");
    // Read back through the path object itself, so the check does not depend on a conversion of
    // the name to plain text.
    std::ifstream in(job, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Block_no="), std::string::npos);
    EXPECT_TRUE(host.MessageBoxes().empty());
}
