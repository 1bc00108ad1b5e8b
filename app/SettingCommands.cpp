// The commands that change the job-wide settings, the zoom and the start
// pick, and the Help boxes.
#include "app/MainFrm.h"
#include "dialogs/GlobalOffsetDlg.h"
#include "dialogs/HelpDlg.h"
#include "dialogs/StartPoint.h"
#include "dialogs/TableSizeDlg.h"
#include "dialogs/ZoomDlg.h"
#include "display/Qvo1View.h"
#include "display/Zoom.h"
#include "framework/UiHost.h"
#include "job/JobSettings.h"
#include "job/Qvo1Doc.h"

// OK takes the typed offsets and the centre button computes them from the document instead,
// dropping what was typed. Any other result leaves the offsets alone.
void CMainFrame::OnEditGlobalOffset()
{
    CGlobalOffsetDlg dlg;
    dlg.horizontal_offset = global_offset_x;
    dlg.vertical_offset = global_offset_y;
    // Kept so that one comparison after the dialog serves both ways of changing the offset, and a
    // job is not marked modified when the values come out the same.
    const double oldX = global_offset_x, oldY = global_offset_y;
    const int result = dlg.DoModal();
    CQvo1Doc* doc = GetDocument();
    if (result == IDOK) {
        global_offset_x = dlg.horizontal_offset;
        global_offset_y = dlg.vertical_offset;
    } else if (result == IDC_CENTER_ON_TABLE) {
        if (doc)
            CenterOnTable(*doc);
    }
    if (doc && (global_offset_x != oldX || global_offset_y != oldY))
        doc->SetModifiedFlag();
    Redraw();
}

void CMainFrame::OnEditTableSize()
{
    CTableSizeDlg dlg;
    dlg.min_x = table_min_x;
    dlg.max_x = table_max_x;
    dlg.min_y = table_min_y;
    dlg.max_y = table_max_y;
    if (dlg.DoModal() != IDOK)
        return;
    // Must be worked out before the assignments below, which overwrite the old limits.
    const bool changed =
        dlg.min_x != table_min_x || dlg.max_x != table_max_x || dlg.min_y != table_min_y || dlg.max_y != table_max_y;
    table_min_x = dlg.min_x;
    table_max_x = dlg.max_x;
    table_min_y = dlg.min_y;
    table_max_y = dlg.max_y;
    if (CQvo1Doc* doc = GetDocument(); doc && changed)
        doc->SetModifiedFlag();
    Redraw();
}

void CMainFrame::OnEditStartingPoint()
{
    // Disarmed before the dialog opens, so cancelling also drops a pick armed earlier.
    start_point_pick = false;
    CStartPointDlg dlg;
    if (dlg.DoModal() == IDOK)
        start_point_pick = true;
    // The status bar and the view's cursor show whether a pick is armed.
    ShowIdleMessage();
    Redraw();
}

// The zoom belongs to the display and not to the job, so the document is not marked modified here.
// Cancel returns without a redraw.
void CMainFrame::OnSetZoom()
{
    CZoomDlg dlg;
    dlg.scale_factor = theZoom.scale_factor;
    dlg.offset_x = theZoom.zoom_offset.x;
    dlg.offset_y = theZoom.zoom_offset.y;
    const int result = dlg.DoModal();
    if (result == IDOK) {
        theZoom.scale_factor = dlg.scale_factor;
        theZoom.zoom_offset = Point(dlg.offset_x, dlg.offset_y);
    } else if (result == IDC_RESET_VALUES) {
        // Goes back to the zoom's own defaults, as OnViewFit() does; the numbers typed in the
        // dialog are ignored.
        theZoom.Reset();
    } else {
        return;
    }
    Redraw();
}

void CMainFrame::OnViewFit()
{
    theZoom.Reset();
    Redraw();
}

void CMainFrame::OnHelp()
{
    CDialog help(HelpTemplate());
    help.DoModal();
}

void CMainFrame::OnAboutQt()
{
    // Without a host there is no window system to ask, and the command does nothing.
    if (CUiHost* host = UiHost())
        host->AboutPlatform();
}
