/*
 * Supplies the layout of the help box: an OK button and three blocks of fixed text, the last
 * listing the mouse and key commands of the view. That list is plain text with no link to the code
 * that handles the input, so a changed command has to be changed here by hand too.
 */
#include "dialogs/HelpDlg.h"

const DialogTemplate& HelpTemplate()
{
    // Neighbouring string literals join into one text, so a line of help ends only where \n is
    // written. Longer text also needs a taller control, as the sizes are fixed numbers.
    static const DialogTemplate t{
        IDD_HELP,
        "Help",
        309,
        246,
        "MS Sans Serif",
        8,
        true,
        {
            {IDOK, ControlKind::DefPushButton, "OK", 252, 7, 50, 14, true, false},
            {IDC_STATIC, ControlKind::StaticLeft,
             "Prelimiary Prototype ONLY\n\nThis program is a prelimiary prototype to convert DXF layout files "
             "into QVO machine files.  The sceen currently only displays the crosshairs found in the file.  "
             "Please send all suggestions and improvement requests to:",
             14, 14, 225, 47, false, false},
            {IDC_STATIC, ControlKind::StaticLeft,
             "qvo1 developers\n1 Sample Street\nExampletown\nTel. 000 000 0000\nqvo1@example.invalid", 35, 65, 129, 45,
             false, false},
            {IDC_STATIC, ControlKind::StaticLeft,
             "Mouse and keys in the view:\n"
             "Click a crosshair: edit its block (times, steps, sizes, control codes).\n"
             "Shift+click one crosshair, then another: link the second after the first.\n"
             "Edit Starting Point, OK, then click a crosshair: start the path there (Esc cancels).\n"
             "Wheel, or Shift+Ctrl+left/right click: zoom in/out towards the mouse.\n"
             "Middle button drag: pan.   + / -: zoom at the middle.   Home: fit the table.\n"
             "Ctrl+O open, Ctrl+S save, Ctrl+Q quit, F1 this help.\n"
             "File, Reading Options: the reader, layers, tolerance and scale of the next Open DXF.",
             14, 114, 288, 124, false, false},
        }};
    return t;
}
