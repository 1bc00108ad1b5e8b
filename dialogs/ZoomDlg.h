#pragma once

#include "framework/CDialog.h"

constexpr int IDD_ZOOM = 134;
constexpr int IDC_SCALE_FACTOR = 1019;
constexpr int IDC_ZOOM_OFFSET_X = 1020;
constexpr int IDC_ZOOM_OFFSET_Y = 1021;
constexpr int IDC_RESET_VALUES = 1023;

const DialogTemplate& ZoomTemplate();

// Edits the zoom scale factor and offset, or asks for them to be reset.
class CZoomDlg : public CDialog {
public:
    CZoomDlg() : CDialog(ZoomTemplate()) {}

    void DoDataExchange(CDataExchange* dx) override;
    bool OnCommand(int id) override;
    // Ends at once with its own result; the boxes are not read.
    virtual void OnResetValues();

    double scale_factor = 1.0;
    double offset_x = 0.0;
    double offset_y = 0.0;
};
