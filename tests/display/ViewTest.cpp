/*
 * Drives the view as a user would, with paints and mouse clicks, and checks the drawn lines, the
 * block fields, the dialogs run and the number of redraw requests. Clicks are turned into drawing
 * points by the mapping the last paint left in theCanvasStack, so a test paints before it clicks.
 * Answers to dialogs are queued before the click, because the click runs the dialog to its end. In
 * an 800 x 600 window with the start settings, the fit is 8 pixels a unit and pixel (224, 312) is
 * drawing point (0, 30).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DisplayTestSupport.h"
#include "dialogs/NodeOptionDlg.h"
#include "dialogs/NodeParamDlg.h"
#include "display/CanvasStack.h"
#include "display/Qvo1View.h"
#include "display/Zoom.h"
#include "framework/RecordingDC.h"
#include "framework/TestUiHost.h"
#include "job/JobSettings.h"

namespace {

class View : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The zoom, the pick flag and the job settings are globals that outlive the fixture, so
        // each test has to start by resetting them.
        ResetDisplayState();
        view.AttachDocument(&doc);
    }
    void TearDown() override { view.AttachDocument(nullptr); }

    // Returns the lines without selections, saves and restores, and keeps the full text in trace
    // for golden files and failure messages. The mapping stays in theCanvasStack after the paint,
    // and later clicks depend on it.
    std::vector<std::string> Paint(int width = 800, int height = 600)
    {
        RecordingDC dc(width, height);
        view.OnDraw(&dc);
        trace = dc.Trace();
        return Figures(dc.Lines());
    }
    void Left(int x, int y, unsigned flags = 0) { view.OnLButtonDown(flags, CPoint{x, y}); }
    void Right(int x, int y, unsigned flags = 0) { view.OnRButtonDown(flags, CPoint{x, y}); }

    CQvo1Doc doc;
    CQvo1View view;
    TestUiHost host;
    std::string trace;
};

TEST_F(View, NoLayoutShowsTheFrameAndNotice)
{
    Paint();
    EXPECT_TRUE(MatchesGolden("no_dxf_800x600.txt", trace));
    // A single crosshair is no layout either.
    FillDocument(doc, {{0, 30}});
    // One centre leaves layout_ready at 0, so the same golden file must match.
    Paint();
    EXPECT_TRUE(MatchesGolden("no_dxf_800x600.txt", trace));
}

TEST_F(View, NoticeSitsAtThirtyFivePercentAcrossAndFortyDown)
{
    // 35 percent of 640 is 224 and 40 percent of 480 is 192, the text position expected below.
    const auto lines = Paint(640, 480);
    EXPECT_EQ(lines, (std::vector<std::string>{"MoveTo 0 480", "LineTo 100 430 pen=#000000",
                                               "Rectangle 1 479 639 1 pen=#000000 brush=hollow",
                                               "TextOut 224 192 \"No DXF File loaded\""}));
}

TEST_F(View, WorkedFit)
{
    // The table is 40 units wide and 60 high: 384 - 64 = 320 and 552 - 72 = 480 pixels at 8 pixels
    // a unit.
    FillDocument(doc, {{-10, 20}, {10, 20}});
    const auto lines = Paint();
    auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_TRUE(has("Rectangle 0 600 800 0 pen=#e5e5e5 brush=#e5e5e5"));
    EXPECT_TRUE(has("Rectangle 64 552 384 72 pen=#ffffff brush=#ffffff"));
    EXPECT_TRUE(has("TextOut 64 32 \"XY Table\""));
    // Drawing point (0, 30) at device (8·28, 600 − 8·36).
    const Point p = theCanvasStack.DeviceToWorld(224, 312);
    EXPECT_NEAR(p.x, 0.0, 1e-12);
    EXPECT_NEAR(p.y, 30.0, 1e-12);
}

TEST_F(View, PaintRestoresTheDeviceContext)
{
    FillDocument(doc, {{-10, 20}, {10, 20}});
    RecordingDC dc(800, 600);
    // The pen is never created, since only its address matters: after the paint the context must
    // hold this very object again, and no brush, as none was selected before.
    CPen before;
    dc.SelectObject(&before);
    view.OnDraw(&dc);
    EXPECT_EQ(dc.State().pen, &before);
    EXPECT_EQ(dc.State().brush, nullptr);
    EXPECT_EQ(dc.Lines()[1], "SaveDC 1");
    EXPECT_EQ(dc.Lines().back(), "RestoreDC 1");
}

TEST_F(View, ExtentsBeyondTheTableWidenTheFit)
{
    // Crosshairs reaching 20 units above the table: H = 80, k = 7.5.
    FillDocument(doc, {{0, 10}, {0, 80}});
    // The drawn scale is 0.8 of k, 6 pixels a unit: the table's 40 units take 288 - 48 = 240
    // pixels and its 60 units take 552 - 192 = 360.
    const auto lines = Paint();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Rectangle 48 552 288 192 pen=#ffffff brush=#ffffff"), lines.end())
        << trace;
}

// At 8 pixels a unit, the square of 1 unit either way, then the
// drawn symbol: the ring of radius 10 (the disc inside it, 11 pixels with
// the ring's own pixels) and the arms of 13.
TEST_F(View, ClickHitsWithinOneUnitOrOnTheSymbol)
{
    // The click stays at drawing point (0, 30) and the block moves around it. The corner case is 8
    // pixels off both ways, about 11.3 in all, so it lies outside the ring and hits through the
    // unit square alone.
    const struct {
        Point centre;
        bool hit;
    } cases[] = {
        {{0.9, 30.9}, true},                           // inside the unit square, 10.2 px off
        {{-1.0, 29.0}, true},                          // its corner
        {{1.1, 30}, true},                             // 8.8 px: inside the ring
        {{0, 31.1}, true},        {{1.5, 30}, true},   // 12 px along an arm
        {{1.5, 30.125}, true},                         // one pixel beside the arm
        {{1.5, 30.25}, false},                         // two pixels beside it
        {{1.5, 1.5 + 30}, false}, {{2.0, 30}, false},  // 16 px: past the arm
    };
    for (const auto& c : cases) {
        // The second block lies far from the click and is there because a layout needs two blocks
        // to be drawn.
        FillDocument(doc, {c.centre, {15, 5}});
        Paint();
        // The host's list of runs grows over the whole test, so each case counts only what its own
        // click added.
        const std::size_t runs = host.Runs().size();
        std::string shown;
        if (c.hit)
            host.QueueDialog([&](TestDialog& d) {
                shown = d.Text(IDC_POSITION_X) + " " + d.Text(IDC_POSITION_Y);
                d.Click(IDCANCEL);
            });
        Left(224, 312);
        EXPECT_EQ(host.Runs().size() - runs, c.hit ? 1u : 0u) << c.centre.x << "," << c.centre.y;
        if (c.hit) {
            EXPECT_EQ(shown, FormatDialogNumber(c.centre.x) + " " + FormatDialogNumber(c.centre.y));
        }
    }
}

// On a table of 4000 units a unit is a tenth of a pixel: the click on the
// ring, 9 pixels from the centre, still opens the block.
TEST_F(View, LargeTableClickOnTheRingHits)
{
    // The table limits must be set before the paint, which works out the fit from them.
    table_min_x = -2000;
    table_max_x = 2000;
    table_min_y = 0;
    table_max_y = 4000;
    FillDocument(doc, {{0, 2000}, {1000, 1000}});
    Paint();
    // The scale is not a round number here, so the centre's pixel is read from the mapping of the
    // last paint instead of being written out.
    const Point c = theCanvasStack.Top()->transform.Apply(0, 2000);
    const int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y);
    std::string shown;
    host.QueueDialog([&](TestDialog& d) {
        shown = d.Text(IDC_POSITION_X) + " " + d.Text(IDC_POSITION_Y);
        d.Click(IDCANCEL);
    });
    // Nine pixels are many units on this table, so the unit square cannot give the hit; only the
    // drawn ring can.
    Left(cx + 9, cy);
    EXPECT_EQ(shown, "0 2000");
    // Two symbols under the click: the nearer centre.
    FillDocument(doc, {{0, 2000}, {20, 2000}, {1000, 1000}});
    Paint();
    const Point c2 = theCanvasStack.Top()->transform.Apply(20, 2000);
    // This bound keeps the click, 3 pixels right of the second centre, less than 11 pixels from
    // the first, so both symbols cover it. The first block comes earlier in the list, and the
    // expected "20" shows that distance decides before list order.
    ASSERT_LT(c2.x - c.x, 8.0);  // 20 units are less than 8 pixels
    host.QueueDialog([&](TestDialog& d) {
        shown = d.Text(IDC_POSITION_X);
        d.Click(IDCANCEL);
    });
    Left(static_cast<int>(c2.x) + 3, cy);
    EXPECT_EQ(shown, "20");
}

TEST_F(View, EarlierBlockWinsTheHit)
{
    // Both centres are half a unit, or 4 pixels, from the click, so distance cannot decide and the
    // block earlier in the list must open.
    FillDocument(doc, {{0.5, 30}, {-0.5, 30}});
    Paint();
    std::string shown;
    host.QueueDialog([&](TestDialog& d) {
        shown = d.Text(IDC_POSITION_X);
        d.Click(IDCANCEL);
    });
    Left(224, 312);
    EXPECT_EQ(shown, "0.5");
}

TEST_F(View, DialogShowsTableCoordinatesAndWritesBackAllButThePosition)
{
    FillDocument(doc, {{0, 30}, {10, 30}});
    // Table position is drawing position plus offset: (0 + 2, 30 - 1.5) = (2, 28.5). The click
    // below is therefore at x = 8 * (2 + 28) = 240 and y = 600 - 8 * (28.5 + 6) = 324. The offsets
    // are set before the paint so that its mapping includes them.
    global_offset_x = 2.0;
    global_offset_y = -1.5;
    Paint();
    ImageBlock* b = doc.layout.first_block;
    // Cell 2 holds 'S' before any dialog opens; finding it unchanged at the end shows that the
    // plate editor keeps the cells it was not told to change.
    b->plate.index3 = 2;
    b->plate.SelectCell();
    *b->plate.cell = 'S';
    std::vector<std::string> shown;
    // Queued answers are used in the order the dialogs open: this one for the parameters, the next
    // for the plate editor that opens from inside it. Both must be queued before the click, as the
    // click returns only when both dialogs are closed.
    host.QueueDialog([&](TestDialog& d) {
        for (int id : {IDC_POSITION_X, IDC_POSITION_Y, IDC_VACUUM_TIME, IDC_EXPOSURE_TIME, IDC_STEP_X, IDC_STEP_Y,
                       IDC_SIZE_X, IDC_SIZE_Y, IDC_STEP_NUMBER_X, IDC_STEP_NUMBER_Y, IDC_SEQUENCE})
            shown.push_back(d.Text(id));
        d.Type(IDC_POSITION_X, "99");
        d.Type(IDC_POSITION_Y, "-99");
        d.Type(IDC_VACUUM_TIME, "4");
        d.Type(IDC_EXPOSURE_TIME, "-2");
        d.Type(IDC_STEP_X, "1.5");
        d.Type(IDC_STEP_Y, "0.125");
        d.Type(IDC_SIZE_X, "3");
        d.Type(IDC_SIZE_Y, "1e-3");
        d.Type(IDC_STEP_NUMBER_X, "7");
        d.Type(IDC_STEP_NUMBER_Y, "0");
        d.Type(IDC_SEQUENCE, "2");
        d.Click(IDC_EDIT_IMAGE_STEPS);
        d.Click(IDOK);
    });
    // The plate editor: colour 3 shows Skip; set Pause on colour 1.
    host.QueueDialog([](TestDialog& d) {
        d.Click(IDC_PAUSE);
        d.Click(IDOK);
    });
    // The block is clicked at its table position (2, 28.5).
    Left(8 * 30, 600 - 8 * (28 + 6) - 4);
    // The texts were read before anything was typed, so they are the block's values as first
    // shown, with the position in table coordinates.
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "28.5", "1", "1", "0", "0", "0.25", "0.25", "1", "1", "0"}));
    EXPECT_EQ(b->GetCenter(), Point(0, 30)) << "the position comes from the drawing alone";
    EXPECT_EQ(b->vac_time, 4);
    // The negative time is stored as typed, and so is the step count of 0 below; neither is raised
    // to a minimum.
    EXPECT_EQ(b->exp_time, -2);
    EXPECT_EQ(b->step, Point(1.5, 0.125));
    EXPECT_EQ(b->x_size, 3.0);
    EXPECT_EQ(b->y_size, 1e-3);
    EXPECT_EQ(b->no_x_steps, 7);
    EXPECT_EQ(b->no_y_steps, 0);
    EXPECT_EQ(b->sequence, 2);
    // The length is given explicitly, so the comparison covers exactly the 16 cells and needs no
    // terminator.
    EXPECT_EQ(std::string(b->plate.cells, 16), "P.S.............");
    EXPECT_EQ(view.InvalidateCount(), 0) << "editing does not redraw";
}

TEST_F(View, PlateEditedThenParametersCancelledLeavesTheBlock)
{
    FillDocument(doc, {{0, 30}, {10, 30}});
    Paint();
    host.QueueDialog([](TestDialog& d) {
        d.Type(IDC_VACUUM_TIME, "9");
        d.Click(IDC_EDIT_IMAGE_STEPS);
        // This runs after the plate editor has closed, so it checks that the nested dialog did not
        // refill the boxes from the block.
        EXPECT_EQ(d.Text(IDC_VACUUM_TIME), "9") << "typed values stay in the boxes";
        d.Click(IDCANCEL);
    });
    // The plate editor is confirmed with OK, but its result reaches the block only if the outer
    // dialog is confirmed too.
    host.QueueDialog([](TestDialog& d) {
        d.Click(IDC_MASK);
        d.Click(IDOK);
    });
    Left(224, 312);
    ImageBlock* b = doc.layout.first_block;
    EXPECT_EQ(std::string(b->plate.cells, 16), std::string(16, '.'));
    EXPECT_EQ(b->vac_time, 1);
}

TEST_F(View, CtrlClickEditsLikeAPlainClick)
{
    FillDocument(doc, {{0, 30}, {10, 30}});
    Paint();
    host.QueueDialog([](TestDialog& d) { d.Click(IDCANCEL); });
    Left(224, 312, MK_CONTROL);
    ASSERT_EQ(host.Runs().size(), 1u);
    // The template id shows which dialog was opened, so another dialog cancelled in the same way
    // would not pass.
    EXPECT_EQ(host.Runs()[0].templateId, IDD_NODE_PARAM);
    EXPECT_EQ(host.Runs()[0].result, IDCANCEL);
}

TEST_F(View, ShiftClicksLinkBlocks)
{
    FillDocument(doc, {{-10, 20}, {0, 30}, {10, 20}});
    Paint();
    ImageBlock* b1 = doc.layout.first_block;
    ImageBlock* b2 = b1->list_next;
    ImageBlock* b3 = b2->list_next;
    // (10, 20) is at x = 8 * (10 + 28) = 304 and y = 600 - 8 * (20 + 6) = 392. The first shift
    // click only marks the block; the link is made by the second.
    Left(8 * 38, 600 - 8 * 26, MK_SHIFT);  // b3 at (10, 20)
    EXPECT_EQ(b3->marked, 1);
    EXPECT_EQ(view.InvalidateCount(), 1);
    Left(224, 312, MK_SHIFT);  // b2
    EXPECT_EQ(b3->path_next, b2);
    // The path began as b1, b2, b3. A block has one predecessor, so linking b3 to b2 must cut the
    // old link from b1.
    EXPECT_EQ(b1->path_next, nullptr);
    EXPECT_EQ(b3->marked, 0);
    EXPECT_EQ(view.InvalidateCount(), 2);
    Left(5, 5, MK_SHIFT);  // nothing there: still redraws
    EXPECT_EQ(view.InvalidateCount(), 3);
    EXPECT_TRUE(host.Runs().empty());
}

TEST_F(View, StartPointPickTakesPrecedence)
{
    FillDocument(doc, {{-10, 20}, {0, 30}, {10, 20}});
    Paint();
    ImageBlock* b2 = doc.layout.first_block->list_next;
    start_point_pick = true;
    // Shift alone would mark the block; with a pick pending, the click sets the start block
    // instead, and the mark stays 0.
    Left(224, 312, MK_SHIFT);
    EXPECT_FALSE(start_point_pick);
    EXPECT_EQ(doc.layout.start_block, b2);
    EXPECT_EQ(b2->marked, 0);
    EXPECT_EQ(view.InvalidateCount(), 1);

    // A miss clears the pick and keeps the path; the redraw puts the
    // cursor back.
    start_point_pick = true;
    // No block is near this pixel, so the pick ends without a new start block but still asks for a
    // redraw.
    Left(5, 5);
    EXPECT_FALSE(start_point_pick);
    EXPECT_EQ(doc.layout.start_block, b2);
    EXPECT_EQ(view.InvalidateCount(), 2);
    EXPECT_TRUE(host.Runs().empty());
}

TEST_F(View, ZoomClicksNeedShiftAndCtrl)
{
    FillDocument(doc, {{-10, 20}, {10, 20}});
    // Left zooms in by 1.5 and right zooms out by the same factor, 1 / 1.5 = 2/3. The last case
    // carries an extra flag bit, so the keys have to be tested as bits and not by comparing the
    // whole value.
    const struct {
        bool left;
        unsigned flags;
        double scale;
        int redraws;
    } cases[] = {
        {true, MK_SHIFT | MK_CONTROL, 1.5, 1},
        {false, MK_SHIFT | MK_CONTROL, 2.0 / 3.0, 1},
        {false, MK_SHIFT, 1.0, 0},
        {false, MK_CONTROL, 1.0, 0},
        {false, 0, 1.0, 0},
        {true, MK_SHIFT | MK_CONTROL | 0x1, 1.5, 1},
    };
    for (const auto& c : cases) {
        // Every case starts again from scale 1 and a fresh paint; otherwise the factors would
        // multiply from case to case.
        ResetDisplayState();
        Paint();
        // The view counts redraw requests over its whole life, so only the difference belongs to
        // this case.
        const int before = view.InvalidateCount();
        if (c.left)
            Left(224, 312, c.flags);
        else
            Right(224, 312, c.flags);
        EXPECT_EQ(theZoom.scale_factor, c.scale) << c.left << " " << c.flags;
        EXPECT_EQ(view.InvalidateCount() - before, c.redraws);
    }
    EXPECT_EQ(2.0 / 3.0, 0.6666666666666666);
}

TEST_F(View, ClickBeforeTheFirstPaintDoesNothing)
{
    FillDocument(doc, {{0, 30}, {10, 30}});
    // The stack is process-wide and may still hold the mapping of an earlier test's paint;
    // clearing it gives the state before any paint.
    theCanvasStack.Clear();
    start_point_pick = true;
    Left(224, 312);
    Left(224, 312, MK_SHIFT);
    Left(224, 312, MK_SHIFT | MK_CONTROL);
    Right(224, 312, MK_SHIFT | MK_CONTROL);
    // The pick must still be pending: a click without a mapping is dropped before it can use up
    // the flag, unlike a click that merely misses.
    EXPECT_TRUE(start_point_pick);
    EXPECT_EQ(theZoom.scale_factor, 1.0);
    EXPECT_EQ(view.InvalidateCount(), 0);
    EXPECT_EQ(doc.layout.first_block->marked, 0);
    EXPECT_TRUE(host.Runs().empty());
}

// A singular mapping (zero client height, or a zoom scale of 0 typed into
// Set Zoom) draws what has pixels and skips the rest.
TEST_F(View, SingularMappingsPaintWithoutFiguresThatHaveNoPixels)
{
    FillDocument(doc, {{-10, 20}, {10, 20}});
    // With a height of 0 the y scale is 0, so the mapping has no inverse. The background still has
    // device corners and is drawn, while the block symbols are left out.
    auto lines = Paint(800, 0);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind("Ellipse", 0) == 0; }), 0);
    EXPECT_EQ(lines[2], "Rectangle 0 0 800 0 pen=#e5e5e5 brush=#e5e5e5");
    Left(10, 10);
    // Zooming needs the drawing point under the mouse. As there is none, the zoom goes back to
    // scale 1 and offset (0, 0) instead of to 1.5.
    Left(10, 10, MK_SHIFT | MK_CONTROL);
    EXPECT_EQ(theZoom.scale_factor, 1.0) << "no point under the mouse: the zoom starts over";
    EXPECT_EQ(theZoom.zoom_offset, Point(0, 0));

    theZoom.scale_factor = 0.0;
    lines = Paint();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind("Ellipse", 0) == 0; }), 0);
    // Multiplying a scale of 0 by 1.5 would leave it at 0 for good; starting over is the way out,
    // and the next paint shows both symbols again.
    Left(224, 312, MK_SHIFT | MK_CONTROL);
    EXPECT_EQ(theZoom.scale_factor, 1.0);
    EXPECT_EQ(theZoom.zoom_offset, Point(0, 0));
    lines = Paint();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind("Ellipse", 0) == 0; }), 2);
}

}  // namespace
