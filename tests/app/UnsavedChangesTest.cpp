// The modified flag, "Save changes to the job?" before the job is replaced
// or the window closes, the save in path order and one box per import.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "ShellTestSupport.h"
#include "app/ResourceIds.h"
#include "dialogs/GlobalOffsetDlg.h"
#include "dialogs/NodeOptionDlg.h"
#include "dialogs/NodeParamDlg.h"
#include "dialogs/TableSizeDlg.h"
#include "dialogs/WarningDlg.h"
#include "dialogs/ZoomDlg.h"
#include "display/CanvasStack.h"
#include "display/Qvo1View.h"
#include "dxf/ErrorLog.h"
#include "framework/RecordingDC.h"
#include "job/JobSettings.h"
#include "platform/Files.h"
#include "tests/support/Portable.h"
#include "tests/support/WholeFile.h"

namespace {

class UnsavedTest : public ShellTest {
protected:
    // A 3-crosshair job from grid.dxf, unchanged, painted on 800 x 600.
    void StartWithJob()
    {
        Start();
        drawing = temp.Write("grid.dxf", DrawingText({{0, 0}, {0, 10}, {10, 0}}));
        Open(drawing);
        ASSERT_FALSE(Doc().IsModified());
        // At reads the transform of the top canvas, and SetUp cleared the stack, so a paint has to
        // fill it before a test can click on a block.
        Paint();
    }
    void Paint()
    {
        RecordingDC dc(800, 600);
        View().OnDraw(&dc);
    }
    CPoint At(const ImageBlock* b)
    {
        const Point d = theCanvasStack.Top()->transform.Apply(b->center.x, b->center.y);
        // The cast cuts off the fraction, so the click lands within a pixel of the block's centre.
        return CPoint{static_cast<int>(d.x), static_cast<int>(d.y)};
    }
    ImageBlock* Block(int i)
    {
        // Walks the list i steps from the first block, in list order and not path order. There is
        // no check for the end, so i must be below the number of crosshairs.
        ImageBlock* b = Doc().layout.first_block;
        while (i-- > 0)
            b = b->list_next;
        return b;
    }
    std::string drawing;
};

// Every edit of the job sets the flag; what leaves the job as it was does not.
class ModifiedFlagTest;
struct EditCase {
    const char* name;
    bool changes;
    // The actions take the fixture, and the fixture takes EditCase as its parameter type; the
    // forward declaration above lets each name the other.
    std::function<void(ModifiedFlagTest&)> act;
};

// The actions are lambdas outside the class, so the protected members they use are made public
// here.
class ModifiedFlagTest : public UnsavedTest, public ::testing::WithParamInterface<EditCase> {
public:
    using UnsavedTest::At;
    using UnsavedTest::Block;
    using UnsavedTest::Frame;
    using UnsavedTest::View;
    TestUiHost& Host() { return host; }
};

TEST_P(ModifiedFlagTest, SetByEditsOnly)
{
    StartWithJob();
    GetParam().act(*this);
    EXPECT_EQ(Doc().IsModified(), GetParam().changes);
    EXPECT_EQ(Frame().TitleText(), GetParam().changes ? "grid.dxf* - qvo1" : "grid.dxf - qvo1");
}

// A plain click on a block opens its dialog and returns once it is closed, so the script must be
// queued before the click.
void EditBlock(ModifiedFlagTest& t, const std::function<void(TestDialog&)>& script)
{
    t.Host().QueueDialog(script);
    t.View().OnLButtonDown(0, t.At(t.Block(1)));
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ModifiedFlagTest,
    ::testing::Values(EditCase{"ExposureTime", true,
                               [](ModifiedFlagTest& t) {
                                   EditBlock(t, [](TestDialog& d) {
                                       d.Type(IDC_EXPOSURE_TIME, "4");
                                       d.Click(IDOK);
                                   });
                               }},
                      EditCase{"PlateCode", true,
                               [](ModifiedFlagTest& t) {
                                   // Two dialogs, one inside the other: the first script's click
                                   // on the steps button opens the second dialog, whose script
                                   // runs to its OK before the first script goes on. The queue
                                   // therefore holds them in the order they open.
                                   t.Host().QueueDialog([](TestDialog& d) {
                                       d.Click(IDC_EDIT_IMAGE_STEPS);
                                       d.Click(IDOK);
                                   });
                                   t.Host().QueueDialog([](TestDialog& d) {
                                       d.Click(IDC_PAUSE);
                                       d.Click(IDOK);
                                   });
                                   t.View().OnLButtonDown(0, t.At(t.Block(1)));
                               }},
                      EditCase{"BlockAcceptedUnchanged", false,
                               [](ModifiedFlagTest& t) { EditBlock(t, [](TestDialog& d) { d.Click(IDOK); }); }},
                      EditCase{"BlockCancelled", false,
                               [](ModifiedFlagTest& t) {
                                   // The same typing as in ExposureTime, ended by Cancel, so the 4
                                   // must not reach the block.
                                   EditBlock(t, [](TestDialog& d) {
                                       d.Type(IDC_EXPOSURE_TIME, "4");
                                       d.Click(IDCANCEL);
                                   });
                               }},
                      EditCase{"Link", true,
                               [](ModifiedFlagTest& t) {
                                   // The first shift-click marks block 2, the second leads the
                                   // path from it to block 1. MarkOnly below does the first half
                                   // alone, which changes nothing in the job.
                                   t.View().OnLButtonDown(MK_SHIFT, t.At(t.Block(2)));
                                   t.View().OnLButtonDown(MK_SHIFT, t.At(t.Block(1)));
                               }},
                      EditCase{"MarkOnly", false,
                               [](ModifiedFlagTest& t) { t.View().OnLButtonDown(MK_SHIFT, t.At(t.Block(2))); }},
                      EditCase{"StartBlock", true,
                               [](ModifiedFlagTest& t) {
                                   // With this flag set, a plain click picks the start block
                                   // instead of opening the block's dialog, so no script is
                                   // queued.
                                   start_point_pick = true;
                                   t.View().OnLButtonDown(0, t.At(t.Block(2)));
                               }},
                      EditCase{"StartBlockAlreadyTheStart", false,
                               [](ModifiedFlagTest& t) {
                                   // After the import the path starts at block 0, so picking it
                                   // again leaves the job as it was.
                                   start_point_pick = true;
                                   t.View().OnLButtonDown(0, t.At(t.Block(0)));
                               }},
                      EditCase{"GlobalOffset", true,
                               [](ModifiedFlagTest& t) {
                                   t.Host().QueueDialog([](TestDialog& d) {
                                       d.Type(IDC_HORIZONTAL_OFFSET, "3");
                                       d.Click(IDOK);
                                   });
                                   t.Frame().OnCmdMsg(ID_EDIT_GLOBAL_OFFSET);
                               }},
                      EditCase{"CentreWhereItIs", false,
                               [](ModifiedFlagTest& t) {
                                   // The import has already centred the drawing on the table, so
                                   // centring gives the offsets the job has and the flag stays
                                   // clear.
                                   t.Host().QueueDialog([](TestDialog& d) { d.Click(IDC_CENTER_ON_TABLE); });
                                   t.Frame().OnCmdMsg(ID_EDIT_GLOBAL_OFFSET);
                               }},
                      EditCase{"TableSize", true,
                               [](ModifiedFlagTest& t) {
                                   t.Host().QueueDialog([](TestDialog& d) {
                                       d.Type(IDC_TABLE_MIN_X, "-30");
                                       d.Click(IDOK);
                                   });
                                   t.Frame().OnCmdMsg(ID_EDIT_TABLE_SIZE);
                               }},
                      EditCase{"ZoomIsNotTheJob", false,
                               [](ModifiedFlagTest& t) {
                                   // Scale and wheel change the view alone, so both ways of
                                   // zooming are tried and neither may mark the job as changed.
                                   t.Host().QueueDialog([](TestDialog& d) {
                                       d.Type(IDC_SCALE_FACTOR, "3");
                                       d.Click(IDOK);
                                   });
                                   t.Frame().OnCmdMsg(ID_SET_ZOOM);
                                   t.View().OnMouseWheel(0, WHEEL_DELTA, CPoint{100, 100});
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the question

struct AnswerCase {
    const char* name;
    SaveChangesAnswer answer;
    bool saveDialogAnswered;  // with Save: the file dialog gives a name (else it is cancelled)
    bool proceeds;            // the new drawing replaces the job / the window closes
    bool saved;
};

// Save with the file dialog cancelled must stop the action just as Cancel does, since going on
// would lose the changes without a file.
const AnswerCase kAnswers[] = {
    {"Save", SaveChangesAnswer::Save, true, true, true},
    {"SaveThenCancelTheFileDialog", SaveChangesAnswer::Save, false, false, false},
    {"Discard", SaveChangesAnswer::Discard, false, true, false},
    {"Cancel", SaveChangesAnswer::Cancel, false, false, false},
};

// The three ways of replacing or closing the job, each with every answer.
enum class Way { OpenDxf, RecentFile, Exit };
struct WayCase {
    Way way;
    AnswerCase answer;
};

class QuestionTest : public UnsavedTest, public ::testing::WithParamInterface<WayCase> {};

TEST_P(QuestionTest, AnswersDecide)
{
    const WayCase& c = GetParam();
    StartWithJob();
    // Set directly and not through the dialog, so the flag has to be set by hand next. The 9 is
    // what the saved file is searched for.
    Block(1)->exp_time = 9;
    Doc().SetModifiedFlag();
    const std::string other = temp.Write("other.dxf", DrawingText({{1, 1}, {5, 5}}));
    const std::string job = (temp.Path() / "grid.QVO").string();
    host.QueueSaveChanges(c.answer.answer);
    // Queued for every answer but of use with Save alone; nullopt cancels the file dialog.
    host.QueueSaveFile(c.answer.saveDialogAnswered ? std::optional<std::string>(job) : std::nullopt);

    switch (c.way) {
    case Way::OpenDxf:
        Open(other);
        break;
    case Way::RecentFile:
        // Add puts the other drawing in front of grid.dxf, so the first recent-file command is the
        // one that opens it.
        app->RecentFileList()->Add(other);
        ASSERT_TRUE(Frame().OnCmdMsg(ID_FILE_MRU_FIRST));
        break;
    case Way::Exit:
        // True says that the command was handled, also when the answer keeps the window open;
        // whether it closed is checked through IsClosed.
        ASSERT_TRUE(Frame().OnCmdMsg(ID_APP_EXIT));
        break;
    }

    ASSERT_EQ(host.SaveChangesQuestions().size(), 1u);
    EXPECT_EQ(host.SaveChangesQuestions()[0].caption, "qvo1");
    EXPECT_EQ(host.SaveChangesQuestions()[0].text, "Save changes to the job?");
    EXPECT_EQ(std::filesystem::exists(job), c.answer.saved);
    if (c.answer.saved) {
        EXPECT_NE(ReadFile(job).find("exp_time=9"), std::string::npos);
    }
    if (c.way == Way::Exit) {
        EXPECT_EQ(Frame().IsClosed(), c.answer.proceeds);
    } else {
        // The counts tell the drawings apart, two crosshairs in other.dxf and three in grid.dxf.
        // When the action is stopped, the old job must stay with its star and its modified flag.
        EXPECT_EQ(Doc().layout.GetCount(), c.answer.proceeds ? 2 : 3);
        EXPECT_EQ(Frame().TitleText(), c.answer.proceeds ? "other.dxf - qvo1" : "grid.dxf* - qvo1");
        EXPECT_EQ(Doc().IsModified(), !c.answer.proceeds);
    }
}

std::vector<WayCase> AllWays()
{
    std::vector<WayCase> v;
    for (Way w : {Way::OpenDxf, Way::RecentFile, Way::Exit})
        for (const AnswerCase& a : kAnswers)
            v.push_back({w, a});
    return v;
}

std::string WayName(const ::testing::TestParamInfo<WayCase>& info)
{
    // Indexed by the value of Way, so the order must follow the enum; Exit with Discard gives the
    // name ExitDiscard.
    static const char* const kWays[] = {"OpenDxf", "RecentFile", "Exit"};
    return std::string(kWays[static_cast<int>(info.param.way)]) + info.param.answer.name;
}

INSTANTIATE_TEST_SUITE_P(Answers, QuestionTest, ::testing::ValuesIn(AllWays()), WayName);

TEST_F(UnsavedTest, NoQuestionWithoutChanges)
{
    StartWithJob();
    Open(temp.Write("other.dxf", DrawingText({{1, 1}, {5, 5}})));
    EXPECT_TRUE(Frame().OnCmdMsg(ID_APP_EXIT));
    EXPECT_TRUE(Frame().IsClosed());
    EXPECT_TRUE(host.SaveChangesQuestions().empty());
}

TEST_F(UnsavedTest, ARecentFileThatIsGoneLeavesTheListAndTheJob)
{
    StartWithJob();
    const std::string gone = (temp.Path() / "gone.dxf").string();
    // The file was never written. Add puts it first, so the command tries it, fails, and takes the
    // entry off again, leaving the loaded drawing as the sole entry.
    app->RecentFileList()->Add(gone);
    ASSERT_TRUE(Frame().OnCmdMsg(ID_FILE_MRU_FIRST));
    EXPECT_EQ(app->RecentFileList()->Entries(), (std::vector<std::string>{drawing}));
    EXPECT_EQ(Doc().layout.GetCount(), 3);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    // rfind from position 0 tests for a prefix; the reason after the colon may differ between
    // systems and isn't compared.
    EXPECT_EQ(host.MessageBoxes()[0].text.rfind("Cannot open " + gone + ":", 0), 0u);
}

// ---- save in path order

TEST_F(UnsavedTest, PathOrderSaveFollowsTheDrawnPath)
{
    Start();
    // Four crosshairs imported in the order (0,0) (0,10) (10,10) (10,0).
    Open(temp.Write("four.dxf", DrawingText({{0, 0}, {0, 10}, {10, 0}, {10, 10}})));
    Paint();
    // Pointers are taken once in list order, which linking doesn't alter, so b[i] stays the same
    // block while the path changes.
    ImageBlock* b[4] = {Block(0), Block(1), Block(2), Block(3)};
    // Marks the third block in the saved text; the order checks at the end look for this 7 against
    // the 1 of the others.
    b[2]->exp_time = 7;
    // The path: start at the third block (which cuts it from the second),
    // then the first, which still leads to the second; the fourth is off it.
    start_point_pick = true;
    View().OnLButtonDown(0, At(b[2]));
    View().OnLButtonDown(MK_SHIFT, At(b[2]));
    View().OnLButtonDown(MK_SHIFT, At(b[0]));
    ASSERT_EQ(Doc().layout.start_block, b[2]);
    ASSERT_EQ(b[2]->path_next, b[0]);

    const std::string path = (temp.Path() / "PATH").string();
    host.QueueSaveFile(path);
    ASSERT_TRUE(Frame().OnCmdMsg(ID_FILE_SAVE_QVO_PATH));
    std::string got = ReadFile(path + ".QVO");
    ASSERT_FALSE(got.empty());
    // The job name is the temporary folder's; the golden one says JOB.
    got = "Job..=JOB" + got.substr(got.find("\r\n"));
    const std::filesystem::path golden = std::filesystem::path(QVO1_FIXTURES) / "app" / "path_order.QVO";
    const std::string expected = ReadWhole(golden.string());
    // On a difference the whole job goes to a file for comparison. ADD_FAILURE doesn't stop the
    // test, so the checks below still run.
    if (got != expected) {
        const std::filesystem::path out = std::filesystem::path(QVO1_GOLDEN_OUT) / "path_order.QVO.out";
        std::filesystem::create_directories(out.parent_path());
        std::ofstream(out, std::ios::binary) << got;
        ADD_FAILURE() << "job differs from " << golden << "; got written to " << out;
    }
    // The path is b[2], b[0], b[1]; b[3] is the one block off it, written last.
    EXPECT_EQ(Frame().MessageText(),
              "Saved " + path + ".QVO in path order; 1 block off the path follows it in list order");
    EXPECT_FALSE(Doc().IsModified());

    // Save qvo keeps the list order.
    host.QueueSaveFile((temp.Path() / "LIST.QVO").string());
    ASSERT_TRUE(Frame().OnCmdMsg(ID_FILE_SAVE_QVO));
    const std::string list = ReadFile(temp.Path() / "LIST.QVO");
    // In list order the first 1 belongs to b[0], ahead of the 7 of b[2]; in path order b[2] is
    // written first, so the 7 leads.
    EXPECT_LT(list.find("exp_time=1"), list.find("exp_time=7"));
    EXPECT_GT(got.find("exp_time=1"), got.find("exp_time=7"));
}

TEST_F(UnsavedTest, SaveProposesTheDrawingNameAndAddsTheExtension)
{
    StartWithJob();
    host.QueueSaveFile((temp.Path() / "job1").string());
    Frame().OnCmdMsg(ID_FILE_SAVE_QVO);
    ASSERT_EQ(host.SaveRequests().size(), 1u);
    EXPECT_EQ(host.SaveRequests()[0].initialDir, temp.Path().string());
    EXPECT_EQ(host.SaveRequests()[0].initialName, "grid.QVO");
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "job1.QVO"));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "job1"));
    // The next dialogs open where the last file went.
    std::filesystem::create_directory(temp.Path() / "jobs");
    host.QueueSaveFile((temp.Path() / "jobs" / "a.QVO").string());
    Frame().OnCmdMsg(ID_FILE_SAVE_QVO);
    // An open dialog that is cancelled is still recorded, which is enough to see the folder it
    // started in.
    host.QueueOpenFile(std::nullopt);
    Frame().OnCmdMsg(ID_FILE_OPEN_DXF);
    EXPECT_EQ(host.OpenRequests().back().initialDir, (temp.Path() / "jobs").string());
}

TEST_F(UnsavedTest, AFailedSaveLeavesTheNextDialogsWhereTheyWere)
{
    StartWithJob();
    std::filesystem::create_directory(temp.Path() / "jobs");
    // This good save moves the remembered folder to jobs, away from the drawing's folder, so the
    // last check can tell what was kept.
    host.QueueSaveFile((temp.Path() / "jobs" / "a.QVO").string());
    Frame().OnCmdMsg(ID_FILE_SAVE_QVO);
    // Into a folder the job cannot go: the box names it, and the next
    // dialog does not start there.
    const std::string failed = (temp.Path() / "jobs" / "no-such-folder" / "b.QVO").string();
    host.QueueSaveFile(failed);
    Frame().OnCmdMsg(ID_FILE_SAVE_QVO);
    EXPECT_FALSE(std::filesystem::exists(failed));
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_NE(host.MessageBoxes()[0].text.find(failed), std::string::npos);
    host.QueueOpenFile(std::nullopt);
    Frame().OnCmdMsg(ID_FILE_OPEN_DXF);
    EXPECT_EQ(host.OpenRequests().back().initialDir, (temp.Path() / "jobs").string());
}

// A job saved by Windows' long form of its path ("\\?\C:\...", the one a
// share or a deep folder may need): the next dialogs open in that folder.
TEST_F(UnsavedTest, TheFolderOfALongFormPathIsRemembered)
{
    if (!OnWindows())
        GTEST_SKIP() << "long-form paths are Windows forms";
    StartWithJob();
    std::filesystem::create_directory(temp.Path() / "jobs");
    std::error_code ec;
    // Windows takes a path with this prefix literally: it must be absolute and use backslashes, so
    // the folder is made absolute and its slashes are turned around.
    std::string folder = TextOfPath(AbsolutePath(TextOfPath(temp.Path() / "jobs"), ec));
    ASSERT_FALSE(ec) << ec.message();
    std::replace(folder.begin(), folder.end(), '/', '\\');
    const std::string longForm = "\\\\?\\" + folder;
    host.QueueSaveFile(longForm + "\\a.QVO");
    Frame().OnCmdMsg(ID_FILE_SAVE_QVO);
    ASSERT_TRUE(std::filesystem::exists(temp.Path() / "jobs" / "a.QVO"));
    host.QueueOpenFile(std::nullopt);
    Frame().OnCmdMsg(ID_FILE_OPEN_DXF);
    // The prefix must survive: the folder is compared as it was given, not in its short form.
    EXPECT_EQ(host.OpenRequests().back().initialDir, longForm);
}

TEST_F(UnsavedTest, TheJobIsNotSavedOverItsDrawing)
{
    StartWithJob();
    const std::filesystem::path drawing = temp.Path() / "grid.dxf";
    // Read before the save, so the bytes can be compared after it; the assert keeps an empty read
    // from matching another empty read.
    const std::string before = ReadFile(drawing);
    ASSERT_FALSE(before.empty());
    host.QueueSaveFile(drawing.string());
    Frame().OnCmdMsg(ID_FILE_SAVE_QVO);
    EXPECT_EQ(ReadFile(drawing), before);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_NE(host.MessageBoxes()[0].text.find("it is the drawing the job was read from"), std::string::npos)
        << host.MessageBoxes()[0].text;
    // Another name still saves.
    host.QueueSaveFile((temp.Path() / "grid.QVO").string());
    Frame().OnCmdMsg(ID_FILE_SAVE_QVO);
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "grid.QVO"));
    EXPECT_EQ(ReadFile(drawing), before);
}

