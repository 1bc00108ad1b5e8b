#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/CDialog.h"
#include "job/ImportOptions.h"

// Controls of template 137, "Reading Options".
constexpr int IDD_READING_OPTIONS = 137;
constexpr int IDC_READER_AUTO = 1040;
constexpr int IDC_READER_BASIC = 1041;
constexpr int IDC_READER_FULL = 1042;
constexpr int IDC_LAYERS = 1043;
constexpr int IDC_TOLERANCE = 1044;
constexpr int IDC_DRAWING_SCALE = 1045;

const DialogTemplate& ReadingOptionsTemplate();

// How the next Open DXF reads its drawing: the reader, the layers whose
// entities make crosshairs, the finder's tolerance and the drawing's scale,
// with the rules dxf2qvo applies to --dxf, --layer, --tolerance and --scale.
class CReadingOptionsDlg : public CDialog {
public:
    CReadingOptionsDlg() : CDialog(ReadingOptionsTemplate()) {}

    void DoDataExchange(CDataExchange* dx) override;

    // Only the mode, the layer patterns, the tolerance and the scale are shown
    // and changed.
    ImportOptions options;
};

// "auto", "basic" or "full".
const char* DxfModeName(DxfMode mode);
bool ParseDxfModeName(std::string_view name, DxfMode& mode);

// The patterns as one line, "MARKS,CROSS*".
std::string JoinLayerPatterns(const std::vector<std::string>& patterns);
// Comma-separated patterns, blanks around each dropped; blank text is no
// pattern (every layer). False when a pattern between commas is empty.
bool SplitLayerPatterns(const std::string& text, std::vector<std::string>& patterns);
