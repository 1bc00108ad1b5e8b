#pragma once

#include "framework/CDialog.h"
#include "geometry/Point.h"
#include "job/Plate.h"

class ImageBlock;

// Controls of template 133, "Edit Node Parameters".
constexpr int IDD_NODE_PARAM = 133;
constexpr int IDC_STEP_X = 1008;
constexpr int IDC_STEP_Y = 1009;
constexpr int IDC_SIZE_X = 1010;
constexpr int IDC_SIZE_Y = 1011;
constexpr int IDC_STEP_NUMBER_X = 1012;
constexpr int IDC_STEP_NUMBER_Y = 1013;
constexpr int IDC_SEQUENCE = 1014;
constexpr int IDC_VACUUM_TIME = 1015;
constexpr int IDC_EXPOSURE_TIME = 1016;
constexpr int IDC_POSITION_X = 1017;
constexpr int IDC_POSITION_Y = 1018;
constexpr int IDC_EDIT_IMAGE_STEPS = 1024;

const DialogTemplate& NodeParamTemplate();

// Edits one block's exposure parameters on copies; the caller fills the
// members, shows the dialog and on OK writes them back (not the position).
class CNodeParamDlg : public CDialog {
public:
    CNodeParamDlg();

    void DoDataExchange(CDataExchange* dx) override;
    bool OnCommand(int id) override;

    // The caller's side: the block's values in, its position shown in table
    // coordinates (centre plus the global offset) ...
    void LoadFrom(const ImageBlock& block, const Point& globalOffset);
    // ... and, after OK, the nine parameters and the plate back out. The
    // position is never written back: it comes from the drawing alone.
    void StoreTo(ImageBlock& block) const;

    double m_pos_x = 0.0;
    double m_pos_y = 0.0;
    int m_vac_time = 0;
    int m_exp_time = 0;
    double m_step_x = 0.0;
    double m_step_y = 0.0;
    double m_size_x = 0.0;
    double m_size_y = 0.0;
    int m_no_x_steps = 0;
    int m_no_y_steps = 0;
    int m_sequence = 0;
    Plate m_plate;

private:
    void OnEditImageSteps();
};