// ---- one box per import

TEST_F(UnsavedTest, OneBoxForAllTheErrorsOfAnImport)
{
    Start();
    // A drawing without TABLES: two section steps report an error, and the
    // basic reader still reads it whole (so its result, reports and boxes stand).
    const std::string path = temp.Write("bad.dxf",
                                        "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n"
                                        "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    Open(path);
    // During the import reports are gathered instead of opening a warning box each, so no template
    // dialog has run and the single message box carries them all.
    EXPECT_TRUE(host.Runs().empty()) << "no ERROR box per report";
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    const std::string& text = host.MessageBoxes()[0].text;
    EXPECT_EQ(host.MessageBoxes()[0].caption, "Error");
    // A result of 0 from find means the text begins this way. The expected part stops before the
    // line number, so moved source lines don't break the test.
    EXPECT_EQ(text.find("This DXF file doesn't contain crosshairs.\n\nReading " + path +
                        " reported 2 errors:\n\n"
                        "ERROR in dxf.cpp line "),
              0u)
        << text;
    EXPECT_NE(text.find("Bad Blocks Section"), std::string::npos) << text;
    EXPECT_NE(ReadFile(ErrorLogPath()).find("Bad Sectioin Name"), std::string::npos) << "every report is logged";
    EXPECT_NE(text.find("Every report is in the error log " + ErrorLogPath() + "."), std::string::npos);
    // The frame's own box is back after the import.
    host.QueueDialog([](TestDialog& d) { d.Click(IDC_WARNING_BUTTON1); });
    LOG_PROBLEM(1, "after the import");
    EXPECT_EQ(host.Runs().size(), 1u);
    // The permanent field keeps what was read.
    EXPECT_EQ(Frame().StatusBar().PaneText(1), "0 crosshairs | basic reader | bad.dxf");
}

}  // namespace
