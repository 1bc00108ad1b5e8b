#include "app/JobCheckPrompt.h"

#include "app/PathOrder.h"
#include "framework/CWinApp.h"
#include "job/JobChecks.h"
#include "job/LayoutType.h"

const DialogTemplate& JobChecksTemplate()
{
    // Room for the few lines of each kind that the checks name; Cancel is
    // the default, so Enter does not write a job the operator was warned of.
    static const DialogTemplate t{
        IDD_JOB_CHECKS,
        "qvo1",
        320,
        168,
        "MS Sans Serif",
        8,
        false,
        {
            {IDC_JOB_CHECKS_SAVE, ControlKind::PushButton, "Save anyway", 176, 147, 64, 14, true, false},
            {IDC_JOB_CHECKS_CANCEL, ControlKind::DefPushButton, "Cancel", 248, 147, 64, 14, true, false},
            {IDC_JOB_CHECKS_TEXT, ControlKind::StaticLeft, "", 8, 8, 304, 132, false, false},
        }};
    return t;
}

std::string JobChecksMessage(const JobCheckResult& result)
{
    std::string text = "The job file's checks found, with positions written to " + std::to_string(result.digits) +
                       " significant digits:\n";
    for (const std::string& line : DescribeJobChecks(result))
        text += "\n- " + line;
    return text;
}

CJobChecksDlg::CJobChecksDlg(const std::string& caption, const std::string& message)
    : CDialog(JobChecksTemplate()), caption_(caption), message_(message)
{}

bool CJobChecksDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(caption_);
    SetDlgItemText(IDC_JOB_CHECKS_TEXT, message_);
    GotoDlgCtrl(IDC_JOB_CHECKS_CANCEL);
    return false;  // the focus is set
}

bool CJobChecksDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_JOB_CHECKS_SAVE:
        EndDialog(IDC_JOB_CHECKS_SAVE);
        return true;
    case IDC_JOB_CHECKS_CANCEL:
    case IDOK:      // Enter: the default button
    case IDCANCEL:  // Escape
        EndDialog(IDCANCEL);
        return true;
    default:
        return false;
    }
}

bool ConfirmJobChecks(LayoutType& layout, bool pathOrder)
{
    JobCheckResult result;
    if (pathOrder) {
        LayoutType ordered;
        CopyInPathOrder(layout, ordered);
        result = CheckJob(ordered);
    } else {
        result = CheckJob(layout);
    }
    if (result.Clean())
        return true;
    CWinApp* app = AfxGetApp();
    CJobChecksDlg box(app ? app->AppTitle() : "qvo1", JobChecksMessage(result));
    // Only the button itself saves: no host's way of ending a dialog (IDOK
    // included) can give its id.
    return box.DoModal() == IDC_JOB_CHECKS_SAVE;
}
