// Edit Global Offset, Edit Table Size, Edit Starting Point, Set Zoom, Help
// and About through the test host.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ShellTestSupport.h"
#include "app/ResourceIds.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/GlobalOffsetDlg.h"
#include "dialogs/HelpDlg.h"
#include "dialogs/StartPoint.h"
#include "dialogs/TableSizeDlg.h"
#include "dialogs/ZoomDlg.h"
#include "display/CanvasStack.h"
#include "display/Qvo1View.h"
#include "display/Zoom.h"
#include "framework/RecordingDC.h"
#include "job/JobSettings.h"

namespace {

// ---- Edit Global Offset

struct OffsetCase {
    const char* name;
    const char* typedX;
    const char* typedY;
    // The control the script clicks after typing both texts.
    int button;
    double x, y;  // the offset afterwards; start (1.5, -2), drawing x 2..8, y 1..5
    // How many messages the dialog shows: 0 unless OK meets a text that is not a number.
    int messages;
};

// ShellTest is already a gtest fixture, so the parameter comes in through WithParamInterface and
// not through a second fixture base.
class GlobalOffsetCommandTest : public ShellTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(GlobalOffsetCommandTest, ActsOnTheButton)
{
    const OffsetCase& c = GetParam();
    Start();
    Open(temp.Write("two.dxf", DrawingText({{2, 1}, {8, 5}})));
    // Set after Open, because opening a drawing centres it on the table and would overwrite these
    // two values.
    global_offset_x = 1.5;
    global_offset_y = -2.0;
    std::vector<std::string> shown;
    TestDialog* seen = nullptr;
    host.QueueDialog([&](TestDialog& d) {
        seen = &d;
        shown = {d.Text(IDC_HORIZONTAL_OFFSET), d.Text(IDC_VERTICAL_OFFSET)};
        d.Type(IDC_HORIZONTAL_OFFSET, c.typedX);
        d.Type(IDC_VERTICAL_OFFSET, c.typedY);
        d.Click(c.button);
    });
    // Counted after Start and Open, so that only redraws caused by the command make the
    // difference.
    const int before = Redraws();
    Frame().OnCmdMsg(ID_EDIT_GLOBAL_OFFSET);
    (void)seen;
    EXPECT_EQ(shown, (std::vector<std::string>{"1.5", "-2"}));
    EXPECT_EQ(global_offset_x, c.x);
    EXPECT_EQ(global_offset_y, c.y);
    EXPECT_EQ(Redraws(), before + 1);  // whatever the result
    ASSERT_EQ(host.Runs().size(), 1u);
    EXPECT_EQ(host.Runs()[0].templateId, IDD_GLOBAL_OFFSET);
    EXPECT_EQ(static_cast<int>(host.Runs()[0].messages.size()), c.messages);
}

// Centring takes the middle of the table minus the middle of the drawing. With the table at x
// -20..20 and y 0..60, that is 0 - 5 = -5 and 30 - 3 = 27. In "AcceptWithLetters" the 12 is a good
// number, yet x stays 1.5: one refused box keeps both values from being stored.
INSTANTIATE_TEST_SUITE_P(Buttons, GlobalOffsetCommandTest,
                         ::testing::Values(OffsetCase{"Accept", "12.25", "-3", IDOK, 12.25, -3.0, 0},
                                           OffsetCase{"AcceptAsShown", "1.5", "-2", IDOK, 1.5, -2.0, 0},
                                           // Letters do not stop the centring, and the typed values are not used.
                                           OffsetCase{"CenterOnTableWithLetters", "abc", "7", IDC_CENTER_ON_TABLE, -5.0,
                                                      27.0, 0},
                                           OffsetCase{"Cancel", "99", "99", IDCANCEL, 1.5, -2.0, 0},
                                           // Letters and Accept: one message, the dialog stays open and is then closed.
                                           OffsetCase{"AcceptWithLetters", "12", "x", IDOK, 1.5, -2.0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, GlobalOffsetShowsTheCentredOffset)
{
    Start();
    // The drawing's middle is (0, -30) and the table's is (0, 30), so the offset in y is 30 -
    // (-30) = 60.
    Open(temp.Write("two.dxf", DrawingText({{-1, -30}, {1, -30}})));  // centred: (0, 60)
    std::vector<std::string> shown;
    host.QueueDialog([&](TestDialog& d) {
        shown = {d.Text(IDC_HORIZONTAL_OFFSET), d.Text(IDC_VERTICAL_OFFSET)};
        d.Click(IDOK);
    });
    Frame().OnCmdMsg(ID_EDIT_GLOBAL_OFFSET);
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "60"}));
    EXPECT_EQ(global_offset_x, 0.0);
    EXPECT_EQ(global_offset_y, 60.0);
    // OK marks the document as changed only when a value differs, so confirming the shown numbers
    // leaves it unmodified.
    EXPECT_FALSE(Doc().IsModified());  // accepted as it was: no change
}

