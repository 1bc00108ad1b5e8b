/*
 * Paints the job and turns mouse and key input into zoom, pan and edits. OnDraw rebuilds
 * theCanvasStack, puts the fit and then theZoom on it, and lets DrawLayout add the global offset.
 * The mouse handlers read positions back through the mapping that paint left, so a click before
 * the first paint has no effect. Handlers do not draw: they change theZoom, the layout or the pick
 * flag and then ask for a repaint.
 */
#include "display/Qvo1View.h"

#include <cstring>

#include "dialogs/NodeParamDlg.h"
#include "display/CanvasStack.h"
#include "display/LayoutDrawing.h"
#include "display/SymbolHit.h"
#include "display/Zoom.h"
#include "framework/CWinApp.h"
#include "job/JobSettings.h"
#include "job/Qvo1Doc.h"

bool start_point_pick = false;
const char* const kStartPickPrompt = "Click the crosshair that starts the exposure path (Esc cancels)";

namespace {

// In drawing units, so its size in pixels changes with the zoom.
constexpr double kHitTolerance = 1.0;
constexpr double kZoomIn = 1.5;
// The reciprocal of kZoomIn, so one step out cancels one step in about the same point.
constexpr double kZoomOut = 2.0 / 3.0;

// Fits the shown extents (the table, widened by the crosshairs where they
// reach beyond it) to the client height of the paint begun on the stack.
void FitToWindow(const CQvo1Doc& doc, CCanvasStack& stack)
{
    const double h = stack.ClientSize().y;
    const double gx = global_offset_x, gy = global_offset_y;
    const double drawnMinX = gx + doc.min_x, drawnMaxX = gx + doc.max_x;
    const double drawnMinY = gy + doc.min_y, drawnMaxY = gy + doc.max_y;
    const double xmin = drawnMinX < table_min_x ? drawnMinX : table_min_x;
    const double xmax = drawnMaxX > table_max_x ? drawnMaxX : table_max_x;
    const double ymin = drawnMinY < table_min_y ? drawnMinY : table_min_y;
    const double ymax = drawnMaxY > table_max_y ? drawnMaxY : table_max_y;
    const double H = ymax - ymin;
    // A layout without height would divide by zero below; the scale then becomes 0.8 * h.
    const double Hd = H == 0.0 ? 1.0 : H;
    const double W = xmax - xmin;

    CCanvas* top = stack.Top();
    // Read these steps from the bottom up, since the newest acts first: margins are added, the
    // lower left corner moves to the origin, then the scales apply. With h 600, H 300 and ymin 0,
    // the bottom edge lands at (0 + 30) * 2 * 0.8 = 48 pixels and the top edge at (300 + 30) * 2 *
    // 0.8 = 528. Width has no part in the scale.
    top->Scale(0.8, 0.8);
    top->Scale(h / Hd, h / Hd);
    top->Translate(-xmin, -ymin);
    top->Translate(0.2 * W, 0.1 * H);
}

// The values the block dialog edits, compared so that an OK without a change
// does not count as an edit.
bool SameValues(const ImageBlock& a, const ImageBlock& b)
{
    if (a.vac_time != b.vac_time || a.exp_time != b.exp_time || a.step.x != b.step.x || a.step.y != b.step.y ||
        a.x_size != b.x_size || a.y_size != b.y_size || a.no_x_steps != b.no_x_steps || a.no_y_steps != b.no_y_steps ||
        a.sequence != b.sequence)
        return false;
    const Plate& p = a.plate;
    const Plate& q = b.plate;
    if (p.size1 != q.size1 || p.size2 != q.size2 || p.size3 != q.size3)
        return false;
    const long cells = static_cast<long>(p.size1) * p.size2 * p.size3;
    // Without cells on both sides there is nothing to compare by content, so the plates match only
    // if the pointers do, as when both are null.
    if (cells <= 0 || !p.cells || !q.cells)
        return p.cells == q.cells;
    return std::memcmp(p.cells, q.cells, static_cast<std::size_t>(cells)) == 0;
}

// The status bar follows the pick: the frame's idle text says when it is armed.
void ShowIdleText()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd)
        app->m_pMainWnd->ShowIdleMessage();
}

}  // namespace

CQvo1Doc* CQvo1View::GetDocument() const
{
    // The cast is unchecked: only a CQvo1Doc may be attached to this view. Null stays null.
    return static_cast<CQvo1Doc*>(CView::GetDocument());
}

