#pragma once

#include "framework/CDialog.h"

constexpr int IDD_START_POINT = 135;

const DialogTemplate& StartPointTemplate();

// Confirms that the next click on a crosshair picks the starting point.
class CStartPointDlg : public CDialog {
public:
    CStartPointDlg() : CDialog(StartPointTemplate()) {}
};