// ---- Edit Table Size

TEST_F(ShellTest, TableSizeAcceptedStoresTheValuesAsTypedAndRedraws)
{
    Start();
    std::vector<std::string> shown;
    host.QueueDialog([&](TestDialog& d) {
        shown = {d.Text(IDC_TABLE_MIN_X), d.Text(IDC_TABLE_MAX_X), d.Text(IDC_TABLE_MIN_Y), d.Text(IDC_TABLE_MAX_Y)};
        d.Type(IDC_TABLE_MIN_X, "30");  // a minimum above its maximum is taken too
        d.Type(IDC_TABLE_MAX_X, "-10");
        // Blanks around a number are dropped and an exponent is read: " 5 " is stored as 5 and
        // "4.5e1" as 45.
        d.Type(IDC_TABLE_MIN_Y, " 5 ");
        d.Type(IDC_TABLE_MAX_Y, "4.5e1");
        d.Click(IDOK);
    });
    const int before = Redraws();
    Frame().OnCmdMsg(ID_EDIT_TABLE_SIZE);
    // The limits in force after Start; the centring results in the offset tests are worked out
    // from them.
    EXPECT_EQ(shown, (std::vector<std::string>{"-20", "20", "0", "60"}));
    EXPECT_EQ(table_min_x, 30.0);
    EXPECT_EQ(table_max_x, -10.0);
    EXPECT_EQ(table_min_y, 5.0);
    EXPECT_EQ(table_max_y, 45.0);
    EXPECT_EQ(Redraws(), before + 1);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(global_offset_x, 0.0);  // not recomputed
}

TEST_F(ShellTest, TableSizeCancelledOrRefusedChangesNothing)
{
    Start();
    host.QueueDialog([](TestDialog& d) {
        d.Type(IDC_TABLE_MIN_X, "1");
        d.Click(IDCANCEL);
    });
    Frame().OnCmdMsg(ID_EDIT_TABLE_SIZE);
    int focus = 0;
    host.QueueDialog([&](TestDialog& d) {
        // Two boxes hold letters at once, so the focus afterwards tells which one the dialog
        // checks first.
        d.Type(IDC_TABLE_MAX_X, "wide");
        d.Type(IDC_TABLE_MIN_Y, "high");
        d.Click(IDOK);
        // Read while the dialog is still open. The script clicks nothing more after the refused
        // OK, and the test relies on the host to end the run.
        focus = d.Focus();
        EXPECT_FALSE(d.Ended());
    });
    Frame().OnCmdMsg(ID_EDIT_TABLE_SIZE);
    EXPECT_EQ(table_min_x, -20.0);
    EXPECT_EQ(table_max_x, 20.0);
    // The exchange visits min X, min Y, max X, max Y: min Y is refused first.
    EXPECT_EQ(focus, IDC_TABLE_MIN_Y);
    // Index 1 is the second dialog of this test. One message for two bad boxes shows that the
    // check stops at the first.
    EXPECT_EQ(host.Runs()[1].messages, std::vector<std::string>{"Please enter a number."});
}

// ---- Edit Starting Point

// A client point that maps to within the hit tolerance of `centre` in the
// last paint.
CPoint DevicePointOf(const Point& centre)
{
    // Goes through every pixel of an 800 by 600 client area, maps each to world coordinates and
    // keeps the nearest, measured as |dx| + |dy|. Only the mapping from device to world is needed
    // that way. The mapping is the one the last paint left behind, so OnDraw has to run first, on
    // a DC of that same size.
    CPoint best{};
    double bestDistance = std::numeric_limits<double>::max();
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const Point p = theCanvasStack.DeviceToWorld(x, y);
            const double d = std::abs(p.x - centre.x) + std::abs(p.y - centre.y);
            // Strictly less, so of several equally near pixels the first one in row order stays.
            if (d < bestDistance) {
                bestDistance = d;
                best = CPoint{x, y};
            }
        }
    return best;
}

