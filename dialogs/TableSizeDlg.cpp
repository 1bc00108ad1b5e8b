/*
 * Lays out the table size dialog and moves its four limits between the edit boxes and the members,
 * with one exchange routine serving both directions.
 */
#include "dialogs/TableSizeDlg.h"

// The boxes stand min X, max X, min Y, max Y from the top; the tab order
// visits min X, min Y, max X, max Y.
const DialogTemplate& TableSizeTemplate()
{
    // The rows follow the tab order, not the picture: min Y at y = 63 comes before max X at y =
    // 46. Sorting them by position would change the order in which Tab visits the boxes.
    static const DialogTemplate t{
        IDD_TABLE_SIZE,
        "Edit Table Size",
        187,
        137,
        "MS Sans Serif",
        8,
        true,
        {
            {IDOK, ControlKind::DefPushButton, "Accept New Values", 22, 109, 75, 21, true, false},
            {IDCANCEL, ControlKind::PushButton, "Cancel", 117, 109, 50, 21, true, false},
            {IDC_STATIC, ControlKind::StaticLeft, "Set the range of the X and Y values", 15, 14, 158, 13, false, false},
            {IDC_STATIC, ControlKind::StaticLeft, "Set Min X value", 17, 30, 72, 8, false, false},
            {IDC_TABLE_MIN_X, ControlKind::Edit, "", 92, 29, 57, 13, true, false},
            {IDC_STATIC, ControlKind::StaticLeft, "Set Min Y value", 22, 65, 67, 8, false, false},
            {IDC_TABLE_MIN_Y, ControlKind::Edit, "", 92, 63, 57, 13, true, false},
            {IDC_STATIC, ControlKind::StaticLeft, "Set Max X value", 18, 48, 70, 8, false, false},
            {IDC_TABLE_MAX_X, ControlKind::Edit, "", 91, 46, 57, 13, true, false},
            {IDC_STATIC, ControlKind::StaticLeft, "Set Max Y value", 24, 84, 65, 8, false, false},
            {IDC_TABLE_MAX_Y, ControlKind::Edit, "", 92, 84, 57, 13, true, false},
        }};
    return t;
}

void CTableSizeDlg::DoDataExchange(CDataExchange* dx)
{
    // The same order as the tab stops, so of two boxes without a number, the one Tab reaches first
    // stops the read.
    DDX_Text(dx, IDC_TABLE_MIN_X, min_x);
    DDX_Text(dx, IDC_TABLE_MIN_Y, min_y);
    DDX_Text(dx, IDC_TABLE_MAX_X, max_x);
    DDX_Text(dx, IDC_TABLE_MAX_Y, max_y);
}
