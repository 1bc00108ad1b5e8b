/*
 * Sets up the main window and connects its menu commands to their handlers. OnCreate builds the
 * bars, then routes error reports to ShowErrorBox and loads the stored reading options; the
 * destructor takes the error handler out again. The remaining methods give the document, the idle
 * text and a redraw to the command handlers.
 */
#include "app/MainFrm.h"

#include <string>

#include "app/ReadingOptions.h"
#include "app/ResourceIds.h"
#include "dialogs/WarningDlg.h"
#include "display/Qvo1View.h"
#include "dxf/ErrorLog.h"
#include "framework/CWinApp.h"
#include "job/Qvo1Doc.h"

namespace {

// Each entry ties a command id to a member function through CommandThunk; a new frame command
// needs its entry here.
const CommandEntry kFrameCommands[] = {
    {ID_FILE_OPEN_DXF, &CommandThunk<CMainFrame, &CMainFrame::OnOpenDxf>},
    {ID_FILE_READING_OPTIONS, &CommandThunk<CMainFrame, &CMainFrame::OnReadingOptions>},
    {ID_FILE_SAVE_QVO, &CommandThunk<CMainFrame, &CMainFrame::OnSaveQvo>},
    {ID_FILE_SAVE_QVO_PATH, &CommandThunk<CMainFrame, &CMainFrame::OnSaveQvoPathOrder>},
    {ID_EDIT_GLOBAL_OFFSET, &CommandThunk<CMainFrame, &CMainFrame::OnEditGlobalOffset>},
    {ID_EDIT_TABLE_SIZE, &CommandThunk<CMainFrame, &CMainFrame::OnEditTableSize>},
    {ID_EDIT_STARTING_POINT, &CommandThunk<CMainFrame, &CMainFrame::OnEditStartingPoint>},
    {ID_SET_ZOOM, &CommandThunk<CMainFrame, &CMainFrame::OnSetZoom>},
    {ID_VIEW_FIT, &CommandThunk<CMainFrame, &CMainFrame::OnViewFit>},
    {ID_HELP_BASIC, &CommandThunk<CMainFrame, &CMainFrame::OnHelp>},
    {ID_HELP_ABOUT_QT, &CommandThunk<CMainFrame, &CMainFrame::OnAboutQt>},
};

// The order here is the order of the panes. OpenDrawing finds the import pane by its id, not by
// its position.
const unsigned kIndicators[] = {
    ID_SEPARATOR,  // the message pane
    ID_INDICATOR_IMPORT, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL,
};

}  // namespace

// All four texts must be non-null, because each is made into a std::string.
void ShowErrorBox(const char* caption, const char* body, const char* button1, const char* button2)
{
    const std::string title(caption), message(body), first(button1), second(button2);
    CWarningDlg box(nullptr, title, message, first, second);
    box.DoModal();
}

CMainFrame::~CMainFrame()
{
    // Errors reported after the frame is gone must no longer open a box through ShowErrorBox.
    SetErrorBoxHandler(nullptr);
}

std::span<const CommandEntry> CMainFrame::GetCommandTable() const
{
    return kFrameCommands;
}

int CMainFrame::OnCreate()
{
    if (CFrameWnd::OnCreate() == -1)
        return -1;

    // The buttons are loaded only once the bar itself exists; if either step fails, -1 reports
    // that the frame could not be made.
    if (!m_wndToolBar.CreateEx(this, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME)) {
        TraceMessage("Failed to create toolbar\n");
        return -1;
    }

    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)))) {
        TraceMessage("Failed to create status bar\n");
        return -1;
    }

    // The new flags are added to the present style, so the bits set at creation stay.
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);

    // Both the bar and the frame must allow docking before the bar is docked.
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);

    // Installed after every step that can fail, so a failed creation leaves the handler alone.
    // OpenDrawing gives the same function to its gatherer, which puts it back after an import.
    SetErrorBoxHandler(&ShowErrorBox);
    if (CWinApp* app = AfxGetApp())
        readingOptions_ = LoadReadingOptions(app->ProfileStore(), app->RegistryKey(), app->AppTitle());
    return 0;
}

CQvo1Doc* CMainFrame::GetDocument() const
{
    // The cast is unchecked: the frame's active document must be a CQvo1Doc. With no document the
    // result is null, which callers test for.
    return static_cast<CQvo1Doc*>(GetActiveDocument());
}

std::string CMainFrame::IdleMessage() const
{
    // While a starting point is being picked, its prompt takes the place of the usual idle text.
    if (start_point_pick)
        return kStartPickPrompt;
    return CFrameWnd::IdleMessage();
}

void CMainFrame::Redraw()
{
    if (CQvo1Doc* doc = GetDocument())
        doc->UpdateAllViews(nullptr, 0, nullptr);
}