struct PickCase {
    const char* name;
    int button;
    // Whether a pick is already waiting when the command is given, and whether one is waiting once
    // the dialog has closed.
    bool armedBefore;
    bool armedAfter;
};

class StartingPointCommandTest : public ShellTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(StartingPointCommandTest, ArmsThePickOnOk)
{
    const PickCase& c = GetParam();
    Start();
    Open(temp.Write("grid.dxf", DrawingText({{0, 0}, {0, 10}, {10, 0}, {10, 10}})));
    // Set by hand to stand for a pick armed earlier and not yet used.
    start_point_pick = c.armedBefore;
    host.QueueDialog([&](TestDialog& d) { d.Click(c.button); });
    const int before = Redraws();
    Frame().OnCmdMsg(ID_EDIT_STARTING_POINT);
    EXPECT_EQ(start_point_pick, c.armedAfter);
    // Redrawn so the view's cursor shows the pick; the status bar says it.
    EXPECT_EQ(Redraws(), before + 1);
    EXPECT_EQ(Frame().MessageText(), c.armedAfter ? kStartPickPrompt : "Ready");
    EXPECT_EQ(host.Runs().back().templateId, IDD_START_POINT);
    EXPECT_EQ(host.Runs().back().caption, "Select Starting Point");

    // The pick: a Shift click on the last block of the list.
    RecordingDC dc(800, 600);
    View().OnDraw(&dc);
    ImageBlock* last = Doc().layout.last_block;
    // Remembered before the click, because an unarmed click must leave the start block as it was.
    ImageBlock* startBefore = Doc().layout.start_block;
    View().OnLButtonDown(MK_SHIFT, DevicePointOf(last->center));
    EXPECT_EQ(Doc().layout.start_block, c.armedAfter ? last : startBefore);
    EXPECT_EQ(Doc().IsModified(), c.armedAfter);
    // Clear in every row: an armed pick is used up by this one click, and after Cancel there was
    // none.
    EXPECT_FALSE(start_point_pick);
    EXPECT_EQ(Frame().MessageText(), "Ready");
}

// The last row shows that Cancel does not put the former state back: a pick that was armed before
// is switched off.
INSTANTIATE_TEST_SUITE_P(Buttons, StartingPointCommandTest,
                         ::testing::Values(PickCase{"Ok", IDOK, false, true},
                                           PickCase{"CancelKeepsItClear", IDCANCEL, false, false},
                                           PickCase{"CancelDisarmsAnEarlierPick", IDCANCEL, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, StartingPointPickBesideEveryCrosshairChangesNothing)
{
    Start();
    Open(temp.Write("two.dxf", DrawingText({{2, 1}, {8, 5}})));
    host.QueueDialog([](TestDialog& d) { d.Click(IDOK); });
    Frame().OnCmdMsg(ID_EDIT_STARTING_POINT);
    RecordingDC dc(800, 600);
    View().OnDraw(&dc);
    ImageBlock* start = Doc().layout.start_block;
    // (5, 3) lies halfway between the two marks, 3 away in x and 2 in y from each, so the click
    // hits neither.
    View().OnLButtonDown(0, DevicePointOf(Point(5, 3)));
    // A miss uses up the pick too; another try needs the command again.
    EXPECT_FALSE(start_point_pick);
    EXPECT_EQ(Doc().layout.start_block, start);
    EXPECT_TRUE(host.Runs().size() == 1u);  // no parameter dialog on the pick click
}

// ---- Set Zoom

struct ZoomCase {
    const char* name;
    const char* scale;
    int button;
    double s, ox, oy;  // the zoom afterwards; start 2.0, (3, -4)
    int messages;
};

class ZoomCommandTest : public ShellTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomCommandTest, ActsOnTheButton)
{
    const ZoomCase& c = GetParam();
    Start();
    // Written straight into the shared zoom before the command, so the dialog has values other
    // than the defaults to show.
    theZoom.scale_factor = 2.0;
    theZoom.zoom_offset = Point(3, -4);
    std::vector<std::string> shown;
    int focus = 0;
    host.QueueDialog([&](TestDialog& d) {
        shown = {d.Text(IDC_SCALE_FACTOR), d.Text(IDC_ZOOM_OFFSET_X), d.Text(IDC_ZOOM_OFFSET_Y)};
        d.Type(IDC_SCALE_FACTOR, c.scale);
        d.Type(IDC_ZOOM_OFFSET_X, "0.5");
        d.Type(IDC_ZOOM_OFFSET_Y, "-7");
        d.Click(c.button);
        // Taken after the click, and only of use when OK was refused, which is why the check below
        // depends on the message count.
        focus = d.Focus();
    });
    const int before = Redraws();
    Frame().OnCmdMsg(ID_SET_ZOOM);
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "3", "-4"}));
    EXPECT_EQ(theZoom.scale_factor, c.s);
    EXPECT_EQ(theZoom.zoom_offset, Point(c.ox, c.oy));
    // Shown at once when the zoom changed; the zoom is not part of the job.
    EXPECT_EQ(Redraws(), before + (c.button == IDCANCEL || c.messages ? 0 : 1));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(static_cast<int>(host.Runs()[0].messages.size()), c.messages);
    if (c.messages) {
        EXPECT_EQ(focus, IDC_SCALE_FACTOR);
    }
}

