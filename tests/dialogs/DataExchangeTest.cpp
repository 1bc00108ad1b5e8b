/*
 * Checks how text typed into dialog fields becomes C++ values and back, first through the
 * formatting and parsing functions alone, then through a probe dialog driven by a scripted host.
 * In the dialog tests a TestUiHost is created first, since DoModal needs a current host, and
 * scripts are queued on it. DoModal then runs the next script, which plays the user by typing and
 * clicking, and the dialog's members are compared after it returns. The last test relies on the
 * earlier hosts being gone, because it needs UiHost() to be null.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/CDialog.h"
#include "framework/TestUiHost.h"

namespace {

TEST(DialogNumbers, ShortestTextThatReadsBack)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.25, "0.25"},  {1.0, "1"},      {0.0, "0"},
                 {-2.5, "-2.5"},  {0.1, "0.1"},    {30.9, "30.9"},
                 {1e-3, "0.001"}, {1e22, "1e+22"}, {1.0 / 3.0, "0.3333333333333333"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatDialogNumber(c.value), c.text);
    // These values have no short form or lie at the ends of the range. 0.1 + 0.2 is
    // 0.30000000000000004, so a formatter that stopped at 0.3 would read back as a different
    // double and fail the exact comparison.
    for (double v : {0.1 + 0.2, 1.0 / 3.0, 123456.789e-300, std::numeric_limits<double>::denorm_min(),
                     std::numeric_limits<double>::max(), -0.6666666666666666}) {
        double back = 0;
        ASSERT_TRUE(ParseDialogDouble(FormatDialogNumber(v), back)) << FormatDialogNumber(v);
        EXPECT_EQ(back, v);
    }
}

TEST(DialogNumbers, ReadingDoubles)
{
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"12.5", true, 12.5}, {"  -3 \t", true, -3}, {"+4", true, 4},   {"1e3", true, 1000}, {".5", true, 0.5},
        {"5.", true, 5},      {"", false, 0},        {"   ", false, 0}, {"abc", false, 0},   {"12abc", false, 0},
        {"1 2", false, 0},    {"1,5", false, 0},     {"nan", false, 0}, {"inf", false, 0},   {"1e999", false, 0},
        {"0x10", false, 0},   {"+-1", false, 0},     {"+", false, 0},
    };
    for (const auto& c : cases) {
        // No row expects -7, so the second check shows that a refused text leaves the output
        // alone: "12abc" must return false with v still -7, not 12.
        double v = -7;
        EXPECT_EQ(ParseDialogDouble(c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(v, c.ok ? c.value : -7.0) << '"' << c.text << '"';
    }
}

TEST(DialogNumbers, ReadingInts)
{
    // Integers are refused rather than cut or wrapped: "1.5" does not become 1, and 2147483648,
    // one above the largest 32-bit int, does not turn negative.
    const struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"12", true, 12},  {" -3 ", true, -3}, {"+7", true, 7},          {"2147483647", true, 2147483647},
        {"1.5", false, 0}, {"1e3", false, 0},  {"2147483648", false, 0}, {"", false, 0},
        {"7 x", false, 0}, {"0x1", false, 0},
    };
    for (const auto& c : cases) {
        int v = -7;
        EXPECT_EQ(ParseDialogInt(c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(v, c.ok ? c.value : -7) << '"' << c.text << '"';
    }
}

// A dialog with one field of each kind and a radio group.
const DialogTemplate& ProbeTemplate()
{
    // Static because a reference to it is returned. The last two flags of a control are tab stop
    // and group start, so 20 and 21 form one radio group and 22 begins another.
    static const DialogTemplate t{900,
                                  "Probe",
                                  100,
                                  100,
                                  "MS Sans Serif",
                                  8,
                                  true,
                                  {
                                      {IDOK, ControlKind::DefPushButton, "OK", 0, 0, 10, 10, true, false},
                                      {IDCANCEL, ControlKind::PushButton, "Cancel", 0, 0, 10, 10, true, false},
                                      {IDC_STATIC, ControlKind::StaticLeft, "label", 0, 0, 10, 10, false, false},
                                      {10, ControlKind::Edit, "", 0, 0, 10, 10, true, false},
                                      {11, ControlKind::Edit, "", 0, 0, 10, 10, true, false},
                                      {12, ControlKind::Edit, "", 0, 0, 10, 10, true, false},
                                      {20, ControlKind::AutoRadioButton, "a", 0, 0, 10, 10, false, true},
                                      {21, ControlKind::AutoRadioButton, "b", 0, 0, 10, 10, false, false},
                                      {22, ControlKind::AutoRadioButton, "c", 0, 0, 10, 10, false, true},
                                      {30, ControlKind::AutoCheckBox, "box", 0, 0, 10, 10, true, false},
                                  }};
    return t;
}

class ProbeDlg : public CDialog {
public:
    ProbeDlg() : CDialog(ProbeTemplate()) {}
    // The same calls serve both directions: they fill the controls when the dialog opens and read
    // them back on OK. Their order is the order of checking, so a bad 10 is reported before a bad
    // 11.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, 10, number);
        DDX_Text(dx, 11, count);
        DDX_Text(dx, 12, name);
    }
    bool OnCommand(int id) override
    {
        // Recorded before the base class acts on it, so the list holds the commands in the order
        // they arrived.
        commands.push_back(id);
        return CDialog::OnCommand(id);
    }
    double number = 0.5;
    int count = 3;
    std::string name = "n";
    std::vector<int> commands;
};

TEST(DataExchange, MembersShownAndReadBack)
{
    TestUiHost host;
    ProbeDlg dlg;
    host.QueueDialog([](TestDialog& d) {
        EXPECT_EQ(d.Caption(), "Probe");
        EXPECT_EQ(d.Text(10), "0.5");
        EXPECT_EQ(d.Text(11), "3");
        EXPECT_EQ(d.Text(12), "n");
        EXPECT_EQ(d.Focus(), IDOK) << "the first tab stop";
        // The blanks around the number are accepted, and 2.75 is what reaches the member.
        d.Type(10, " 2.75 ");
        d.Type(11, "-4");
        d.Type(12, "job");
        d.Click(IDOK);
        // The click is handled at once, so the script itself can already see that the dialog has
        // ended.
        EXPECT_TRUE(d.Ended());
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.number, 2.75);
    EXPECT_EQ(dlg.count, -4);
    EXPECT_EQ(dlg.name, "job");
}

TEST(DataExchange, BadNumberShownOnceFocusedAndKeptOpen)
{
    const struct {
        const char* number;
        const char* count;
        int focus;
        const char* message;
    } cases[] = {
        {"x", "y", 10, "Please enter a number."},  // stops at the first bad field
        {"1", "1.5", 11, "Please enter an integer."},
        {"", "2", 10, "Please enter a number."},
    };
    for (const auto& c : cases) {
        TestUiHost host;
        ProbeDlg dlg;
        host.QueueDialog([&](TestDialog& d) {
            d.Type(10, c.number);
            d.Type(11, c.count);
            d.Click(IDOK);
            EXPECT_FALSE(d.Ended());
            EXPECT_EQ(d.Messages(), std::vector<std::string>{c.message});
            EXPECT_EQ(d.Focus(), c.focus);
            // Both fields are retyped because the first row leaves both of them bad. The message
            // count staying at 1 then shows that the second OK raised no new complaint.
            d.Type(10, "8");
            d.Type(11, "9");
            d.Click(IDOK);
            EXPECT_EQ(d.Messages().size(), 1u);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.number, 8.0);
        EXPECT_EQ(dlg.count, 9);
    }
}

// Fields are stored one by one with nothing rolled back. The 6 has already replaced 0.5 when field
// 11 fails, and Cancel does not restore it, while count keeps its 3 because a failed read writes
// nothing.
TEST(DataExchange, FieldsBeforeTheBadOneAreStoredLikeTheFramework)
{
    TestUiHost host;
    ProbeDlg dlg;
    host.QueueDialog([](TestDialog& d) {
        d.Type(10, "6");
        d.Type(11, "bad");
        d.Click(IDOK);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.number, 6.0);
    EXPECT_EQ(dlg.count, 3);
}

TEST(TestHost, ClicksOnAutomaticButtonsAndUnscriptedDialogs)
{
    TestUiHost host;
    ProbeDlg dlg;
    host.QueueDialog([&](TestDialog& d) {
        d.Click(20);
        d.Click(21);
        EXPECT_FALSE(d.Checked(20));
        EXPECT_TRUE(d.Checked(21));
        d.Click(22);
        EXPECT_TRUE(d.Checked(21)) << "22 starts a group of its own";
        d.Click(30);
        EXPECT_TRUE(d.Checked(30));
        d.Click(30);
        EXPECT_FALSE(d.Checked(30));
        // The script leaves the dialog open: the close box ends it.
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Clicks on automatic buttons reach OnCommand as well. The close box ends the dialog with
    // IDCANCEL without adding an entry here.
    EXPECT_EQ(dlg.commands, (std::vector<int>{20, 21, 22, 30, 30}));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << "no script: cancelled";
    ASSERT_EQ(host.Runs().size(), 2u);
    EXPECT_EQ(host.Runs()[1].templateId, 900);
}

TEST(TestHost, FileDialogsAndMessageBoxes)
{
    TestUiHost host;
    EXPECT_EQ(UiHost(), &host);
    // Queued answers are handed out in order, and nullopt stands for a user who cancels. The save
    // request further down has no answer queued and counts as cancelled too.
    host.QueueOpenFile("C:\\QVOJOB\\a.DXF");
    host.QueueOpenFile(std::nullopt);
    std::string path;
    EXPECT_TRUE(host.GetOpenFileName({"C:\\QVOJOB", "DXF Files (*.DXF)", ".DXF", ""}, path));
    EXPECT_EQ(path, "C:\\QVOJOB\\a.DXF");
    EXPECT_FALSE(host.GetOpenFileName({}, path));
    EXPECT_FALSE(host.GetSaveFileName({}, path));
    // The cancelled request is logged along with the successful one.
    EXPECT_EQ(host.OpenRequests().size(), 2u);
    EXPECT_EQ(host.OpenRequests()[0].extension, ".DXF");
    host.MessageBox("qvo1", "text");
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].text, "text");
}

TEST(TestHost, WithoutAHostDoModalFails)
{
    // Asserted first, because with a host still registered the -1 below would not be testing its
    // absence.
    ASSERT_EQ(UiHost(), nullptr);
    ProbeDlg dlg;
    EXPECT_EQ(dlg.DoModal(), -1);
}

}  // namespace
