#pragma once

#include "framework/CDialog.h"

constexpr int IDD_ABOUTBOX = 100;

const DialogTemplate& AboutTemplate();

// The About box: version and makers; OK or Escape closes it.
class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(AboutTemplate()) {}
};
