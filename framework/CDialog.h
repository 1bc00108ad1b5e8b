#pragma once

#include <string>

#include "framework/CObject.h"
#include "framework/DialogTemplate.h"
#include "framework/UiHost.h"
#include "framework/Win32Types.h"

class CDialog;

// Data exchange between members and controls, in one direction per pass.
struct CDataExchange {
    CDialog* dialog;
    bool saveAndValidate;  // true: controls -> members
    bool failed = false;
};

// Numbers are shown in the shortest text that reads back to the same value;
// text that is not a number stops the exchange with the standard message
// ("Please enter a number." / "Please enter an integer."), once, and focuses
// the control.
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, std::string& value);

std::string FormatDialogNumber(double value);
bool ParseDialogDouble(const std::string& text, double& value);
bool ParseDialogInt(const std::string& text, int& value);

// A modal dialog built from its template. DoModal hands it to the UI host.
class CDialog : public CObject {
public:
    explicit CDialog(const DialogTemplate& dialogTemplate) : template_(&dialogTemplate) {}

    virtual int DoModal();
    virtual bool OnInitDialog();  // default: members -> controls
    virtual void DoDataExchange(CDataExchange*) {}
    virtual void OnOK();      // controls -> members, then EndDialog(IDOK)
    virtual void OnCancel();  // EndDialog(IDCANCEL)
    // A button or control was clicked; default routes IDOK and IDCANCEL.
    // Returns false when the dialog has no handler for the id.
    virtual bool OnCommand(int id);

    void EndDialog(int result);
    bool UpdateData(bool saveAndValidate);

    std::string GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const std::string& text);
    bool IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, bool checked);
    void CheckRadioButton(int firstId, int lastId, int checkId);
    void GotoDlgCtrl(int id);
    void SetWindowText(const std::string& caption);
    void MessageBox(const std::string& text);

    const DialogTemplate& Template() const { return *template_; }
    // Used by hosts while the dialog runs.
    void AttachSession(DialogSession* session) { session_ = session; }
    DialogSession* Session() const { return session_; }

private:
    const DialogTemplate* template_;
    DialogSession* session_ = nullptr;
};
