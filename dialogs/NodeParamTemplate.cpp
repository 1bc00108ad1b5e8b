/*
 * Lays out the node parameter dialog, pairing each parameter's label with an edit box through two
 * small helpers and placing the two position boxes by hand above them.
 */
#include "dialogs/NodeParamDlg.h"

namespace {

// Takes the y of the box it belongs to and sits 3 units lower, so that the text lines up with the
// box's contents: the label for a box at 50 is placed at 53. Its right edge is 10 + 88 = 98, which
// leaves 4 units before the boxes at 102.
ControlTemplate Label(const char* text, int boxY)
{
    return {IDC_STATIC, ControlKind::StaticRight, text, 10, boxY + 3, 88, 8, false, false};
}

// The text starts empty; DoDataExchange ties the box to its member by the id given here.
ControlTemplate Box(int id, int y)
{
    return {id, ControlKind::Edit, "", 102, y, 57, 13, true, false};
}

}  // namespace

const DialogTemplate& NodeParamTemplate()
{
    // A label and its box must be given the same y, since nothing else links the two.
    static const DialogTemplate t{
        IDD_NODE_PARAM,
        "Edit Node Parameters",
        202,
        246,
        "MS Sans Serif",
        8,
        true,
        {
            {IDOK, ControlKind::DefPushButton, "Accept New Values", 22, 218, 75, 21, true, false},
            {IDCANCEL, ControlKind::PushButton, "Cancel", 117, 218, 50, 21, true, false},
            Label("Vacuum Time", 50),
            Box(IDC_VACUUM_TIME, 50),
            Label("Exposure Time", 66),
            Box(IDC_EXPOSURE_TIME, 66),
            Label("Step Point - X", 80),
            Box(IDC_STEP_X, 80),
            Label("Step Point - Y", 95),
            Box(IDC_STEP_Y, 95),
            Label("Size - X", 111),
            Box(IDC_SIZE_X, 111),
            Label("Size - Y", 125),
            Box(IDC_SIZE_Y, 125),
            Label("Step Number - X", 141),
            Box(IDC_STEP_NUMBER_X, 141),
            Label("Step Number - Y", 155),
            Box(IDC_STEP_NUMBER_Y, 155),
            Label("Sequence Direction", 170),
            Box(IDC_SEQUENCE, 170),
            {IDC_STATIC, ControlKind::StaticLeft, "Position X", 31, 13, 40, 8, false, false},
            {IDC_POSITION_X, ControlKind::Edit, "", 21, 24, 40, 14, true, false},
            {IDC_STATIC, ControlKind::StaticLeft, "Y (Can not be editted)", 66, 13, 90, 8, false, false},
            {IDC_POSITION_Y, ControlKind::Edit, "", 66, 23, 40, 14, true, false},
            {IDC_EDIT_IMAGE_STEPS, ControlKind::PushButton, "Edit Image Steps", 60, 197, 74, 14, true, false},
        },
    };
    return t;
}
