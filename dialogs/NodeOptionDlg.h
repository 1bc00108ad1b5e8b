#pragma once

#include "framework/CDialog.h"
#include "job/Plate.h"

// Controls of template 136, "Edit Node params".
constexpr int IDD_NODE_OPTION = 136;
constexpr int IDC_MASK = 1025;
constexpr int IDC_FILM = 1026;
constexpr int IDC_SKIP = 1027;
constexpr int IDC_PAUSE = 1028;
constexpr int IDC_COLOR_1 = 1029;  // "color 1" .. "color 8" are 1029 .. 1036
constexpr int IDC_COLOR_8 = 1036;

const DialogTemplate& NodeOptionTemplate();

// Edits a block's control plate: one code (Mask, Film, Skip, Pause or none)
// for each of the eight colours, in a plate copy of its own.
class CNodeOptionDlg : public CDialog {
public:
    CNodeOptionDlg();

    bool OnInitDialog() override;
    bool OnCommand(int id) override;

    Plate m_plate;

private:
    void SelectColour(int index);
    void RefreshChecks();
    void OnCodeClicked(int id, char code);
    void OnColourClicked();
};
