/*
 * Describes the About box as data: one template with its size, font and controls, which CAboutDlg
 * hands to CDialog.
 */
#include "dialogs/AboutDlg.h"

const DialogTemplate& AboutTemplate()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for each dialog. The labels share IDC_STATIC and cannot be told apart by id.
    static const DialogTemplate t{
        IDD_ABOUTBOX,
        "About DXF to QVO",
        272,
        133,
        "MS Sans Serif",
        8,
        true,
        {
            {IDOK, ControlKind::DefPushButton, "OK", 232, 7, 32, 14, true, false},
            {IDC_STATIC, ControlKind::StaticLeft, "DXF to QVO Conversion  -  Version 1.01", 27, 17, 161, 9, false,
             false},
            {IDC_STATIC, ControlKind::StaticLeft, "qvo1 developers", 27, 30, 137, 10, false, false},
            {IDC_STATIC, ControlKind::StaticLeft, "Job files for step-and-repeat exposure", 27, 40, 175, 8, false,
             false},
            {IDC_STATIC, ControlKind::StaticLeft, "1 Sample Street\nExampletown", 27, 53, 68, 21, false, false},
            {IDC_STATIC, ControlKind::StaticLeft, "Tel. 000 000 0000\nFax 000 000 0001", 27, 77, 81, 19, false, false},
            {IDC_STATIC, ControlKind::StaticLeft, "Free software for our operators", 27, 101, 119, 8, false, false},
        }};
    return t;
}
