/*
 * Lays out the starting point dialog, a message above OK and Cancel with no boxes to read, so the
 * button pressed is the whole answer.
 */
#include "dialogs/StartPoint.h"

const DialogTemplate& StartPointTemplate()
{
    static const DialogTemplate t{
        IDD_START_POINT,
        "Select Starting Point",
        187,
        77,
        "MS Sans Serif",
        8,
        true,
        {
            {IDOK, ControlKind::DefPushButton, "OK", 27, 56, 50, 14, true, false},
            {IDCANCEL, ControlKind::PushButton, "Cancel", 102, 56, 50, 14, true, false},
            {IDC_STATIC, ControlKind::StaticLeft,
             "Select the starting point.\nIf you select OK, the next cross hair you click on will be the "
             "starting point.",
             28, 18, 121, 31, false, false},
        }};
    return t;
}
