/*
 * Carries one block's exposure values from the block to the boxes and back. LoadFrom copies them
 * into the members, DoDataExchange moves them between members and boxes, and StoreTo writes them
 * to a block again. The plate has no box here: it is edited in a nested CNodeOptionDlg and travels
 * with the other values.
 */
#include "dialogs/NodeParamDlg.h"

#include "dialogs/NodeOptionDlg.h"
#include "job/ImageBlock.h"

CNodeParamDlg::CNodeParamDlg() : CDialog(NodeParamTemplate())
{
    m_plate.Init(1, 1, 16);
}

// Read back in this order; the first field that is not a number stops it.
void CNodeParamDlg::DoDataExchange(CDataExchange* dx)
{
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

bool CNodeParamDlg::OnCommand(int id)
{
    if (id == IDC_EDIT_IMAGE_STEPS) {
        OnEditImageSteps();
        return true;
    }
    return CDialog::OnCommand(id);
}

// Works on the plate only: whatever is typed in the boxes stays there.
void CNodeParamDlg::OnEditImageSteps()
{
    CNodeOptionDlg dlg;
    // The nested dialog works on its own copy, so leaving it with Cancel keeps m_plate as it was.
    dlg.m_plate = m_plate;
    // Even after OK the change is in this dialog's plate only; the block gets it when StoreTo
    // runs.
    if (dlg.DoModal() == IDOK)
        m_plate = dlg.m_plate;
}

void CNodeParamDlg::LoadFrom(const ImageBlock& block, const Point& globalOffset)
{
    // A centre at x = 12.5 with an offset of -2.5 is shown as 10.
    m_pos_x = block.center.x + globalOffset.x;
    m_pos_y = block.center.y + globalOffset.y;
    m_vac_time = block.vac_time;
    m_exp_time = block.exp_time;
    m_step_x = block.step.x;
    m_step_y = block.step.y;
    m_size_x = block.x_size;
    m_size_y = block.y_size;
    m_no_x_steps = block.no_x_steps;
    m_no_y_steps = block.no_y_steps;
    m_sequence = block.sequence;
    m_plate = block.plate;
}

void CNodeParamDlg::StoreTo(ImageBlock& block) const
{
    block.vac_time = m_vac_time;
    block.exp_time = m_exp_time;
    block.step.x = m_step_x;
    block.step.y = m_step_y;
    block.x_size = m_size_x;
    block.y_size = m_size_y;
    block.no_x_steps = m_no_x_steps;
    block.no_y_steps = m_no_y_steps;
    block.sequence = m_sequence;
    block.plate = m_plate;
}
