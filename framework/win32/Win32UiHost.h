#pragma once

#include <string>
#include <vector>

#include "framework/UiHost.h"

class CDialog;

// CUiHost realised on Win32: each CDialog is a real modal dialog built from
// its template (DialogBoxIndirectParam); file dialogs are the common
// GetOpenFileName and GetSaveFileName; boxes are MessageBox. Installs itself
// as the UI host for its lifetime. Window handles are passed as void*.
class Win32UiHost : public CUiHost {
public:
    Win32UiHost();
    ~Win32UiHost() override;
    Win32UiHost(const Win32UiHost&) = delete;
    Win32UiHost& operator=(const Win32UiHost&) = delete;

    // The window the modal windows belong to when no other one is active
    // (the main frame).
    void SetMainWindow(void* hwnd) { mainWindow_ = hwnd; }

    int RunModal(CDialog& dialog) override;
    bool GetOpenFileName(const FileDialogRequest& request, std::string& path) override;
    bool GetSaveFileName(const FileDialogRequest& request, std::string& path) override;
    void MessageBox(const std::string& caption, const std::string& text) override;
    SaveChangesAnswer AskSaveChanges(const std::string& caption, const std::string& text) override;
    void AboutPlatform() override;

    // The dialogs open now, innermost last (a test driver looks at them).
    struct OpenDialog {
        void* hwnd;
        int templateId;
    };
    const std::vector<OpenDialog>& OpenDialogs() const { return open_; }

    // Where a file dialog opens: the requested folder when it exists, else
    // C:\QVOJOB when it exists, else "" (the system's choice).
    static std::string StartFolder(const std::string& requested);

private:
    friend class Win32Dialog;
    void* Owner() const;
    bool RunFileDialog(const FileDialogRequest& request, bool save, std::string& path);

    CUiHost* previous_;
    void* mainWindow_ = nullptr;
    std::vector<OpenDialog> open_;
};

// Caption of the platform's own boxes: the application title.
std::string Win32AppCaption();
