/*
 * Shows a message with two buttons whose texts the caller supplies. The template holds stand-by
 * captions that OnInitDialog replaces, and OnCommand maps the buttons, Enter and Escape to a
 * result of 1 or 2.
 */
#include "dialogs/WarningDlg.h"

const DialogTemplate& WarningTemplate()
{
    static const DialogTemplate t{
        IDD_WARNING,
        "Dialog Title",
        186,
        74,
        "MS Sans Serif",
        8,
        false,
        {
            {IDC_WARNING_BUTTON1, ControlKind::DefPushButton, "OK", 30, 53, 50, 14, true, false},
            {IDC_WARNING_BUTTON2, ControlKind::PushButton, "Cancel", 103, 53, 50, 14, true, false},
            {IDC_WARNING_TEXT, ControlKind::StaticCenter, "Dialog Text", 21, 15, 140, 28, false, false},
        }};
    return t;
}

CWarningDlg::CWarningDlg(CObject* parent, const std::string& title_, const std::string& message_,
                         const std::string& button1_, const std::string& button2_)
    : CDialog(WarningTemplate()), title(title_), message(message_), button1(button1_), button2(button2_)
{
    (void)parent;
}

bool CWarningDlg::OnInitDialog()
{
    // The base class goes first, before the controls are given their texts.
    CDialog::OnInitDialog();
    SetWindowText(title);
    SetDlgItemText(IDC_WARNING_TEXT, message);
    SetDlgItemText(IDC_WARNING_BUTTON1, button1);
    SetDlgItemText(IDC_WARNING_BUTTON2, button2);
    GotoDlgCtrl(IDC_WARNING_BUTTON1);
    // Returning true would ask for the default focus, in place of the one set by GotoDlgCtrl.
    return false;  // the focus is set
}

bool CWarningDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_WARNING_BUTTON1:
    case IDOK:  // Enter
        EndDialog(1);
        return true;
    case IDC_WARNING_BUTTON2:
    case IDCANCEL:  // Escape
        EndDialog(2);
        return true;
    default:
        // Other ids are reported as unhandled and are not passed on to CDialog.
        return false;
    }
}