void CQvo1View::OnDraw(CDC* dc)
{
    if (!dc)
        return;
    const int savedDC = dc->SaveDC();
    CPen blackPen;
    blackPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&blackPen);
    CBrush hollowBrush;
    hollowBrush.CreateStockObject(NULL_BRUSH);
    CBrush* oldBrush = dc->SelectObject(&hollowBrush);

    CQvo1Doc* doc = GetDocument();
    // The canvas left on top after the paint keeps its pointer to dc, so once dc is gone it serves
    // for mapping, not for drawing.
    theCanvasStack.Begin(dc);
    const double w = theCanvasStack.ClientSize().x;
    const double h = theCanvasStack.ClientSize().y;

    if (!doc || doc->layout_ready != 1) {
        theCanvasStack.Rectangle(1.0, 1.0, w - 1.0, h - 1.0);
        theCanvasStack.MoveTo(Point(0.35 * w, 0.6 * h));
        theCanvasStack.Top()->Text("No DXF File loaded");
    } else {
        {
            // The saver's scope keeps the grey colour and the fill away from the layout. The
            // rectangle is given in window pixels, so it has to be drawn before FitToWindow
            // changes the mapping.
            CCanvasSaver saver(&theCanvasStack);
            CCanvas* top = theCanvasStack.Top();
            top->SetColor(0.9, 0.9, 0.9);
            top->SetFill(1);
            theCanvasStack.Rectangle(0.0, 0.0, w, h);
        }
        FitToWindow(*doc, theCanvasStack);
        theZoom.ApplyTo(theCanvasStack);
        DrawLayout(doc->layout, theCanvasStack);
    }

    // The brush and pen are locals, so they must be deselected before they are destroyed at the
    // end of this method.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->RestoreDC(savedDC);
}

void CQvo1View::Redraw()
{
    // Going through the document repaints all its views; without one, only this view can be
    // refreshed.
    if (CQvo1Doc* doc = GetDocument())
        doc->UpdateAllViews(nullptr, 0, nullptr);
    else
        Invalidate();
}

ImageBlock* CQvo1View::BlockAt(CPoint point)
{
    CQvo1Doc* doc = GetDocument();
    CCanvas* top = theCanvasStack.Top();
    if (!doc || !top)
        return nullptr;
    const Point p = theCanvasStack.DeviceToWorld(point.x, point.y);
    // The drawing-unit test goes first, so a block it finds wins even where another block's symbol
    // covers the point.
    if (ImageBlock* hit = doc->layout.HitTest(p, kHitTolerance))
        return hit;
    // On a large table one drawing unit is less than a pixel: what the
    // operator aims at is the symbol.
    if (doc->layout_ready != 1)
        return nullptr;
    return SymbolAt(doc->layout, *top, point);
}

void CQvo1View::DisarmPick()
{
    // Clear the flag before asking for the idle text, which depends on it.
    start_point_pick = false;
    ShowIdleText();
}

void CQvo1View::OnLButtonDown(unsigned flags, CPoint point)
{
    CView::OnLButtonDown(flags, point);
    // Before the first paint there is no mapping to read the click through.
    if (!theCanvasStack.Top())
        return;
    CQvo1Doc* doc = GetDocument();
    if (!doc)
        return;
    LayoutType& layout = doc->layout;

    if (start_point_pick) {
        DisarmPick();
        if (ImageBlock* hit = BlockAt(point)) {
            // Checked before SetStart, while the old path is still there to compare. Picking the
            // present start block, with nothing before it on the path, is no edit.
            if (hit != layout.start_block || hit->path_prev)
                doc->SetModifiedFlag();
            layout.SetStart(hit);
        }
        // Also on a miss: the cursor is no longer the pick's cross.
        Redraw();
        return;
    }
    const bool shift = (flags & MK_SHIFT) != 0;
    const bool ctrl = (flags & MK_CONTROL) != 0;
    if (shift && !ctrl) {
        // Both values are kept from before LinkTo, so the test below looks at the old anchor even
        // if the layout has moved on to another.
        ImageBlock* const anchor = layout.anchor_block;
        ImageBlock* const anchorNext = anchor ? anchor->path_next : nullptr;
        layout.LinkTo(BlockAt(point));
        // A link changes the job; marking the first block does not.
        if (anchor && anchor->path_next != anchorNext)
            doc->SetModifiedFlag();
        Redraw();
    } else if (shift && ctrl) {
        Zoom(kZoomIn, point.x, point.y);
    } else if (ImageBlock* hit = BlockAt(point)) {
        EditBlock(*hit);
    }
}

