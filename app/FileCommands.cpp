// Open DXF and Save qvo.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/DrawingImport.h"
#include "app/JobCheckPrompt.h"
#include "app/MainFrm.h"
#include "dialogs/WarningDlg.h"
#include "dxf/ErrorLog.h"
#include "framework/CWinApp.h"
#include "framework/UiHost.h"
#include "job/Qvo1Doc.h"
#include "job/SafeSave.h"

std::string JobFolder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    std::error_code ec;
    const std::filesystem::path jobs = std::filesystem::path(home) / "QVOJOB";
    if (std::filesystem::is_directory(jobs, ec)) return jobs.string();
    return home;
}

void CMainFrame::OnOpenDxf() {
    const FileDialogRequest request{JobFolder(), "DXF Files (*.DXF)", ".DXF"};
    const std::string title = "Error";
    const std::string message = "This DXF file doesn't contain crosshairs.";
    const std::string first = "OK";
    const std::string second = "Cancel";
    CWarningDlg noCrosshairs(nullptr, title, message, first, second);

    std::string path;
    CUiHost* host = UiHost();
    if (host && host->GetOpenFileName(request, path)) ReadDrawing(path, noCrosshairs);

    // Also after a cancelled dialog.
    if (CQvo1Doc* doc = GetDocument()) CenterOnTable(*doc);
    Redraw();
}

void CMainFrame::ImportDxfFile(const std::string& path) {
    const std::string title = "Error";
    const std::string message = "This DXF file doesn't contain crosshairs.";
    const std::string first = "OK";
    const std::string second = "Cancel";
    CWarningDlg noCrosshairs(nullptr, title, message, first, second);
    ReadDrawing(path, noCrosshairs);
    if (CQvo1Doc* doc = GetDocument()) CenterOnTable(*doc);
    Redraw();
}

void CMainFrame::ReadDrawing(const std::string& path, CWarningDlg& noCrosshairs) {
    CQvo1Doc* doc = GetDocument();
    if (!doc) return;
    doc->layout.RemoveAll();
    const DrawingReadResult read = ImportDrawing(path, *doc);
    doc->layout.ResetSequence();
    const int count = doc->layout.GetCount();
    // Shown before the box, so the operator sees it while the box is open.
    SetMessageText(ImportSummary(path, count, read, ErrorLogPath()));
    if (count < 2) {
        doc->layout_ready = 0;
        noCrosshairs.DoModal();
    } else {
        doc->layout_ready = 1;
    }
}

void CMainFrame::OnSaveQvo() {
    if (CQvo1Doc* doc = GetDocument(); doc && !ConfirmJobChecks(doc->layout)) return;
    const FileDialogRequest request{JobFolder(), "QVO Files (*.QVO)", ".QVO"};
    std::string path;
    CUiHost* host = UiHost();
    if (!host || !host->GetSaveFileName(request, path)) return;
    CQvo1Doc* doc = GetDocument();
    if (!doc) return;
    // The path is taken as typed: no extension is added, and an existing
    // file is replaced without a question, but only by a complete job file.
    std::string message;
    if (SaveJobSafely(doc->layout, path, message) != 0) {
        CWinApp* app = AfxGetApp();
        host->MessageBox(app ? app->AppTitle() : "qvo1", message);
    }
}
