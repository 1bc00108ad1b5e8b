/*
 * Lays out the node option dialog, with the four code boxes in the left column and the eight
 * colour buttons in the right one.
 */
#include "dialogs/NodeOptionDlg.h"

namespace {

ControlTemplate Colour(int n)
{
    static const char* const names[8] = {"color 1", "color 2", "color 3", "color 4",
                                         "color 5", "color 6", "color 7", "color 8"};
    // The ids must run on from IDC_COLOR_1 without gaps, because OnColourClicked turns an id back
    // into an index. With n = 3 this gives id 1032, "color 4" and y = 24 + 33 = 57; n must stay
    // within 0 to 7, the range of the names.
    return {IDC_COLOR_1 + n, ControlKind::AutoRadioButton, names[n], 102, 24 + 11 * n, 36, 10, false, n == 0};
}

}  // namespace

const DialogTemplate& NodeOptionTemplate()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const DialogTemplate t{
        IDD_NODE_OPTION,
        "Edit Node params",
        187,
        154,
        "MS Sans Serif",
        8,
        true,
        {
            {IDOK, ControlKind::DefPushButton, "OK", 23, 133, 50, 14, true, false},
            {IDCANCEL, ControlKind::PushButton, "Cancel", 104, 133, 50, 14, true, false},
            {IDC_MASK, ControlKind::AutoCheckBox, "Mask", 36, 24, 33, 10, true, false},
            {IDC_FILM, ControlKind::AutoCheckBox, "Film", 36, 35, 29, 10, true, false},
            {IDC_SKIP, ControlKind::AutoCheckBox, "Skip", 36, 46, 30, 10, true, false},
            {IDC_PAUSE, ControlKind::AutoCheckBox, "Pause", 36, 57, 36, 10, true, false},
            Colour(0),
            Colour(1),
            Colour(2),
            Colour(3),
            Colour(4),
            Colour(5),
            Colour(6),
            Colour(7),
        },
    };
    return t;
}
