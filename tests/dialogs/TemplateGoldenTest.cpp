// Every dialog template as one readable dump (ids, kinds, texts, positions in
// dialog units, tab order, radio groups) against a golden file; on a
// difference the dump is written beside it as templates.txt.got.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "dialogs/AboutDlg.h"
#include "dialogs/GlobalOffsetDlg.h"
#include "dialogs/HelpDlg.h"
#include "dialogs/NodeOptionDlg.h"
#include "dialogs/NodeParamDlg.h"
#include "dialogs/ReadingOptionsDlg.h"
#include "dialogs/StartPoint.h"
#include "dialogs/TableSizeDlg.h"
#include "dialogs/WarningDlg.h"
#include "dialogs/ZoomDlg.h"
#include "tests/support/WholeFile.h"

namespace {

const char* KindName(ControlKind kind)
{
    // There is no default case, so compilers that check enum switches can point out a kind added
    // without a name here.
    switch (kind) {
    case ControlKind::DefPushButton:
        return "DEFPUSHBUTTON";
    case ControlKind::PushButton:
        return "PUSHBUTTON";
    case ControlKind::Edit:
        return "EDITTEXT";
    case ControlKind::StaticLeft:
        return "LTEXT";
    case ControlKind::StaticCenter:
        return "CTEXT";
    case ControlKind::StaticRight:
        return "RTEXT";
    case ControlKind::AutoCheckBox:
        return "AUTOCHECKBOX";
    case ControlKind::AutoRadioButton:
        return "AUTORADIOBUTTON";
    }
    return "?";
}

std::string Dump(const DialogTemplate& t)
{
    // The header line, caption and font included, has to fit this buffer; snprintf cuts a longer
    // one rather than writing past the end.
    char line[512];
    std::snprintf(line, sizeof line, "DIALOG %d \"%s\" %dx%d font \"%s\" %d%s\n", t.id, t.caption, t.cx, t.cy, t.font,
                  t.pointSize, t.systemMenu ? " sysmenu" : "");
    std::string out = line;
    // Tab order is simply the order of the controls in the template, keeping those with the tab
    // stop flag. Swapping two controls therefore shows up in the dump even if their positions stay
    // the same.
    std::string tabs;
    for (const ControlTemplate& c : t.controls) {
        // The text goes on whole, whatever its length.
        std::snprintf(line, sizeof line, "  %-15s %5d at %3d,%3d size %3dx%3d%s%s \"", KindName(c.kind), c.id, c.x, c.y,
                      c.cx, c.cy, c.tabStop ? " tab" : "", c.groupStart ? " group" : "");
        out += line;
        out += c.text;
        out += "\"\n";
        if (c.tabStop)
            tabs += " " + std::to_string(c.id);
    }
    out += "  tab order:" + tabs + "\n";
    return out;
}

TEST(DialogTemplates, AllMatchTheGoldenDump)
{
    // The dump follows this list, so reordering it changes the text compared. A new template is
    // covered only once it is added here and to the golden file.
    const DialogTemplate* templates[] = {&AboutTemplate(),         &HelpTemplate(),      &TableSizeTemplate(),
                                         &GlobalOffsetTemplate(),  &ZoomTemplate(),      &StartPointTemplate(),
                                         &WarningTemplate(),       &NodeParamTemplate(), &NodeOptionTemplate(),
                                         &ReadingOptionsTemplate()};
    std::string got;
    for (const DialogTemplate* t : templates)
        got += Dump(*t) + "\n";
    // The path is joined by the compiler, so QVO1_FIXTURES must expand to a string literal.
    const std::string golden = QVO1_FIXTURES "/dialogs/templates.txt";
    const std::string gotPath = golden + ".got";
    if (got == ReadWhole(golden)) {
        // Clears away the dump of an earlier failure; remove does not mind if there is none.
        std::filesystem::remove(gotPath);
        return;
    }
    // Written before the failure is reported, so the file named in the message is there to compare
    // with the golden one.
    WriteWhole(gotPath, got);
    ADD_FAILURE() << "templates differ from " << golden << "; what they are now is in " << gotPath;
}

}  // namespace
