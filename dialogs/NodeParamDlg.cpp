#include "dialogs/NodeParamDlg.h"

#include "dialogs/NodeOptionDlg.h"

CNodeParamDlg::CNodeParamDlg() : CDialog(NodeParamTemplate()) { m_plate.Init(1, 1, 16); }

// Read back in this order; the first field that is not a number stops it.
void CNodeParamDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_POSITION_X, m_pos_x);
    DDX_Text(dx, IDC_POSITION_Y, m_pos_y);
    DDX_Text(dx, IDC_VACUUM_TIME, m_vac_time);
    DDX_Text(dx, IDC_EXPOSURE_TIME, m_exp_time);
    DDX_Text(dx, IDC_SIZE_X, m_size_x);
    DDX_Text(dx, IDC_SIZE_Y, m_size_y);
    DDX_Text(dx, IDC_STEP_X, m_step_x);
    DDX_Text(dx, IDC_STEP_Y, m_step_y);
    DDX_Text(dx, IDC_STEP_NUMBER_X, m_no_x_steps);
    DDX_Text(dx, IDC_STEP_NUMBER_Y, m_no_y_steps);
    DDX_Text(dx, IDC_SEQUENCE, m_sequence);
}

bool CNodeParamDlg::OnCommand(int id) {
    if (id == IDC_EDIT_IMAGE_STEPS) {
        OnEditImageSteps();
        return true;
    }
    return CDialog::OnCommand(id);
}

// Works on the plate only: whatever is typed in the boxes stays there.
void CNodeParamDlg::OnEditImageSteps() {
    CNodeOptionDlg dlg;
    dlg.m_plate = m_plate;
    if (dlg.DoModal() == IDOK) m_plate = dlg.m_plate;
}
