#include "dialogs/HelpDlg.h"

const DialogTemplate& HelpTemplate() {
    static const DialogTemplate t{
        IDD_HELP, "Help", 309, 131, "MS Sans Serif", 8, true,
        {
            {IDOK, ControlKind::DefPushButton, "OK", 252, 7, 50, 14, true, false},
            {IDC_STATIC, ControlKind::StaticLeft,
             "Prelimiary Prototype ONLY\n\nThis program is a prelimiary prototype to convert DXF layout files "
             "into QVO machine files.  The sceen currently only displays the crosshairs found in the file.  "
             "Please send all suggestions and improvement requests to:",
             14, 14, 225, 47, false, false},
            {IDC_STATIC, ControlKind::StaticLeft,
             "qvo1 developers\n1 Sample Street\nExampletown\nTel. 000 000 0000\nqvo1@example.invalid", 35, 65,
             129, 45, false, false},
        }};
    return t;
}
