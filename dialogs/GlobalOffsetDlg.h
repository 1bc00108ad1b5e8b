#pragma once

#include "framework/CDialog.h"

constexpr int IDD_GLOBAL_OFFSET = 130;
constexpr int IDC_HORIZONTAL_OFFSET = 1003;
constexpr int IDC_VERTICAL_OFFSET = 1004;
constexpr int IDC_CENTER_ON_TABLE = 1030;

const DialogTemplate& GlobalOffsetTemplate();

// Edits the global offset, or asks for the drawing to be centred on the table.
class CGlobalOffsetDlg : public CDialog {
public:
    CGlobalOffsetDlg() : CDialog(GlobalOffsetTemplate()) {}

    void DoDataExchange(CDataExchange* dx) override;
    bool OnCommand(int id) override;
    // Ends at once with its own result; the boxes are not read.
    virtual void OnCenterOnTable();

    double horizontal_offset = 0.0;
    double vertical_offset = 0.0;
};
