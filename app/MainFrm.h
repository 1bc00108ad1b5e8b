#pragma once

#include <span>
#include <string>

#include "framework/CFrameWnd.h"
#include "job/ImportOptions.h"

class CQvo1Doc;

// The main frame: toolbar, status bar, and the commands of the menu.
class CMainFrame : public CFrameWnd {
public:
    CMainFrame() = default;
    ~CMainFrame() override;

    int OnCreate() override;
    std::span<const CommandEntry> GetCommandTable() const override;

    void OnOpenDxf();
    // The reading options dialog; OK keeps the choices with the settings.
    void OnReadingOptions();
    void OnSaveQvo();
    void OnSaveQvoPathOrder();
    void OnEditGlobalOffset();
    void OnEditTableSize();
    void OnEditStartingPoint();
    void OnSetZoom();
    void OnViewFit();
    void OnHelp();
    void OnAboutQt();

    // Open DXF for a file already chosen (the command line and the recent
    // files hand one over): a file that cannot be read leaves the job as it
    // is; otherwise, after the question about unsaved changes, the drawing
    // replaces the job, is centred on the table and shown. False when the
    // job was kept.
    bool OpenDrawing(const std::string& path);
    // The same, kept for callers of the first version.
    void ImportDxfFile(const std::string& path) { OpenDrawing(path); }

    // "Save changes to the job?" when the job has changed: true when the
    // operator saved it or let the changes go, false on Cancel (or when the
    // save did not happen).
    bool SaveModified();
    bool QueryClose() override;
    std::string IdleMessage() const override;

    CQvo1Doc* GetDocument() const;
    CToolBar& ToolBar() { return m_wndToolBar; }
    CStatusBar& StatusBar() { return m_wndStatusBar; }
    // The drawing the job came from ("" before the first Open DXF).
    const std::string& DrawingPath() const { return drawingPath_; }
    // How Open DXF reads: the stored choices, read when the frame is made.
    const ImportOptions& ReadingOptions() const { return readingOptions_; }

private:
    bool SaveJob(bool pathOrder);
    void Redraw();
    // The folder the file dialogs open in, and remembering the last one used.
    std::string DialogFolder() const;
    void RememberFolder(const std::string& path);

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    std::string drawingPath_;
    ImportOptions readingOptions_;
};

// The error log's own "ERROR" box while the window exists.
void ShowErrorBox(const char* caption, const char* body, const char* button1, const char* button2);

// Where the file dialogs open before any was used: ~/QVOJOB when it exists,
// else the home folder.
std::string JobFolder();

// A typed job file name without an extension gets ".QVO".
std::string WithJobExtension(const std::string& path);
