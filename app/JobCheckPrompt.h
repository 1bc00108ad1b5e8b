#pragma once

#include <string>

#include "framework/CDialog.h"

class LayoutType;
struct JobCheckResult;

constexpr int IDD_JOB_CHECKS = 150;
constexpr int IDC_JOB_CHECKS_TEXT = 1000;
constexpr int IDC_JOB_CHECKS_SAVE = 1001;
constexpr int IDC_JOB_CHECKS_CANCEL = 1002;

const DialogTemplate& JobChecksTemplate();

// Before Save: the job checks of the layout as it would be written now. When
// they find something, one box lists it with "Save anyway" and "Cancel";
// true when the job is to be written (nothing found, or "Save anyway").
// Enter, Escape and closing the box keep the job unsaved. pathOrder: the
// blocks are to be written along the exposure path, and named by their
// numbers there.
bool ConfirmJobChecks(LayoutType& layout, bool pathOrder = false);

// The text of the box for a result that is not clean.
std::string JobChecksMessage(const JobCheckResult& result);

// The box itself: result IDC_JOB_CHECKS_SAVE for "Save anyway", IDCANCEL
// for "Cancel".
class CJobChecksDlg : public CDialog {
public:
    CJobChecksDlg(const std::string& caption, const std::string& message);
    bool OnInitDialog() override;
    bool OnCommand(int id) override;

private:
    std::string caption_;
    std::string message_;
};