void CQvo1View::OnLButtonDblClk(unsigned flags, CPoint point)
{
    // The first press has acted already; a second would open the dialog
    // again or undo a link.
    (void)flags;
    (void)point;
}

void CQvo1View::OnRButtonDown(unsigned flags, CPoint point)
{
    if (!theCanvasStack.Top() || !GetDocument())
        return;
    if ((flags & MK_SHIFT) && (flags & MK_CONTROL))
        Zoom(kZoomOut, point.x, point.y);
}

void CQvo1View::Zoom(double factor, double x, double y)
{
    if (!theCanvasStack.Top())
        return;
    theZoom.ZoomAbout(factor, x, y);
    Redraw();
}

void CQvo1View::OnMButtonDown(unsigned flags, CPoint point)
{
    (void)flags;
    if (!theCanvasStack.Top())
        return;
    panning_ = true;
    panFrom_ = point;
    Invalidate();  // the cursor shows the pan
}

void CQvo1View::OnMButtonUp(unsigned flags, CPoint point)
{
    (void)flags;
    (void)point;
    if (!panning_)
        return;
    panning_ = false;
    Invalidate();
}

void CQvo1View::OnMouseMove(unsigned flags, CPoint point)
{
    if (!panning_)
        return;
    // The release may never have reached OnMButtonUp, so the button state in flags ends the pan
    // here.
    if (!(flags & MK_MBUTTON)) {  // released outside the window
        panning_ = false;
        Invalidate();
        return;
    }
    const double dx = static_cast<double>(point.x) - panFrom_.x;
    const double dy = static_cast<double>(point.y) - panFrom_.y;
    // Each move pans only by the distance since the last one: a press at x 100 followed by moves
    // to 110 and 125 pans by 10 and then 15.
    panFrom_ = point;
    if (dx == 0.0 && dy == 0.0)
        return;
    theZoom.Pan(dx, dy);
    Redraw();
}

void CQvo1View::OnMouseWheel(unsigned flags, int delta, CPoint point)
{
    (void)flags;
    // The signed remainder carries over between events. With a notch of 120, three deltas of 50
    // make 150: one zoom step, and 30 is kept. Turning back uses up that remainder first.
    wheelRest_ += delta;
    while (wheelRest_ >= WHEEL_DELTA) {
        wheelRest_ -= WHEEL_DELTA;
        Zoom(kZoomIn, point.x, point.y);
    }
    while (wheelRest_ <= -WHEEL_DELTA) {
        wheelRest_ += WHEEL_DELTA;
        Zoom(kZoomOut, point.x, point.y);
    }
}

bool CQvo1View::OnKeyDown(unsigned key)
{
    const Point client = theCanvasStack.ClientSize();
    switch (key) {
    case VK_ESCAPE:
        // An Esc with no pick armed is reported as not handled, so the caller can still use it.
        if (!start_point_pick)
            return false;
        DisarmPick();
        Redraw();
        return true;
    case VK_HOME:
        theZoom.Reset();
        Redraw();
        return true;
    case VK_ADD:
        Zoom(kZoomIn, 0.5 * client.x, 0.5 * client.y);
        return true;
    case VK_SUBTRACT:
        Zoom(kZoomOut, 0.5 * client.x, 0.5 * client.y);
        return true;
    default:
        return false;
    }
}

ViewCursor CQvo1View::Cursor() const
{
    // A pan in progress hides the pick's cross, though the pick stays armed.
    if (panning_)
        return ViewCursor::Pan;
    if (start_point_pick)
        return ViewCursor::Cross;
    return ViewCursor::Arrow;
}

void CQvo1View::EditBlock(ImageBlock& block)
{
    CNodeParamDlg dlg;
    dlg.LoadFrom(block, Point(global_offset_x, global_offset_y));
    if (dlg.DoModal() != IDOK)
        return;
    // The snapshot has to be taken before StoreTo overwrites the block; a cancelled dialog has
    // returned by now without touching it.
    ImageBlock before;
    before.CopyParameters(block);
    before.plate = block.plate;
    dlg.StoreTo(block);
    if (!SameValues(before, block))
        if (CQvo1Doc* doc = GetDocument())
            doc->SetModifiedFlag();
}
