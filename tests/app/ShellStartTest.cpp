// Start-up, the main frame, command routing, resources and the recent-file list.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "ShellTestSupport.h"
#include "app/AppResources.h"
#include "app/ResourceIds.h"
#include "dialogs/TableSizeDlg.h"
#include "dialogs/WarningDlg.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"
#include "job/JobSettings.h"

namespace {

TEST_F(ShellTest, StartsWithAnEmptyDocumentFrameAndView)
{
    Start();
    EXPECT_EQ(Frame().TitleText(), "Untitled - qvo1");
    EXPECT_TRUE(Frame().IsVisible());
    EXPECT_EQ(Frame().MessageText(), "Ready");
    EXPECT_EQ(View().GetDocument(), &Doc());
    EXPECT_EQ(Doc().layout_ready, 0);
    EXPECT_EQ(Doc().layout.GetCount(), 0);
    EXPECT_EQ(app->AppTitle(), "qvo1");
    EXPECT_EQ(app->RegistryKey(), "Local AppWizard-Generated Applications");
    ASSERT_NE(app->RecentFileList(), nullptr);
    EXPECT_EQ(app->RecentFileList()->Size(), 4);
}

TEST_F(ShellTest, CaptionNamesTheDrawingAndMarksChanges)
{
    Start();
    const std::string two = temp.Write("two.dxf", DrawingText({{2, 1}, {8, 5}}));
    Open(two);
    EXPECT_EQ(Frame().TitleText(), "two.dxf - qvo1");
    // Queued before the command, because the dialog opens and is answered inside OnCmdMsg. 70
    // differs from the table's starting 60, so OK counts as a change.
    host.QueueDialog([](TestDialog& d) {
        d.Type(IDC_TABLE_MAX_Y, "70");
        d.Click(IDOK);
    });
    Frame().OnCmdMsg(ID_EDIT_TABLE_SIZE);
    EXPECT_EQ(Frame().TitleText(), "two.dxf* - qvo1");
    host.QueueSaveFile((temp.Path() / "J.QVO").string());
    Frame().OnCmdMsg(ID_FILE_SAVE_QVO);
    EXPECT_EQ(Frame().TitleText(), "two.dxf - qvo1");
    // Open DXF puts the drawing first in the recent-file list; Save adds none.
    EXPECT_EQ(app->RecentFileList()->Entries(), (std::vector<std::string>{two}));
}

// What the user sees of the two bars: where they are, the buttons with the
// tooltip each shows and the prompt pointing at it puts in the status bar,
// and the panes.
TEST_F(ShellTest, ToolbarAndStatusBarAsTheUserSeesThem)
{
    Start();
    CToolBar& toolBar = Frame().ToolBar();
    CStatusBar& statusBar = Frame().StatusBar();
    EXPECT_EQ(Frame().GetControlBar(ID_VIEW_TOOLBAR), &toolBar);
    EXPECT_EQ(Frame().GetControlBar(ID_VIEW_STATUS_BAR), &statusBar);
    EXPECT_TRUE(toolBar.IsVisible());
    EXPECT_EQ(toolBar.DockedSide(), unsigned(CBRS_TOP));
    ASSERT_NE(toolBar.Resource(), nullptr);
    ASSERT_NE(toolBar.Bitmap(), nullptr);
    struct Button {
        unsigned id;
        const char* tooltip;
        const char* prompt;
    };
    const Button buttons[] = {
        {57601, "Import DXF File...", "Import DXF File..."},
        {32773, "Save As", "Save the active document with a new name"},
        {0, "", ""},  // a gap
        {57664, "About", "Show the program's version and makers"},
    };
    ASSERT_EQ(toolBar.Resource()->buttons.size(), std::size(buttons));
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        const Button& b = buttons[i];
        EXPECT_EQ(toolBar.Resource()->buttons[i], b.id) << i;
        if (b.id == 0)
            continue;
        // One string per command carries both texts: TooltipOf takes the tooltip out of it, and
        // ShowPrompt puts the prompt in the message pane. For 32773 they differ, "Save As" and
        // "Save the active document with a new name".
        EXPECT_EQ(TooltipOf(LoadString(b.id)), b.tooltip) << b.id;
        Frame().ShowPrompt(b.id);
        EXPECT_EQ(Frame().MessageText(), b.prompt) << b.id;
    }
    // Puts "Ready" back; without it the message pane would still hold the prompt of the last
    // button when the panes are compared.
    Frame().ShowIdleMessage();
    EXPECT_TRUE(statusBar.IsVisible());
    // The message pane, what the last Open read, and the lock indicators.
    const std::vector<std::string> panes = {"Ready", "", "CAP", "NUM", "SCRL"};
    ASSERT_EQ(statusBar.Indicators().size(), panes.size());
    EXPECT_EQ(Frame().MessageText(), panes[0]);
    // Starts at 1 because the message pane, number 0, was just read through MessageText.
    for (std::size_t i = 1; i < panes.size(); ++i)
        EXPECT_EQ(statusBar.PaneText(static_cast<int>(i)), panes[i]) << i;
}

