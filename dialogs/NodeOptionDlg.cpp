/*
 * Edits the codes held in one plate, one colour at a time. A colour click moves the plate's
 * current cell through SelectColour, a box click writes a code or '.' into that cell, and both end
 * in RefreshChecks, which sets the four boxes from the cell. Edits land in m_plate at once, so the
 * caller must drop that copy when the dialog is cancelled.
 */
#include "dialogs/NodeOptionDlg.h"

CNodeOptionDlg::CNodeOptionDlg() : CDialog(NodeOptionTemplate())
{
    m_plate.Init(1, 1, 16);
}

bool CNodeOptionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Every opening starts on colour 1.
    CheckRadioButton(IDC_COLOR_1, IDC_COLOR_8, IDC_COLOR_1);
    // Index 0 belongs to the button just checked. The cell has to be selected before
    // RefreshChecks, which reads it.
    SelectColour(0);
    RefreshChecks();
    return true;
}

bool CNodeOptionDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_MASK:
        OnCodeClicked(id, 'M');
        return true;
    case IDC_FILM:
        OnCodeClicked(id, 'F');
        return true;
    case IDC_SKIP:
        OnCodeClicked(id, 'S');
        return true;
    case IDC_PAUSE:
        OnCodeClicked(id, 'P');
        return true;
    default:
        break;
    }
    if (id >= IDC_COLOR_1 && id <= IDC_COLOR_8) {
        OnColourClicked();
        return true;
    }
    return CDialog::OnCommand(id);
}

void CNodeOptionDlg::SelectColour(int index)
{
    if (m_plate.size3 <= 0)
        return;
    // The remainder keeps the index inside the plate: with size3 at 4, index 6 selects 2.
    m_plate.index3 = index % m_plate.size3;
    m_plate.SelectCell();
}

// The boxes show the current cell's code; Film implies Mask.
void CNodeOptionDlg::RefreshChecks()
{
    const char code = m_plate.cell ? *m_plate.cell : '.';
    CheckDlgButton(IDC_MASK, code == 'M' || code == 'F');
    CheckDlgButton(IDC_FILM, code == 'F');
    CheckDlgButton(IDC_SKIP, code == 'S');
    CheckDlgButton(IDC_PAUSE, code == 'P');
}

// The automatic box has already toggled when this runs.
void CNodeOptionDlg::OnCodeClicked(int id, char code)
{
    if (m_plate.cell)
        *m_plate.cell = IsDlgButtonChecked(id) ? code : '.';
    // The cell holds a single code, so ticking Skip over 'M' clears Mask here, and unticking Mask
    // on an 'F' cell stores '.' and clears Film too.
    RefreshChecks();
}

void CNodeOptionDlg::OnColourClicked()
{
    for (int i = 0; i < 8; ++i) {
        if (IsDlgButtonChecked(IDC_COLOR_1 + i)) {
            SelectColour(i);
            break;
        }
    }
    RefreshChecks();
}
