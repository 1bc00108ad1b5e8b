// Dialogs run modally through the Win32 host, typed into and clicked as an
// operator would (from a timer inside the dialog's own message loop): the
// data exchange and the buttons behave as under every other host.
#include <gtest/gtest.h>

#include <filesystem>

#include "Win32TestSupport.h"
#include "dialogs/GlobalOffsetDlg.h"
#include "dialogs/NodeOptionDlg.h"
#include "dialogs/WarningDlg.h"
#include "framework/win32/Win32Text.h"
#include "framework/win32/Win32UiHost.h"
#include "framework/win32/WindowsApi.h"

namespace {

// Only the innermost dialog counts, and only if it was made from this template. The steps below
// take null as "not there yet" and return false, so the timer runs them again on its next tick.
HWND OpenDialog(Win32UiHost& host, int templateId)
{
    const auto& open = host.OpenDialogs();
    return !open.empty() && open.back().templateId == templateId ? static_cast<HWND>(open.back().hwnd) : nullptr;
}

TEST(DialogHost, BadNumberShowsTheMessageOnceKeepsTheDialogAndFocusesTheBox)
{
    Win32UiHost host;
    CGlobalOffsetDlg dlg;
    dlg.horizontal_offset = 0;
    dlg.vertical_offset = 30;
    std::string shownX, shownY, message;
    HWND box = nullptr;
    bool focused = false;
    // The steps must be set up before DoModal, which does not return until the dialog ends. The
    // timer then runs them from inside its message loop.
    TimedSteps steps({
        [&] {
            HWND d = OpenDialog(host, IDD_GLOBAL_OFFSET);
            if (!d)
                return false;
            shownX = TextOf(GetDlgItem(d, IDC_HORIZONTAL_OFFSET));
            shownY = TextOf(GetDlgItem(d, IDC_VERTICAL_OFFSET));
            SetDlgItemTextW(d, IDC_HORIZONTAL_OFFSET, L"abc");
            // Posted, not sent: the bad number opens a modal message box, and a sent click would
            // not return until that box closed. This step would then never finish and the next one
            // could not run to close it.
            PostMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
            return true;
        },
        [&] {
            HWND d = OpenDialog(host, IDD_GLOBAL_OFFSET);
            // The dialog is left out of the search, so the result stays null until the message box
            // is up, and the step waits.
            box = static_cast<HWND>(TopWindowExcept(d));
            if (!box || box == d)
                return false;
            message = TextOf(GetDlgItem(box, 0xFFFF));
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        },
        [&] {
            HWND d = OpenDialog(host, IDD_GLOBAL_OFFSET);
            // The box must be gone before the focus is read, since the focus comes back to the
            // dialog only after the box closes.
            if (!d || IsWindow(box))
                return false;
            // GetFocus sees only the calling thread's focus, which works here because the timer
            // runs on the dialog's own thread.
            focused = GetFocus() == GetDlgItem(d, IDC_HORIZONTAL_OFFSET);
            SetDlgItemTextW(d, IDC_HORIZONTAL_OFFSET, L"12.5");
            PostMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
            return true;
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(shownX, "0");
    EXPECT_EQ(shownY, "30");
    EXPECT_EQ(message, "Please enter a number.");
    EXPECT_TRUE(focused);
    EXPECT_EQ(dlg.horizontal_offset, 12.5);
    // The second box was never typed into, so its 30 must come through the exchange unchanged.
    EXPECT_EQ(dlg.vertical_offset, 30);
}

TEST(DialogHost, CenterOnTableEndsAtOnceWithoutReadingTheBoxes)
{
    Win32UiHost host;
    CGlobalOffsetDlg dlg;
    TimedSteps steps({[&] {
        HWND d = OpenDialog(host, IDD_GLOBAL_OFFSET);
        if (!d)
            return false;
        // Text that is no number would bring up the message box if this button read the boxes, and
        // DoModal would not end with the button's id.
        SetDlgItemTextW(d, IDC_HORIZONTAL_OFFSET, L"letters");
        PostMessageW(GetDlgItem(d, IDC_CENTER_ON_TABLE), BM_CLICK, 0, 0);
        return true;
    }});
    EXPECT_EQ(dlg.DoModal(), IDC_CENTER_ON_TABLE);
    EXPECT_EQ(dlg.horizontal_offset, 0);
}

TEST(DialogHost, WarningShowsItsTextsFocusesTheFirstButtonAndEscapeGivesTwo)
{
    Win32UiHost host;
    const std::string title = "ERROR", message = "a line\nof the log", first = "Great", second = "Tragic";
    CWarningDlg dlg(nullptr, title, message, first, second);
    std::string caption, text, button1, button2;
    // Both flags start at the value that fails, so a step that never ran cannot pass for a good
    // result.
    bool focusOnFirst = false, closeBox = true;
    TimedSteps steps({[&] {
        HWND d = OpenDialog(host, IDD_WARNING);
        if (!d)
            return false;
        caption = TextOf(d);
        text = TextOf(GetDlgItem(d, IDC_WARNING_TEXT));
        button1 = TextOf(GetDlgItem(d, IDC_WARNING_BUTTON1));
        button2 = TextOf(GetDlgItem(d, IDC_WARNING_BUTTON2));
        focusOnFirst = GetFocus() == GetDlgItem(d, IDC_WARNING_BUTTON1);
        closeBox = (GetWindowLongW(d, GWL_STYLE) & WS_SYSMENU) != 0;
        // The key is posted so that it goes through the message loop, where dialog keys such as
        // Escape are handled; sent, it would reach only the button's own window procedure.
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
        return true;
    }});
    EXPECT_EQ(dlg.DoModal(), 2);
    EXPECT_EQ(caption, title);
    EXPECT_EQ(text, message);
    EXPECT_EQ(button1, first);
    EXPECT_EQ(button2, second);
    EXPECT_TRUE(focusOnFirst);
    EXPECT_FALSE(closeBox);
}

TEST(DialogHost, PlateEditorRadioAndCheckBoxesThroughTheWindowSystem)
{
    Win32UiHost host;
    CNodeOptionDlg dlg;
    bool skipShownOnColour3 = false, clearOnColour4 = false;
    // Makes a step that clicks one control. The id is captured by value because the step runs long
    // after this call has returned. The click is sent, so its handlers have finished before the
    // next step reads the check boxes.
    auto click = [&](int id) {
        return [&, id] {
            HWND d = OpenDialog(host, IDD_NODE_OPTION);
            if (!d)
                return false;
            SendMessageW(GetDlgItem(d, id), BM_CLICK, 0, 0);
            return true;
        };
    };
    // Skip is kept per colour. It is set while the third colour is chosen, must read clear when
    // the fourth is chosen, and must show again on going back to the third.
    TimedSteps steps({
        click(IDC_COLOR_1 + 2),
        click(IDC_SKIP),
        click(IDC_COLOR_1 + 3),
        [&] {
            HWND d = OpenDialog(host, IDD_NODE_OPTION);
            clearOnColour4 = IsDlgButtonChecked(d, IDC_SKIP) == BST_UNCHECKED &&
                             IsDlgButtonChecked(d, IDC_COLOR_1 + 2) == BST_UNCHECKED;
            return true;
        },
        click(IDC_COLOR_1 + 2),
        [&] {
            HWND d = OpenDialog(host, IDD_NODE_OPTION);
            skipShownOnColour3 = IsDlgButtonChecked(d, IDC_SKIP) == BST_CHECKED;
            return true;
        },
        click(IDOK),
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(clearOnColour4);
    EXPECT_TRUE(skipShownOnColour3);
}

}  // namespace

namespace {

TEST(FileDialogs, StartInTheRequestedFolderElseInTheMachinesJobFolder)
{
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    EXPECT_EQ(Win32UiHost::StartFolder(temp.string()), temp.string());
    // True only if the folder was not there before. Just in that case does the test remove it
    // below, so a job folder already on the machine is left alone.
    const bool made = CreateDirectoryW(L"C:\\QVOJOB", nullptr) != 0;
    EXPECT_EQ(Win32UiHost::StartFolder(""), "C:\\QVOJOB");
    EXPECT_EQ(Win32UiHost::StartFolder("C:\\no such folder"), "C:\\QVOJOB");
    if (made) {
        RemoveDirectoryW(L"C:\\QVOJOB");
        EXPECT_EQ(Win32UiHost::StartFolder("C:\\no such folder"), "");
    }
}

}  // namespace