TEST_F(ShellTest, ViewCommandsToggleTheBarsAndExitCloses)
{
    Start();
    for (unsigned id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        CControlBar* bar = Frame().GetControlBar(id);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(Frame().OnCmdMsg(id));
        EXPECT_FALSE(bar->IsVisible());
        EXPECT_TRUE(Frame().OnCmdMsg(id));
        EXPECT_TRUE(bar->IsVisible());
    }
    EXPECT_TRUE(Frame().OnCmdMsg(ID_APP_EXIT));
    EXPECT_TRUE(Frame().IsClosed());
}

// Each command reaches the handler that opens its dialog, the frame's table
// before the application's.
struct RouteCase {
    const char* name;
    unsigned command;
    int templateId;
};

// ShellTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class RoutingTest : public ShellTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RoutingTest, CommandOpensItsDialog)
{
    Start();
    // No script is queued, so the test relies on the host recording the run and returning even
    // when nobody answers the dialog.
    EXPECT_TRUE(Frame().OnCmdMsg(GetParam().command));
    ASSERT_EQ(host.Runs().size(), 1u);
    EXPECT_EQ(host.Runs()[0].templateId, GetParam().templateId);
}

INSTANTIATE_TEST_SUITE_P(Commands, RoutingTest,
                         ::testing::Values(RouteCase{"EditGlobalOffset", 32772, 130},
                                           RouteCase{"EditTableSize", 32775, 132},
                                           RouteCase{"EditStartingPoint", 32778, 135}, RouteCase{"SetZoom", 32777, 134},
                                           RouteCase{"Help", 32776, 131},
                                           RouteCase{"AboutOnTheApplication", 57664, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, AboutQtAsksTheWindowSystem)
{
    Start();
    EXPECT_TRUE(Frame().OnCmdMsg(ID_HELP_ABOUT_QT));
    EXPECT_EQ(host.AboutPlatformCount(), 1);
    EXPECT_TRUE(host.Runs().empty());
}

// Commands pass from the frame to the application and not back: the frame gets About handled
// there, while the application refuses a command that belongs to the frame.
TEST_F(ShellTest, UnknownCommandsAreNotHandled)
{
    Start();
    EXPECT_FALSE(Frame().OnCmdMsg(12345));
    EXPECT_FALSE(app->OnCmdMsg(ID_FILE_OPEN_DXF));  // a frame command, not the application's
    EXPECT_TRUE(host.Runs().empty());
}

TEST_F(ShellTest, PromptsFollowTheStringTable)
{
    Start();
    const std::pair<unsigned, const char*> prompts[] = {
        {32775, "Edit Table Size"},
        {32777, ""},
        {32778, ""},
        {57601, "Import DXF File..."},
        {32773, "Save the active document with a new name"},
        {59392, "Show or hide the toolbar"},
        {57616, "Open this document"},
        {57631, "Open this document"},
    };
    // An empty prompt must clear the pane: 32777 comes right after "Edit Table Size" and has to
    // show "", not the text left from before.
    for (const auto& [id, prompt] : prompts) {
        Frame().ShowPrompt(id);
        EXPECT_EQ(Frame().MessageText(), prompt) << id;
    }
    Frame().ShowIdleMessage();
    EXPECT_EQ(Frame().MessageText(), "Ready");
}

TEST(Resources, TooltipsAndTemplateString)
{
    // Without the ShellTest fixture no application is created, so the test installs the resources
    // LoadString reads and takes them out again at the end, as the setting is global.
    SetAppResources(&Qvo1Resources());
    EXPECT_EQ(TooltipOf(LoadString(57601)), "Import DXF File...");
    EXPECT_EQ(TooltipOf(LoadString(32773)), "Save As");
    EXPECT_EQ(TooltipOf(LoadString(57664)), "About");
    EXPECT_EQ(TooltipOf(LoadString(59393)), "Toggle StatusBar");
    const std::string t = LoadString(IDR_MAINFRAME);
    // Empty fields keep their place: "Qvo1.Document" is field 5 only if the blanks at 1, 3 and 4
    // are counted.
    const char* fields[] = {"qvo1", "", "Qvo1", "", "", "Qvo1.Document", "Qvo1 Document"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(TemplateField(t, i), fields[i]) << i;
    SetAppResources(nullptr);
}

TEST(Resources, MainMenu)
{
    const MenuResource* menu = Qvo1Resources().FindMenu(IDR_MAINFRAME);
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> popups;
    std::vector<unsigned> ids;
    for (const PopupResource& p : menu->popups) {
        popups.push_back(p.text);
        for (const MenuItemResource& item : p.items)
            ids.push_back(item.id);
    }
    EXPECT_EQ(popups, (std::vector<std::string>{"&File", "&Edit", "&View", "Zoom", "&Help"}));
    // The ids of all popups run on in one list, with 0 for a separator: eight for File, three for
    // Edit, four for View, one for Zoom and three for Help. The texts below tie some of them to
    // their popup.
    EXPECT_EQ(ids, (std::vector<unsigned>{57601, ID_FILE_READING_OPTIONS, 32773, ID_FILE_SAVE_QVO_PATH, 0, 57616, 0,
                                          57665, 32772, 32775, 32778, 59392, 59393, 0, ID_VIEW_FIT, 32777, 57664, 32776,
                                          ID_HELP_ABOUT_QT}));
    EXPECT_STREQ(menu->popups[0].items[0].text, "&Open DXF...\tCtrl+O");
    EXPECT_STREQ(menu->popups[0].items[1].text, "&Reading Options...");
    EXPECT_STREQ(menu->popups[0].items[2].text, "&Save qvo\tCtrl+S");
    EXPECT_STREQ(menu->popups[0].items[3].text, "Save qvo in &Path Order...");
    EXPECT_TRUE(menu->popups[0].items[5].grayed);
    EXPECT_STREQ(menu->popups[0].items[7].text, "E&xit\tCtrl+Q");
    EXPECT_STREQ(menu->popups[2].items[3].text, "&Fit\tHome");
    EXPECT_STREQ(menu->popups[4].items[1].text, "&Help\tF1");
}

TEST(Resources, PicturesHaveTheirSizes)
{
    const ResourceSet& res = Qvo1Resources();
    const PictureResource* strip = res.FindBitmap(IDB_MAINFRAME);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->width, 48);
    EXPECT_EQ(strip->height, 15);
    // A picture is an array of strings with one character per pixel, so strlen gives the width and
    // a row that is short or long is reported by its number.
    for (int y = 0; y < strip->height; ++y)
        EXPECT_EQ(std::strlen(strip->rows[y]), 48u) << y;
    for (int id : {IDR_MAINFRAME, IDR_QVO1TYPE})
        for (int size : {32, 16}) {
            const PictureResource* icon = res.FindIcon(id, size);
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->height, size);
            for (int y = 0; y < size; ++y)
                EXPECT_EQ(std::strlen(icon->rows[y]), std::size_t(size));
        }
}

// ---- command line

struct CommandLineCase {
    const char* name;
    // An argument that starts with '-' is passed as it is; any other names a file to create. In
    // cases that import a drawing, the file must come last, since the caption is built from
    // args.back().
    std::vector<std::string> args;
    bool drawing;  // the file was imported
};

class CommandLineTest : public ShellTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, ADrawingNamedOnTheCommandLineIsImported)
{
    const CommandLineCase& c = GetParam();
    const std::string drawing = DrawingText({{2, 1}, {8, 5}});
    std::vector<std::string> args;
    // Each file gets the text of a valid drawing, panel.qvo too, so that case shows the choice is
    // made by the name and not by the content.
    for (const std::string& a : c.args)
        args.push_back(a[0] == '-' ? a : temp.Write(a, drawing));
    Start(args);
    EXPECT_EQ(Doc().layout.GetCount(), c.drawing ? 2 : 0);
    EXPECT_EQ(Doc().layout_ready, c.drawing ? 1 : 0);
    // Import centres the drawing on the table: the centres lie at y 1 and 5, middle 3, the table
    // spans 0 to 60, middle 30, and 30 - 3 = 27.
    EXPECT_EQ(global_offset_y, c.drawing ? 27.0 : 0.0);
    EXPECT_EQ(Frame().TitleText(), c.drawing ? std::string(c.args.back()) + " - qvo1" : "Untitled - qvo1");
    EXPECT_EQ(app->RecentFileList()->Entries().size(), c.drawing ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest,
                         ::testing::Values(CommandLineCase{"None", {}, false},
                                           CommandLineCase{"UpperCase", {"PANEL.DXF"}, true},
                                           CommandLineCase{"MixedCase", {"panel.Dxf"}, true},
                                           CommandLineCase{"AfterAFlag", {"-x", "panel.dxf"}, true},
                                           CommandLineCase{"NotADrawing", {"panel.qvo"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Named relative to the folder the program started in: kept by its full
// path, so the save proposes the drawing's folder and the recent file opens
// from anywhere.
TEST_F(ShellTest, ARelativeDrawingOnTheCommandLineIsKeptByItsFullPath)
{
    const std::string drawing = temp.Write("panel.dxf", DrawingText({{2, 1}, {8, 5}}));
    // The current folder belongs to the whole process. It is changed just for Start and put back
    // before the checks, so the path kept must work from elsewhere and the temporary folder can be
    // removed. A failed ASSERT in Start returns from Start alone, so the restore still runs.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(temp.Path());
    Start({"panel.dxf"});
    std::filesystem::current_path(before);
    EXPECT_EQ(Doc().layout.GetCount(), 2);
    ASSERT_EQ(app->RecentFileList()->Entries().size(), 1u);
    EXPECT_EQ(app->RecentFileList()->Entries()[0], drawing);
    // The save dialog is cancelled; the host still records what it proposed, with the extension
    // .dxf replaced by .QVO.
    host.QueueSaveFile(std::nullopt);
    Frame().OnCmdMsg(ID_FILE_SAVE_QVO);
    ASSERT_EQ(host.SaveRequests().size(), 1u);
    EXPECT_EQ(host.SaveRequests()[0].initialDir, temp.Path().string());
    EXPECT_EQ(host.SaveRequests()[0].initialName, "panel.QVO");
}

TEST(DrawingFileNames, AnyLetterCase)
{
    EXPECT_TRUE(IsDrawingFileName("a.dxf"));
    EXPECT_TRUE(IsDrawingFileName("/x/A.DXF"));
    // The last extension decides, and a bare "dxf" without a dot has none.
    EXPECT_FALSE(IsDrawingFileName("a.dxf.qvo"));
    EXPECT_FALSE(IsDrawingFileName("dxf"));
    EXPECT_FALSE(IsDrawingFileName(""));
}

// ---- recent-file list

TEST(RecentFileList, KeepsFourNewestFirstWithoutRepeats)
{
    // Traced: after a, b, c the list is c b a; adding a again moves it to the front, a c b; d
    // gives d a c b; e makes five, so b falls off the end.
    CRecentFileList list(4);
    for (const char* p : {"a", "b", "c", "a", "d", "e"})
        list.Add(p);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"e", "d", "a", "c"}));
    // Remove counts from 0, so this takes out d.
    list.Remove(1);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"e", "a", "c"}));
}

