// Open DXF, the two Save commands and the question about unsaved changes.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "app/DrawingFileCheck.h"
#include "app/DrawingImport.h"
#include "app/ImportReports.h"
#include "app/ImportStatus.h"
#include "app/JobCheckPrompt.h"
#include "app/MainFrm.h"
#include "app/PathOrder.h"
#include "app/ReadingOptions.h"
#include "app/ResourceIds.h"
#include "dialogs/ReadingOptionsDlg.h"
#include "dialogs/WarningDlg.h"
#include "dxf/ErrorLog.h"
#include "framework/CWinApp.h"
#include "framework/UiHost.h"
#include "job/Qvo1Doc.h"
#include "job/SafeSave.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace {

const char* const kSettings = "Settings";
const char* const kLastFolder = "Last Folder";

std::string Caption()
{
    CWinApp* app = AfxGetApp();
    return app ? app->AppTitle() : "qvo1";
}

// The blocks, extents and readiness of `from` become the job's; `from` gets
// the old ones and takes them away when it goes.
void TakeJob(CQvo1Doc& to, CQvo1Doc& from)
{
    std::swap(to.layout.first_block, from.layout.first_block);
    std::swap(to.layout.last_block, from.layout.last_block);
    std::swap(to.layout.current, from.layout.current);
    std::swap(to.layout.start_block, from.layout.start_block);
    std::swap(to.layout.anchor_block, from.layout.anchor_block);
    std::swap(to.layout_ready, from.layout_ready);
    std::swap(to.min_x, from.min_x);
    std::swap(to.max_x, from.max_x);
    std::swap(to.min_y, from.min_y);
    std::swap(to.max_y, from.max_y);
}

void ShowNoCrosshairs()
{
    const std::string title = "Error";
    const std::string message = "This DXF file doesn't contain crosshairs.";
    const std::string first = "OK";
    const std::string second = "Cancel";
    CWarningDlg box(nullptr, title, message, first, second);
    box.DoModal();
}

}  // namespace

std::string JobFolder()
{
    const std::optional<std::string> home = EnvironmentText("HOME");
    if (!home || home->empty())
        return "";
    std::error_code ec;
    const std::filesystem::path jobs = PathOfText(*home) / "QVOJOB";
    if (std::filesystem::is_directory(jobs, ec))
        return TextOfPath(jobs);
    return *home;
}

std::string WithJobExtension(const std::string& path)
{
    const std::filesystem::path p = PathOfText(path);
    // "job1" and "job1." have none; ".hidden" is a name, not an extension.
    const std::string name = TextOfPath(p.filename());
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return path + ".QVO";
    if (dot + 1 == name.size())
        return path + "QVO";
    return path;
}

std::string CMainFrame::DialogFolder() const
{
    if (CWinApp* app = AfxGetApp()) {
        const std::optional<std::string> last =
            app->ProfileStore().Read(app->RegistryKey(), app->AppTitle(), kSettings, kLastFolder);
        std::error_code ec;
        if (last && !last->empty() && std::filesystem::is_directory(PathOfText(*last), ec))
            return *last;
    }
    return JobFolder();
}

void CMainFrame::RememberFolder(const std::string& path)
{
    CWinApp* app = AfxGetApp();
    if (!app || app->RegistryKey().empty())
        return;
    std::error_code ec;
    const std::filesystem::path folder = AbsolutePath(path, ec).parent_path();
    if (ec || folder.empty())
        return;
    app->ProfileStore().Write(app->RegistryKey(), app->AppTitle(), kSettings, kLastFolder, TextOfPath(folder));
}

void CMainFrame::OnOpenDxf()
{
    const FileDialogRequest request{DialogFolder(), "DXF Files (*.DXF)", ".DXF", ""};
    std::string path;
    CUiHost* host = UiHost();
    // Cancel changes nothing: not the job, not the offset typed by hand.
    if (!host || !host->GetOpenFileName(request, path))
        return;
    OpenDrawing(path);
}

void CMainFrame::OnReadingOptions()
{
    CReadingOptionsDlg dlg;
    dlg.options = readingOptions_;
    if (dlg.DoModal() != IDOK)
        return;
    readingOptions_ = dlg.options;
    // Kept at once, as the last folder is: a crash later loses no choice.
    CWinApp* app = AfxGetApp();
    if (app && !app->RegistryKey().empty())
        SaveReadingOptions(app->ProfileStore(), app->RegistryKey(), app->AppTitle(), readingOptions_);
    std::string said = std::string("Reading options: ") + DxfModeName(readingOptions_.mode) + " reader";
    if (const std::string choices = ReadingOptionsText(readingOptions_); !choices.empty())
        said += " | " + choices;
    SetMessageText(said + ". They apply to the next Open DXF.");
}

