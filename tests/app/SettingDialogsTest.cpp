// The setting dialogs and the warning box on their own.
#include <gtest/gtest.h>

#include <set>

#include "dialogs/AboutDlg.h"
#include "dialogs/GlobalOffsetDlg.h"
#include "dialogs/HelpDlg.h"
#include "dialogs/ReadingOptionsDlg.h"
#include "dialogs/StartPoint.h"
#include "dialogs/TableSizeDlg.h"
#include "dialogs/WarningDlg.h"
#include "dialogs/ZoomDlg.h"
#include "framework/TestUiHost.h"

namespace {

// No test host is needed, since no dialog is opened: the members are read straight after
// construction, so these values must come from the constructors.
TEST(SettingDialogs, StartValues)
{
    CGlobalOffsetDlg offset;
    EXPECT_EQ(offset.horizontal_offset, 0.0);
    EXPECT_EQ(offset.vertical_offset, 0.0);
    CTableSizeDlg table;
    EXPECT_EQ(table.min_x, -20.0);
    EXPECT_EQ(table.max_x, 20.0);
    EXPECT_EQ(table.min_y, 0.0);
    EXPECT_EQ(table.max_y, 60.0);
    CZoomDlg zoom;
    EXPECT_EQ(zoom.scale_factor, 1.0);
    EXPECT_EQ(zoom.offset_x, 0.0);
    EXPECT_EQ(zoom.offset_y, 0.0);
}

// The exchange reads the boxes in its own order and stops at the first bad one.
struct ExchangeCase {
    const char* name;
    // Doubles as the key that finds the dialog for a case: the test compares the address of the
    // returned template with that of each dialog's Template(), so both must return a reference to
    // one and the same object.
    const DialogTemplate& (*dialogTemplate)();
    std::vector<int> order;  // data exchange order
};

class ExchangeOrderTest : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(ExchangeOrderTest, FirstBadBoxInExchangeOrderGetsTheFocusAndOneMessage)
{
    const ExchangeCase& c = GetParam();
    // One round per box. For Zoom, with three boxes, round 1 spoils the second and third box and
    // leaves the first with a valid number, so the exchange passes box 0 and must stop at
    // order[1].
    for (std::size_t bad = 0; bad < c.order.size(); ++bad) {
        TestUiHost host;
        CGlobalOffsetDlg offset;
        CTableSizeDlg table;
        CZoomDlg zoom;
        CDialog* dialog = nullptr;
        for (CDialog* d : std::initializer_list<CDialog*>{&offset, &table, &zoom})
            if (&d->Template() == &c.dialogTemplate())
                dialog = d;
        ASSERT_NE(dialog, nullptr);
        // Both start at values that the checks reject, so a script that never ran can't pass.
        int focus = 0;
        bool ended = true;
        host.QueueDialog([&](TestDialog& d) {
            // Every box from `bad` on is bad; the first of them is reported.
            for (std::size_t i = bad; i < c.order.size(); ++i)
                d.Type(c.order[i], "1.5x");
            d.Click(IDOK);
            focus = d.Focus();
            ended = d.Ended();
        });
        // The refused OK leaves the dialog open when the script runs out, and the host then
        // reports IDCANCEL; `ended`, taken right after the click, tells this from a real cancel.
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
        EXPECT_FALSE(ended);
        EXPECT_EQ(focus, c.order[bad]) << "bad from box " << bad;
        // Comparing the whole list also proves the count: with all boxes bad there is still one
        // message, not one per box.
        EXPECT_EQ(host.Runs()[0].messages, std::vector<std::string>{"Please enter a number."});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, ExchangeOrderTest,
    ::testing::Values(ExchangeCase{"GlobalOffset", &GlobalOffsetTemplate, {IDC_HORIZONTAL_OFFSET, IDC_VERTICAL_OFFSET}},
                      ExchangeCase{"TableSize",
                                   &TableSizeTemplate,
                                   {IDC_TABLE_MIN_X, IDC_TABLE_MIN_Y, IDC_TABLE_MAX_X, IDC_TABLE_MAX_Y}},
                      ExchangeCase{"Zoom", &ZoomTemplate, {IDC_SCALE_FACTOR, IDC_ZOOM_OFFSET_X, IDC_ZOOM_OFFSET_Y}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingDialogs, CancelLeavesTheMembersAsTheyWere)
{
    TestUiHost host;
    CZoomDlg zoom;
    // Neither the constructor's 1.0 nor the 8 typed below, so a member that was reset and one that
    // was read from the box both show.
    zoom.scale_factor = 4.0;
    host.QueueDialog([](TestDialog& d) {
        d.Type(IDC_SCALE_FACTOR, "8");
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(zoom.DoModal(), IDCANCEL);
    EXPECT_EQ(zoom.scale_factor, 4.0);
}

TEST(SettingDialogs, OwnButtonsEndWithTheirOwnResultsWithoutReading)
{
    TestUiHost host;
    CGlobalOffsetDlg offset;
    offset.horizontal_offset = 2.0;
    host.QueueDialog([](TestDialog& d) {
        // Not a number, so if the button ran the exchange, it would leave a message and keep the
        // dialog open instead of returning its own result.
        d.Type(IDC_HORIZONTAL_OFFSET, "letters");
        d.Click(IDC_CENTER_ON_TABLE);
    });
    EXPECT_EQ(offset.DoModal(), 1030);
    EXPECT_EQ(offset.horizontal_offset, 2.0);
    CZoomDlg zoom;
    host.QueueDialog([](TestDialog& d) {
        d.Type(IDC_SCALE_FACTOR, "letters");
        d.Click(IDC_RESET_VALUES);
    });
    EXPECT_EQ(zoom.DoModal(), 1023);
    EXPECT_EQ(zoom.scale_factor, 1.0);
    for (const TestDialogRun& run : host.Runs())
        EXPECT_TRUE(run.messages.empty());
}

TEST(SettingDialogs, StartPointResults)
{
    TestUiHost host;
    // The same object is shown twice, so the second result must not depend on how the first run
    // ended.
    CStartPointDlg dlg;
    host.QueueDialog([](TestDialog& d) { d.Click(IDOK); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    host.QueueDialog([](TestDialog& d) { d.Click(IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// ---- CWarningDlg

struct WarningCase {
    const char* name;
    // What the script clicks: one of the two buttons, or IDOK and IDCANCEL, which stand for the
    // Enter and Escape keys and must give 1 and 2 like the buttons.
    int click;
    int result;
};

class WarningDlgTest : public ::testing::TestWithParam<WarningCase> {};

TEST_P(WarningDlgTest, ShowsTheGivenTextsAndEndsByButton)
{
    TestUiHost host;
    const std::string title = "ERROR", message = "ERROR in dxf.cpp line 1: Bad Header Section\nSource line = 0\n",
                      first = "Great", second = "Tragic";
    CWarningDlg dlg(nullptr, title, message, first, second);
    std::vector<std::string> shown;
    int focus = 0;
    host.QueueDialog([&](TestDialog& d) {
        // Read inside the script, while the box is up and before the click that ends it; the focus
        // taken next is therefore the initial one.
        shown = {d.Caption(), d.Text(IDC_WARNING_TEXT), d.Text(IDC_WARNING_BUTTON1), d.Text(IDC_WARNING_BUTTON2)};
        focus = d.Focus();
        d.Click(GetParam().click);
    });
    EXPECT_EQ(dlg.DoModal(), GetParam().result);
    EXPECT_EQ(shown, (std::vector<std::string>{title, message, first, second}));
    EXPECT_EQ(focus, IDC_WARNING_BUTTON1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, WarningDlgTest,
                         ::testing::Values(WarningCase{"First", IDC_WARNING_BUTTON1, 1},
                                           WarningCase{"Second", IDC_WARNING_BUTTON2, 2}, WarningCase{"Enter", IDOK, 1},
                                           WarningCase{"Escape", IDCANCEL, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// These texts come straight from the template; the box on screen shows the caller's title and
// message in their place, as the test above checks.
TEST(WarningDlgTemplate, PlaceholdersAndNoSystemMenu)
{
    const DialogTemplate& t = WarningTemplate();
    EXPECT_EQ(t.id, 101);
    EXPECT_STREQ(t.caption, "Dialog Title");
    EXPECT_FALSE(t.systemMenu);
    ASSERT_EQ(t.controls.size(), 3u);
    EXPECT_EQ(t.controls[0].kind, ControlKind::DefPushButton);
    EXPECT_EQ(t.controls[2].kind, ControlKind::StaticCenter);
    EXPECT_STREQ(t.controls[2].text, "Dialog Text");
}

// ---- templates

struct TemplateCase {
    const char* name;
    const DialogTemplate& (*get)();
    int id;
    const char* caption;
    int cx, cy;
    std::vector<int> tabOrder;  // ids of the tab stops, in order
};

class TemplateTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateTest, IdsCaptionSizeAndTabOrder)
{
    const TemplateCase& c = GetParam();
    const DialogTemplate& t = c.get();
    EXPECT_EQ(t.id, c.id);
    EXPECT_STREQ(t.caption, c.caption);
    EXPECT_EQ(t.cx, c.cx);
    EXPECT_EQ(t.cy, c.cy);
    EXPECT_STREQ(t.font, "MS Sans Serif");
    EXPECT_EQ(t.pointSize, 8);
    // The tab order is the order of the controls in the template, so collecting the ids while
    // walking the list is enough.
    std::vector<int> tabs;
    int defaults = 0;
    for (const ControlTemplate& ctl : t.controls) {
        if (ctl.tabStop)
            tabs.push_back(ctl.id);
        if (ctl.kind == ControlKind::DefPushButton)
            ++defaults;
        // Every control lies inside the dialog.
        EXPECT_LE(ctl.x + ctl.cx, t.cx) << ctl.id;
        EXPECT_LE(ctl.y + ctl.cy, t.cy) << ctl.id;
    }
    EXPECT_EQ(tabs, c.tabOrder);
    // Exactly one default button, so that Enter has a single target.
    EXPECT_EQ(defaults, 1);
}

// Ids and sizes are written as numbers, so a constant that changes its value makes a case fail. 1
// and 2 are IDOK and IDCANCEL, which come last in Reading Options and first in the other dialogs
// that have them.
INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateTest,
    ::testing::Values(
        TemplateCase{
            "GlobalOffset", &GlobalOffsetTemplate, 130, "Edit Global Offset", 187, 95, {1, 2, 1003, 1004, 1030}},
        TemplateCase{"TableSize", &TableSizeTemplate, 132, "Edit Table Size", 187, 137, {1, 2, 1006, 1007, 1008, 1009}},
        TemplateCase{"Zoom", &ZoomTemplate, 134, "Zoom Values", 186, 122, {1, 2, 1019, 1020, 1021, 1023}},
        TemplateCase{"StartPoint", &StartPointTemplate, 135, "Select Starting Point", 187, 77, {1, 2}},
        TemplateCase{"Warning", &WarningTemplate, 101, "Dialog Title", 186, 74, {1001, 1002}},
        TemplateCase{"About", &AboutTemplate, 100, "About DXF to QVO", 272, 133, {1}},
        TemplateCase{"Help", &HelpTemplate, 131, "Help", 309, 246, {1}},
        TemplateCase{"ReadingOptions",
                     &ReadingOptionsTemplate,
                     137,
                     "Reading Options",
                     250,
                     166,
                     {1040, 1041, 1042, 1043, 1044, 1045, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