TEST(RecentFileList, StoredUnderTheRegistryKeyAndTitle)
{
    CMemoryProfileStore store;
    CRecentFileList list(4);
    list.Add("/jobs/one.dxf");
    list.Add("/jobs/two.dxf");
    list.WriteList(store, "Local AppWizard-Generated Applications", "qvo1");
    // File1 is the newest entry. Reading back must keep that order, not add the entries one by one
    // from File1 on, which would reverse them.
    EXPECT_EQ(store.values, (std::map<std::string, std::string>{
                                {"Local AppWizard-Generated Applications/qvo1/Recent File List/File1", "/jobs/two.dxf"},
                                {"Local AppWizard-Generated Applications/qvo1/Recent File List/File2", "/jobs/one.dxf"},
                            }));
    CRecentFileList back(4);
    back.ReadList(store, "Local AppWizard-Generated Applications", "qvo1");
    EXPECT_EQ(back.Entries(), list.Entries());
}

TEST_F(ShellTest, RecentFilesAreLoadedAtStartAndSavedAtExit)
{
    CMemoryProfileStore store;
    const std::string drawing = temp.Write("r.dxf", DrawingText({{2, 1}, {8, 5}}));
    store.Write("Local AppWizard-Generated Applications", "qvo1", "Recent File List", "File1", drawing);
    // Beyond the four entries the list holds, so it must not be read.
    store.Write("Local AppWizard-Generated Applications", "qvo1", "Recent File List", "File5", "ignored");
    // Start isn't used here, because the store must be set after construction and before
    // InitInstance, which loads the list.
    app = std::make_unique<CQvo1App>();
    app->SetProfileStore(&store);
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(app->RecentFileList()->Entries(), std::vector<std::string>{drawing});
    // Choosing the entry imports the drawing.
    EXPECT_TRUE(Frame().OnCmdMsg(ID_FILE_MRU_FIRST));
    EXPECT_EQ(Doc().layout.GetCount(), 2);
    EXPECT_TRUE(Frame().OnCmdMsg(ID_FILE_MRU_FIRST + 1));  // no such entry: nothing happens
    app->RecentFileList()->Add("/x/y.dxf");
    app->ExitInstance();
    // The store is a local that dies before the fixture, so the application goes first. TearDown
    // then finds no app and doesn't call ExitInstance a second time.
    app.reset();
    EXPECT_EQ(store.Read("Local AppWizard-Generated Applications", "qvo1", "Recent File List", "File1"),
              std::optional<std::string>("/x/y.dxf"));
}

// ---- failures of start-up

TEST_F(ShellTest, MissingToolbarResourceFailsStartUp)
{
    ResourceSet broken = Qvo1Resources();
    broken.toolbars.clear();
    app = std::make_unique<CQvo1App>();
    SetAppResources(&broken);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to create toolbar\n");
    // No frame is left behind, yet `app` is set, so TearDown still calls ExitInstance, which has
    // to cope with a missing main window.
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    // `broken` is a local, so the global pointer must move back to the real resources before the
    // test returns.
    SetAppResources(&Qvo1Resources());
}

TEST_F(ShellTest, MissingIndicatorStringFailsStartUp)
{
    ResourceSet broken = Qvo1Resources();
    // The toolbar stays whole, so start-up gets past it and fails at the status bar: one missing
    // indicator text is enough.
    std::erase_if(broken.strings, [](const StringResource& s) { return s.id == ID_INDICATOR_SCRL; });
    app = std::make_unique<CQvo1App>();
    SetAppResources(&broken);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to create status bar\n");
    SetAppResources(&Qvo1Resources());
}

}  // namespace