bool CMainFrame::OpenDrawing(const std::string& path)
{
    CQvo1Doc* doc = GetDocument();
    if (!doc)
        return false;
    CUiHost* host = UiHost();
    RememberFolder(path);

    // Nothing of the job is touched before the file is known to be readable.
    std::string reason;
    if (!CheckDrawingFile(path, reason)) {
        SetMessageText("Cannot open " + path);
        if (host)
            host->MessageBox(Caption(), "Cannot open " + path + ":\n" + reason + ".\n\nThe job is unchanged.");
        return false;
    }
    if (!SaveModified())
        return false;

    // Read into a document of its own, the error reports gathered for one box.
    CQvo1Doc fresh;
    DrawingReadResult read;
    std::vector<std::string> reports;
    {
        ImportReportGather gather(&ShowErrorBox);
        read = ImportDrawing(path, fresh, readingOptions_);
        reports = gather.Reports();
    }
    if (!read.opened) {  // gone between the check and the import
        SetMessageText("Cannot open " + path);
        if (host)
            host->MessageBox(Caption(), "Cannot open " + path + ".\n\nThe job is unchanged.");
        return false;
    }

    TakeJob(*doc, fresh);
    doc->layout.ResetSequence();
    const int count = doc->layout.GetCount();
    doc->layout_ready = count < 2 ? 0 : 1;
    CenterOnTable(*doc);
    drawingPath_ = path;
    doc->SetTitle(TextOfPath(PathOfText(path).filename()));
    doc->SetModifiedFlag(false);
    if (CWinApp* app = AfxGetApp(); app && app->RecentFileList())
        app->RecentFileList()->Add(path);

    SetMessageText(ImportSummary(path, count, read, ErrorLogPath()));
    m_wndStatusBar.SetPaneText(m_wndStatusBar.CommandToIndex(ID_INDICATOR_IMPORT),
                               ImportStatusText(FactsOf(path, count, read)));
    Redraw();

    // One box for the whole import.
    if (!reports.empty()) {
        if (host)
            host->MessageBox("Error", ImportReportsText(path, reports, ErrorLogPath(), count < 2));
    } else if (count < 2) {
        ShowNoCrosshairs();
    }
    return true;
}

bool CMainFrame::SaveModified()
{
    CQvo1Doc* doc = GetDocument();
    CUiHost* host = UiHost();
    if (!doc || !doc->IsModified() || !host)
        return true;
    switch (host->AskSaveChanges(Caption(), "Save changes to the job?")) {
    case SaveChangesAnswer::Save:
        return SaveJob(false);
    case SaveChangesAnswer::Discard:
        return true;
    case SaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

bool CMainFrame::QueryClose()
{
    return SaveModified();
}

void CMainFrame::OnSaveQvo()
{
    SaveJob(false);
}

void CMainFrame::OnSaveQvoPathOrder()
{
    SaveJob(true);
}

bool CMainFrame::SaveJob(bool pathOrder)
{
    CQvo1Doc* doc = GetDocument();
    CUiHost* host = UiHost();
    if (!doc || !host)
        return false;
    if (!ConfirmJobChecks(doc->layout, pathOrder))
        return false;
    FileDialogRequest request{DialogFolder(), "QVO Files (*.QVO)", ".QVO", ""};
    if (!drawingPath_.empty()) {
        // The drawing's own name and folder.
        const std::filesystem::path drawing = PathOfText(drawingPath_);
        request.initialDir = TextOfPath(drawing.parent_path());
        request.initialName = TextOfPath(drawing.stem()) + ".QVO";
    }
    std::string path;
    if (!host->GetSaveFileName(request, path))
        return false;
    path = WithJobExtension(path);
    // The job's own file may be replaced without a question; the drawing it
    // was read from may not: that would lose the drawing.
    std::error_code ec;
    if (!drawingPath_.empty() && std::filesystem::equivalent(PathOfText(path), PathOfText(drawingPath_), ec)) {
        host->MessageBox(Caption(), "Cannot save the job as " + path +
                                        ":\nit is the drawing the job was read from.\n\nChoose another name.");
        return false;
    }

    // An existing file is replaced without a question, but only by a
    // complete job file.
    std::string message;
    int off = 0;
    int result = 0;
    if (pathOrder) {
        LayoutType ordered;
        off = CopyInPathOrder(doc->layout, ordered);
        result = SaveJobSafely(ordered, path, message);
    } else {
        result = SaveJobSafely(doc->layout, path, message);
    }
    if (result != 0) {
        host->MessageBox(Caption(), message);
        return false;
    }
    // Only a folder the job went into: a failed one would be offered again.
    RememberFolder(path);
    doc->SetModifiedFlag(false);
    std::string said = "Saved " + path;
    if (pathOrder) {
        said += " in path order";
        if (off == 1)
            said += "; 1 block off the path follows it in list order";
        if (off > 1)
            said += "; " + std::to_string(off) + " blocks off the path follow it in list order";
    }
    SetMessageText(said);
    return true;
}