// The reset ignores all the boxes: "big" brings no message, and the typed 0.5 and -7 give way to a
// scale of 1 and an offset of (0, 0). OK checks only that the texts are numbers, not their range,
// so a scale of 0 is stored as typed.
INSTANTIATE_TEST_SUITE_P(Buttons, ZoomCommandTest,
                         ::testing::Values(ZoomCase{"Ok", "1.25", IDOK, 1.25, 0.5, -7.0, 0},
                                           ZoomCase{"OkStoresZeroAsTyped", "0", IDOK, 0.0, 0.5, -7.0, 0},
                                           ZoomCase{"ResetValuesWithLetters", "big", IDC_RESET_VALUES, 1.0, 0.0, 0.0,
                                                    0},
                                           ZoomCase{"Cancel", "5", IDCANCEL, 2.0, 3.0, -4.0, 0},
                                           ZoomCase{"OkWithLetters", "big", IDOK, 2.0, 3.0, -4.0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Help and About

struct InfoCase {
    const char* name;
    unsigned command;
    int templateId;
    const char* caption;
    // Serves twice: as the button to click and as the result the dialog must return. The Escape
    // rows use IDCANCEL, the command a Windows dialog gets from that key.
    int button;
};

class InfoCommandTest : public ShellTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(InfoCommandTest, ShowsTheBoxAndChangesNothing)
{
    const InfoCase& c = GetParam();
    Start();
    host.QueueDialog([&](TestDialog& d) { d.Click(c.button); });
    const int before = Redraws();
    EXPECT_TRUE(Frame().OnCmdMsg(c.command));
    // Stops the test if no dialog was run, since the checks below index the first one.
    ASSERT_EQ(host.Runs().size(), 1u);
    EXPECT_EQ(host.Runs()[0].templateId, c.templateId);
    EXPECT_EQ(host.Runs()[0].caption, c.caption);
    EXPECT_EQ(host.Runs()[0].result, c.button);
    // Unlike the offset command, which redraws even after Cancel, these boxes must cause no redraw
    // at all.
    EXPECT_EQ(Redraws(), before);
    EXPECT_EQ(global_offset_y, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, InfoCommandTest,
                         ::testing::Values(InfoCase{"HelpOk", ID_HELP_BASIC, IDD_HELP, "Help", IDOK},
                                           InfoCase{"HelpEscape", ID_HELP_BASIC, IDD_HELP, "Help", IDCANCEL},
                                           InfoCase{"AboutOk", ID_APP_ABOUT, IDD_ABOUTBOX, "About DXF to QVO", IDOK},
                                           InfoCase{"AboutEscape", ID_APP_ABOUT, IDD_ABOUTBOX, "About DXF to QVO",
                                                    IDCANCEL}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
