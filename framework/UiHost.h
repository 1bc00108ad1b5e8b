#pragma once

#include <string>

class CDialog;

// What a running dialog asks of the window that shows it.
class DialogSession {
public:
    virtual ~DialogSession() = default;
    virtual std::string GetText(int id) const = 0;
    virtual void SetText(int id, const std::string& text) = 0;
    virtual bool GetCheck(int id) const = 0;
    virtual void SetCheck(int id, bool checked) = 0;
    virtual void SetFocus(int id) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // The platform's standard message box, owned by the dialog.
    virtual void ShowMessage(const std::string& text) = 0;
    // The dialog has called EndDialog.
    virtual void End(int result) = 0;
};

struct FileDialogRequest {
    std::string initialDir;   // folder the dialog opens in
    std::string filterName;   // "DXF Files (*.DXF)"
    std::string extension;    // ".DXF": files ending in it, any letter case
    std::string initialName;  // the name proposed in the name box ("" for none)
};

// The answers to "Save changes to the job?".
enum class SaveChangesAnswer { Save, Discard, Cancel };

// Modal dialogs, file dialogs and message boxes all go through the host, so
// commands run the same with a real window or with scripted answers.
class CUiHost {
public:
    virtual ~CUiHost() = default;
    virtual int RunModal(CDialog& dialog) = 0;
    // false when the operator cancels.
    virtual bool GetOpenFileName(const FileDialogRequest& request, std::string& path) = 0;
    virtual bool GetSaveFileName(const FileDialogRequest& request, std::string& path) = 0;
    virtual void MessageBox(const std::string& caption, const std::string& text) = 0;
    // Save, Discard and Cancel; Escape and the close box are Cancel.
    virtual SaveChangesAnswer AskSaveChanges(const std::string& caption, const std::string& text) = 0;
    // The window system's own About box (Help, About Qt).
    virtual void AboutPlatform() = 0;
};

void SetUiHost(CUiHost* host);
CUiHost* UiHost();  // null when no host is installed
