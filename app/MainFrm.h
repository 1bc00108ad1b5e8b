#pragma once

#include <span>
#include <string>

#include "framework/CFrameWnd.h"

class CQvo1Doc;
class CWarningDlg;

// The main frame: toolbar, status bar, and the commands of the menu.
class CMainFrame : public CFrameWnd {
public:
    CMainFrame() = default;
    ~CMainFrame() override;

    int OnCreate() override;
    std::span<const CommandEntry> GetCommandTable() const override;

    void OnOpenDxf();
    void OnSaveQvo();
    void OnEditGlobalOffset();
    void OnEditTableSize();
    void OnEditStartingPoint();
    void OnSetZoom();
    void OnHelp();

    // Open DXF for a file already chosen (the command line hands one over):
    // import, centre on the table, redraw.
    void ImportDxfFile(const std::string& path);

    CQvo1Doc* GetDocument() const;
    CToolBar& ToolBar() { return m_wndToolBar; }
    CStatusBar& StatusBar() { return m_wndStatusBar; }

private:
    void ReadDrawing(const std::string& path, CWarningDlg& noCrosshairs);
    void Redraw();

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
};

// Where the file dialogs open: ~/QVOJOB when it exists, else the home folder.
std::string JobFolder();
