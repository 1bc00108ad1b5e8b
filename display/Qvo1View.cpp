#include "display/Qvo1View.h"

#include "dialogs/NodeParamDlg.h"
#include "display/CanvasStack.h"
#include "display/LayoutDrawing.h"
#include "display/Zoom.h"
#include "job/JobSettings.h"
#include "job/Qvo1Doc.h"

bool start_point_pick = false;

namespace {

constexpr double kHitTolerance = 1.0;
constexpr double kZoomIn = 1.5;
constexpr double kZoomOut = 2.0 / 3.0;

// Fits the shown extents (the table, widened by the crosshairs where they
// reach beyond it) to the client height of the paint begun on the stack.
void FitToWindow(const CQvo1Doc& doc, CCanvasStack& stack) {
    const double h = stack.ClientSize().y;
    const double gx = global_offset_x, gy = global_offset_y;
    const double drawnMinX = gx + doc.min_x, drawnMaxX = gx + doc.max_x;
    const double drawnMinY = gy + doc.min_y, drawnMaxY = gy + doc.max_y;
    const double xmin = drawnMinX < table_min_x ? drawnMinX : table_min_x;
    const double xmax = drawnMaxX > table_max_x ? drawnMaxX : table_max_x;
    const double ymin = drawnMinY < table_min_y ? drawnMinY : table_min_y;
    const double ymax = drawnMaxY > table_max_y ? drawnMaxY : table_max_y;
    const double H = ymax - ymin;
    const double Hd = H == 0.0 ? 1.0 : H;
    const double W = xmax - xmin;

    CCanvas* top = stack.Top();
    top->Scale(0.8, 0.8);
    top->Scale(h / Hd, h / Hd);
    top->Translate(-xmin, -ymin);
    top->Translate(0.2 * W, 0.1 * H);
}

}  // namespace

CQvo1Doc* CQvo1View::GetDocument() const { return static_cast<CQvo1Doc*>(CView::GetDocument()); }

void CQvo1View::OnDraw(CDC* dc) {
    if (!dc) return;
    const int savedDC = dc->SaveDC();
    CPen blackPen;
    blackPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&blackPen);
    CBrush hollowBrush;
    hollowBrush.CreateStockObject(NULL_BRUSH);
    CBrush* oldBrush = dc->SelectObject(&hollowBrush);

    CQvo1Doc* doc = GetDocument();
    theCanvasStack.Begin(dc);
    const double w = theCanvasStack.ClientSize().x;
    const double h = theCanvasStack.ClientSize().y;

    if (!doc || doc->layout_ready != 1) {
        theCanvasStack.Rectangle(1.0, 1.0, w - 1.0, h - 1.0);
        theCanvasStack.MoveTo(Point(0.35 * w, 0.6 * h));
        theCanvasStack.Top()->Text("No DXF File loaded");
    } else {
        {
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

    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->RestoreDC(savedDC);
}

void CQvo1View::Redraw() {
    if (CQvo1Doc* doc = GetDocument()) doc->UpdateAllViews(nullptr, 0, nullptr);
}

void CQvo1View::OnLButtonDown(unsigned flags, CPoint point) {
    CView::OnLButtonDown(flags, point);
    // Before the first paint there is no mapping to read the click through.
    if (!theCanvasStack.Top()) return;
    const Point p = theCanvasStack.DeviceToWorld(point.x, point.y);
    CQvo1Doc* doc = GetDocument();
    if (!doc) return;
    LayoutType& layout = doc->layout;

    if (start_point_pick) {
        start_point_pick = false;
        if (ImageBlock* hit = layout.HitTest(p, kHitTolerance)) {
            layout.SetStart(hit);
            Redraw();
        }
        return;
    }
    const bool shift = (flags & MK_SHIFT) != 0;
    const bool ctrl = (flags & MK_CONTROL) != 0;
    if (shift && !ctrl) {
        layout.LinkTo(layout.HitTest(p, kHitTolerance));
        Redraw();
    } else if (shift && ctrl) {
        theZoom.ZoomAbout(kZoomIn, point.x, point.y);
        Redraw();
    } else if (ImageBlock* hit = layout.HitTest(p, kHitTolerance)) {
        EditBlock(*hit);
    }
}

void CQvo1View::OnRButtonDown(unsigned flags, CPoint point) {
    if (!theCanvasStack.Top() || !GetDocument()) return;
    if ((flags & MK_SHIFT) && (flags & MK_CONTROL)) {
        theZoom.ZoomAbout(kZoomOut, point.x, point.y);
        Redraw();
    }
}

void CQvo1View::EditBlock(ImageBlock& block) {
    CNodeParamDlg dlg;
    dlg.LoadFrom(block, Point(global_offset_x, global_offset_y));
    if (dlg.DoModal() != IDOK) return;
    dlg.StoreTo(block);
}
