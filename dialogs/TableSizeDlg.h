/*
 * Declares the dialog for the four table limits, which start at -20 to 20 in X and 0 to 60 in Y.
 */
#pragma once

#include "framework/CDialog.h"

constexpr int IDD_TABLE_SIZE = 132;
constexpr int IDC_TABLE_MIN_X = 1006;
constexpr int IDC_TABLE_MIN_Y = 1007;
// Control ids need to differ within one template only; NodeParamDlg.h uses 1008 and 1009 too.
constexpr int IDC_TABLE_MAX_X = 1008;
constexpr int IDC_TABLE_MAX_Y = 1009;

const DialogTemplate& TableSizeTemplate();

// Edits the table extents (machine coordinates).
class CTableSizeDlg : public CDialog {
public:
    CTableSizeDlg() : CDialog(TableSizeTemplate()) {}

    void DoDataExchange(CDataExchange* dx) override;

    double min_x = -20.0;
    double max_x = 20.0;
    double min_y = 0.0;
    double max_y = 60.0;
};
