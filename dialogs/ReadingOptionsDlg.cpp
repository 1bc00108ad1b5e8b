/*
 * Lets the user choose how drawings are read, and converts those choices to and from text. When
 * the dialog fills its boxes, the mode, patterns, tolerance and scale in options are formatted
 * into them. When it reads them back, each box is parsed into a copy of options, and the first one
 * refused shows a message, takes the focus and marks the exchange as failed. The copy replaces
 * options only after the last check. The name and pattern helpers hold no state and can be used
 * without the dialog.
 */
#include "dialogs/ReadingOptionsDlg.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\n\f\v";

// Returns a view into the caller's characters, not a copy, so the result must not outlive them.
std::string_view Trimmed(std::string_view s)
{
    // A blank string has to leave early, because substr throws when its start is npos. For " AB "
    // first is 1 and the last non-blank is 2, giving a length of 2 - 1 + 1 = 2.
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// The field's name leads the message, so the operator knows which box to
// mend; the box gets the focus and the dialog stays open.
void Refuse(CDataExchange* dx, int id, const char* message)
{
    dx->dialog->MessageBox(message);
    dx->dialog->GotoDlgCtrl(id);
    // Tells the code running the exchange that the boxes were not accepted; the caller of Refuse
    // must still return by itself.
    dx->failed = true;
}

}  // namespace

const DialogTemplate& ReadingOptionsTemplate()
{
    static const DialogTemplate t{
        IDD_READING_OPTIONS,
        "Reading Options",
        250,
        166,
        "MS Sans Serif",
        8,
        true,
        {
            {IDC_STATIC, ControlKind::StaticLeft, "Reader", 7, 9, 48, 8, false, false},
            {IDC_READER_AUTO, ControlKind::AutoRadioButton, "&Auto: basic, then full where basic stops", 58, 8, 185, 10,
             true, true},
            {IDC_READER_BASIC, ControlKind::AutoRadioButton, "&Basic: the original reader only", 58, 20, 185, 10, true,
             false},
            {IDC_READER_FULL, ControlKind::AutoRadioButton, "&Full: every DXF version, blocks, polylines", 58, 32, 185,
             10, true, false},
            {IDC_STATIC, ControlKind::StaticLeft, "Layers", 7, 50, 48, 8, false, false},
            {IDC_LAYERS, ControlKind::Edit, "", 58, 48, 185, 13, true, false},
            {IDC_STATIC, ControlKind::StaticLeft, "Patterns such as MARK*, separated by commas; empty: every layer", 58,
             63, 185, 16, false, false},
            {IDC_STATIC, ControlKind::StaticLeft, "Tolerance", 7, 86, 48, 8, false, false},
            {IDC_TOLERANCE, ControlKind::Edit, "", 58, 84, 60, 13, true, false},
            {IDC_STATIC, ControlKind::StaticLeft, "empty: the reader's default; 0: the exact rule", 122, 84, 121, 16,
             false, false},
            {IDC_STATIC, ControlKind::StaticLeft, "Scale", 7, 106, 48, 8, false, false},
            {IDC_DRAWING_SCALE, ControlKind::Edit, "", 58, 104, 60, 13, true, false},
            {IDC_STATIC, ControlKind::StaticLeft, "multiplies the coordinates (25.4: inches to mm)", 122, 104, 121, 16,
             false, false},
            {IDC_STATIC, ControlKind::StaticLeft,
             "These choices apply to the next Open DXF and are kept for later runs.", 7, 126, 236, 16, false, false},
            {IDOK, ControlKind::DefPushButton, "OK", 136, 145, 50, 14, true, false},
            {IDCANCEL, ControlKind::PushButton, "Cancel", 193, 145, 50, 14, true, false},
        },
    };
    return t;
}

const char* DxfModeName(DxfMode mode)
{
    switch (mode) {
    case DxfMode::Basic:
        return "basic";
    case DxfMode::Full:
        return "full";
    case DxfMode::Auto:
        break;
    }
    // Auto leaves the switch to end here, as would a value outside the enumeration.
    return "auto";
}

// Compares against DxfModeName, so both directions share one set of names. The match is exact,
// case included, and mode is left alone when nothing matches.
bool ParseDxfModeName(std::string_view name, DxfMode& mode)
{
    for (DxfMode m : {DxfMode::Auto, DxfMode::Basic, DxfMode::Full}) {
        if (name == DxfModeName(m)) {
            mode = m;
            return true;
        }
    }
    return false;
}

