/*
 * Lays out the global offset dialog and ties its two edit boxes to the offset members. It can end
 * through the buttons CDialog handles or through the centring button, which has a result of its
 * own.
 */
#include "dialogs/GlobalOffsetDlg.h"

const DialogTemplate& GlobalOffsetTemplate()
{
    static const DialogTemplate t{
        IDD_GLOBAL_OFFSET,
        "Edit Global Offset",
        187,
        95,
        "MS Sans Serif",
        8,
        true,
        {
            {IDOK, ControlKind::DefPushButton, "Accept New Values", 7, 67, 64, 21, true, false},
            {IDCANCEL, ControlKind::PushButton, "Cancel", 141, 67, 39, 21, true, false},
            {IDC_STATIC, ControlKind::StaticRight, "Horizontal Offset", 32, 19, 56, 8, false, false},
            {IDC_HORIZONTAL_OFFSET, ControlKind::Edit, "", 92, 18, 57, 13, true, false},
            {IDC_STATIC, ControlKind::StaticRight, "Vertical Offset", 32, 39, 56, 8, false, false},
            {IDC_VERTICAL_OFFSET, ControlKind::Edit, "", 92, 39, 57, 13, true, false},
            {IDC_CENTER_ON_TABLE, ControlKind::PushButton, "Center on Table", 80, 68, 50, 20, true, false},
        }};
    return t;
}

void CGlobalOffsetDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_HORIZONTAL_OFFSET, horizontal_offset);
    DDX_Text(dx, IDC_VERTICAL_OFFSET, vertical_offset);
}

bool CGlobalOffsetDlg::OnCommand(int id)
{
    // Only the centring button is handled here; other ids must reach CDialog, or OK and Cancel
    // would stop working.
    if (id == IDC_CENTER_ON_TABLE) {
        OnCenterOnTable();
        return true;
    }
    return CDialog::OnCommand(id);
}

void CGlobalOffsetDlg::OnCenterOnTable()
{
    // The button's id serves as the dialog result, so it must stay different from IDOK and
    // IDCANCEL for the caller to tell them apart.
    EndDialog(IDC_CENTER_ON_TABLE);
}
