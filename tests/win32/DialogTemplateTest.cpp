// Every dialog template of the program made into a real dialog window from
// its in-memory template: caption, frame, controls in dialog units, classes,
// texts, tab order, default button and radio groups as the data says.
#include <gtest/gtest.h>

#include "Win32TestSupport.h"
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
#include "framework/win32/Win32DialogTemplate.h"
#include "framework/win32/Win32Text.h"
#include "framework/win32/WindowsApi.h"

namespace {

// TRUE for WM_INITDIALOG lets the system set the first focus. FALSE for the rest leaves each
// message to the system's dialog handling, which also answers the DM_GETDEFID sent below.
INT_PTR CALLBACK Quiet(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// The name becomes the end of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores. The template is fetched through a function pointer when a test
// asks for it.
struct Named {
    const char* name;
    const DialogTemplate& (*get)();
};

const Named kTemplates[] = {
    {"About", AboutTemplate},
    {"Help", HelpTemplate},
    {"GlobalOffset", GlobalOffsetTemplate},
    {"TableSize", TableSizeTemplate},
    {"Zoom", ZoomTemplate},
    {"StartPoint", StartPointTemplate},
    {"Warning", WarningTemplate},
    {"NodeParam", NodeParamTemplate},
    {"NodeOption", NodeOptionTemplate},
    {"ReadingOptions", ReadingOptionsTemplate},
};

// Each test gets a fresh modeless dialog built from one row of kTemplates; no message loop runs,
// so the tests look at the window just as it was created.
class DialogTemplateTest : public ::testing::TestWithParam<Named> {
protected:
    void SetUp() override
    {
        // The template is held as 32-bit words because the system needs a DLGTEMPLATE aligned to a
        // DWORD, which a byte buffer would not promise.
        data = BuildWin32DialogTemplate(T());
        hwnd = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(data.data()),
                                          nullptr, Quiet, 0);
        ASSERT_NE(hwnd, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs when the assertion in SetUp has failed, and then there is no window
        // to destroy.
        if (hwnd)
            DestroyWindow(hwnd);
    }
    const DialogTemplate& T() const { return GetParam().get(); }
    // Turns dialog units into pixels. The scale comes from the dialog's own font, so the window
    // must exist before this is called.
    RECT InPixels(int x, int y, int cx, int cy) const
    {
        RECT r{x, y, x + cx, y + cy};
        MapDialogRect(hwnd, &r);
        return r;
    }
    std::vector<std::uint32_t> data;
    HWND hwnd = nullptr;
};

std::string ClassOf(HWND w)
{
    wchar_t name[64] = {};
    GetClassNameW(w, name, 64);
    return Narrow(name);
}

TEST_P(DialogTemplateTest, CaptionAndFrame)
{
    EXPECT_EQ(TextOf(hwnd), T().caption);
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    EXPECT_EQ((style & WS_SYSMENU) != 0, T().systemMenu);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
    RECT client{};
    GetClientRect(hwnd, &client);
    // The size in a template is that of the client area, without caption and frame, so it is
    // compared with GetClientRect and not with the window's outer size.
    const RECT want = InPixels(0, 0, T().cx, T().cy);
    EXPECT_EQ(client.right, want.right);
    EXPECT_EQ(client.bottom, want.bottom);
}

TEST_P(DialogTemplateTest, ControlsStandWhereTheDataSaysWithTheirClassAndText)
{
    for (const ControlTemplate& c : T().controls) {
        // Several controls may share IDC_STATIC, and GetDlgItem could not tell them apart.
        if (c.id == IDC_STATIC)
            continue;
        SCOPED_TRACE(c.id);
        HWND control = GetDlgItem(hwnd, c.id);
        ASSERT_NE(control, nullptr);
        // The kinds that are neither edit nor static all expect the one window class Button, which
        // differs between push buttons, check boxes, radio buttons and group boxes only by style.
        const char* kind = c.kind == ControlKind::Edit ? "Edit"
                           : (c.kind == ControlKind::StaticLeft || c.kind == ControlKind::StaticCenter ||
                              c.kind == ControlKind::StaticRight)
                               ? "Static"
                               : "Button";
        EXPECT_STRCASEEQ(ClassOf(control).c_str(), kind);
        if (c.kind != ControlKind::Edit) {
            EXPECT_EQ(TextOf(control), c.text ? c.text : "");
        }
        RECT r{};
        GetWindowRect(control, &r);
        // GetWindowRect gives screen coordinates, while the template places controls relative to
        // the dialog's client area.
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
        // The window system converts the place and the size each on its own.
        const RECT place = InPixels(c.x, c.y, 0, 0);
        // Mapping one joined rectangle could be a pixel off through rounding. At 1.5 pixels a
        // unit, x = 1 and cx = 1 round to 2 and 2, so the right edge is 4, but x + cx = 2 maps to
        // 3.
        const RECT size = InPixels(0, 0, c.cx, c.cy);
        EXPECT_EQ(r.left, place.left);
        EXPECT_EQ(r.top, place.top);
        EXPECT_EQ(r.right - r.left, size.right);
        EXPECT_EQ(r.bottom - r.top, size.bottom);
    }
}

TEST_P(DialogTemplateTest, TabOrderIsTheOrderOfTheData)
{
    std::vector<int> want;
    for (const ControlTemplate& c : T().controls)
        if (c.tabStop && c.id != IDC_STATIC)
            want.push_back(c.id);
    // Without tab stops there is no first control to start from, and front() on an empty vector is
    // undefined.
    if (want.empty())
        GTEST_SKIP() << "no tab stops";
    std::vector<int> got;
    HWND first = GetDlgItem(hwnd, want.front());
    HWND at = first;
    // GetNextDlgTabItem wraps round, so a good walk ends back at the first control. If it never
    // comes back, the loop stops with one entry more than wanted, and the comparison fails instead
    // of the test hanging.
    do {
        got.push_back(GetDlgCtrlID(at));
        at = GetNextDlgTabItem(hwnd, at, FALSE);
    } while (at && at != first && got.size() <= want.size());
    EXPECT_EQ(got, want);
}

TEST_P(DialogTemplateTest, DefaultButtonIsTheDefaultPushButton)
{
    int want = 0;
    for (const ControlTemplate& c : T().controls)
        if (c.kind == ControlKind::DefPushButton)
            want = c.id;
    const LRESULT id = SendMessageW(hwnd, DM_GETDEFID, 0, 0);
    // The high word tells whether the dialog has a default button at all, and the low word is its
    // id. A template without one therefore fails here.
    ASSERT_EQ(HIWORD(id), DC_HASDEFID);
    EXPECT_EQ(static_cast<int>(LOWORD(id)), want);
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogTemplateTest, ::testing::ValuesIn(kTemplates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DialogTemplate, TheEightColoursAreOneRadioGroup)
{
    const std::vector<std::uint32_t> data = BuildWin32DialogTemplate(NodeOptionTemplate());
    HWND hwnd = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(data.data()),
                                           nullptr, Quiet, 0);
    ASSERT_NE(hwnd, nullptr);
    std::vector<int> group;
    HWND first = GetDlgItem(hwnd, IDC_COLOR_1);
    HWND at = first;
    do {
        group.push_back(GetDlgCtrlID(at));
        at = GetNextDlgGroupItem(hwnd, at, FALSE);
    } while (at && at != first && group.size() < 20);
    // The ids must run without gaps, since the colours are reached as IDC_COLOR_1 plus an index,
    // such as 1029 + 2 = 1031 for the third.
    EXPECT_EQ(group, (std::vector<int>{1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036}));
    // The window system's own radio buttons clear the rest of their group.
    CheckDlgButton(hwnd, IDC_COLOR_1, BST_CHECKED);
    // CheckDlgButton changes only the button it names. It takes a real click to make the system
    // clear the others in the group.
    SendMessageW(GetDlgItem(hwnd, IDC_COLOR_1 + 2), BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(hwnd, IDC_COLOR_1), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(hwnd, IDC_COLOR_1 + 2), BST_CHECKED);
    DestroyWindow(hwnd);
}

}  // namespace