std::string JoinLayerPatterns(const std::vector<std::string>& patterns)
{
    std::string text;
    for (const std::string& p : patterns) {
        // The comma goes between patterns only; a leading or trailing one would be refused by
        // SplitLayerPatterns as an empty pattern.
        if (!text.empty())
            text += ',';
        text += p;
    }
    return text;
}

// Gathers the pieces in a local list, so a refused text leaves the caller's patterns unchanged.
bool SplitLayerPatterns(const std::string& text, std::vector<std::string>& patterns)
{
    std::vector<std::string> parts;
    // Blank text must skip the loop, which would otherwise find one empty piece and refuse it.
    if (!Trimmed(text).empty()) {
        std::string_view rest(text);
        while (true) {
            const std::size_t comma = rest.find(',');
            // With no comma left, substr(0, npos) takes the whole remainder as the last piece. "A,
            // B*" yields "A" and "B*"; "A," yields "A", then an empty remainder, and returns
            // false.
            const std::string_view part = Trimmed(rest.substr(0, comma));
            if (part.empty())
                return false;
            parts.emplace_back(part);
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    patterns = std::move(parts);
    return true;
}

// Read back in the boxes' order; the first bad one stops it, and the
// options change only when every box is good.
void CReadingOptionsDlg::DoDataExchange(CDataExchange* dx)
{
    if (!dx->saveAndValidate) {
        // Anything other than Basic or Full checks the Auto button.
        const int checked = options.mode == DxfMode::Basic  ? IDC_READER_BASIC
                            : options.mode == DxfMode::Full ? IDC_READER_FULL
                                                            : IDC_READER_AUTO;
        CheckRadioButton(IDC_READER_AUTO, IDC_READER_FULL, checked);
        SetDlgItemText(IDC_LAYERS, JoinLayerPatterns(options.layerPatterns));
        // An unset tolerance shows as an empty box, which keeps it distinct from a tolerance of 0.
        SetDlgItemText(IDC_TOLERANCE, options.tolerance ? FormatDialogNumber(*options.tolerance) : "");
        SetDlgItemText(IDC_DRAWING_SCALE, FormatDialogNumber(options.scale));
        return;
    }

    // Starting from the current options preserves the fields that have no box here.
    ImportOptions read = options;
    read.mode = IsDlgButtonChecked(IDC_READER_BASIC)  ? DxfMode::Basic
                : IsDlgButtonChecked(IDC_READER_FULL) ? DxfMode::Full
                                                      : DxfMode::Auto;
    if (!SplitLayerPatterns(GetDlgItemText(IDC_LAYERS), read.layerPatterns)) {
        Refuse(dx, IDC_LAYERS, "Layers: a pattern between two commas is empty.");
        return;
    }
    // Needs both the mode and the patterns, so it follows their reading. Auto may carry patterns;
    // Basic may not.
    if (read.mode == DxfMode::Basic && !read.layerPatterns.empty()) {
        Refuse(dx, IDC_LAYERS, "Layers: only the full reader knows layers; choose Auto or Full, or empty the box.");
        return;
    }
    const std::string tolerance = GetDlgItemText(IDC_TOLERANCE);
    // Blank is tested before parsing, since it is a valid answer here and not a malformed number.
    if (Trimmed(tolerance).empty()) {
        read.tolerance.reset();
    } else {
        double d = 0.0;
        if (!ParseDialogDouble(tolerance, d) || d < 0.0) {
            Refuse(dx, IDC_TOLERANCE, "Tolerance: please enter a number of 0 or more, or empty the box.");
            return;
        }
        read.tolerance = d == 0.0 ? 0.0 : d;  // "-0" is 0
    }
    double scale = 0.0;
    // Written as !(scale > 0.0) so that a value that is not a number is refused too; scale <= 0.0
    // would be false for it.
    if (!ParseDialogDouble(GetDlgItemText(IDC_DRAWING_SCALE), scale) || !(scale > 0.0)) {
        Refuse(dx, IDC_DRAWING_SCALE, "Scale: please enter a number greater than 0.");
        return;
    }
    read.scale = scale;
    options = std::move(read);
}
