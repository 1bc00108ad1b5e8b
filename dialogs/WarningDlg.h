#pragma once

#include <string>

#include "framework/CDialog.h"

constexpr int IDD_WARNING = 101;
constexpr int IDC_WARNING_TEXT = 1000;
constexpr int IDC_WARNING_BUTTON1 = 1001;
constexpr int IDC_WARNING_BUTTON2 = 1002;

const DialogTemplate& WarningTemplate();

// A two-button message box whose title, message and button captions are
// given at run time. Result 1 for the first button (or Enter), 2 for the
// second (or Escape). It has no close box.
class CWarningDlg : public CDialog {
public:
    // The texts belong to the caller and must outlive the dialog. The parent
    // stands for the owner window; every caller passes none.
    CWarningDlg(CObject* parent, const std::string& title, const std::string& message, const std::string& button1,
                const std::string& button2);

    bool OnInitDialog() override;
    bool OnCommand(int id) override;

    const std::string& title;
    const std::string& message;
    const std::string& button1;
    const std::string& button2;
};
