/*
 * Shows the zoom scale and offsets in edit boxes, with a reset button between OK and Cancel.
 * DoDataExchange ties the boxes to the members, while the reset button goes through OnCommand to
 * OnResetValues, which closes the dialog. The members are not reset here, so the caller has to
 * test the result and apply the reset itself.
 */
#include "dialogs/ZoomDlg.h"

const DialogTemplate& ZoomTemplate()
{
    static const DialogTemplate t{
        IDD_ZOOM,
        "Zoom Values",
        186,
        122,
        "MS Sans Serif",
        8,
        true,
        {
            {IDOK, ControlKind::DefPushButton, "OK", 7, 101, 50, 14, true, false},
            {IDCANCEL, ControlKind::PushButton, "Cancel", 129, 101, 50, 14, true, false},
            {IDC_STATIC, ControlKind::StaticLeft, "Edit zoom values", 27, 14, 107, 8, false, false},
            {IDC_STATIC, ControlKind::StaticLeft, "Scale Factor", 58, 34, 47, 8, false, false},
            {IDC_SCALE_FACTOR, ControlKind::Edit, "", 107, 31, 40, 14, true, false},
            {IDC_STATIC, ControlKind::StaticLeft, "Zoom Offset X", 53, 52, 52, 8, false, false},
            {IDC_ZOOM_OFFSET_X, ControlKind::Edit, "", 107, 48, 40, 14, true, false},
            {IDC_STATIC, ControlKind::StaticLeft, "Zoom Offset Y", 53, 69, 52, 8, false, false},
            {IDC_ZOOM_OFFSET_Y, ControlKind::Edit, "", 107, 65, 40, 14, true, false},
            {IDC_RESET_VALUES, ControlKind::PushButton, "Reset Values", 68, 101, 50, 14, true, false},
        }};
    return t;
}

void CZoomDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_SCALE_FACTOR, scale_factor);
    DDX_Text(dx, IDC_ZOOM_OFFSET_X, offset_x);
    DDX_Text(dx, IDC_ZOOM_OFFSET_Y, offset_y);
}

bool CZoomDlg::OnCommand(int id)
{
    if (id == IDC_RESET_VALUES) {
        OnResetValues();
        return true;
    }
    // OK and Cancel are left to the base class.
    return CDialog::OnCommand(id);
}

void CZoomDlg::OnResetValues()
{
    // The button's id, 1023, serves as the result, so the caller can tell a reset from IDOK and
    // IDCANCEL.
    EndDialog(IDC_RESET_VALUES);
}
