/*
 * Runs the framework's dialogs, file pickers and message boxes as real windows. RunModal builds a
 * template, attaches a Win32Dialog as the dialog's session and blocks in the window system's modal
 * loop. Proc passes initialisation and clicks on to the CDialog, whose code answers through the
 * session until End is called. Open dialogs are kept on a stack in the host, and Owner takes the
 * innermost one as the parent of whatever opens next.
 */
#include "framework/win32/Win32UiHost.h"

#include <algorithm>

#include "framework/CDialog.h"
#include "framework/CWinApp.h"
#include "framework/win32/Win32DialogTemplate.h"
#include "framework/win32/Win32Text.h"
#include "framework/win32/WindowsApi.h"

std::string Win32AppCaption()
{
    if (CWinApp* app = AfxGetApp()) {
        const std::string title = app->AppTitle();
        if (!title.empty())
            return title;
    }
    return "qvo1";
}

// One modal run of a CDialog in a real dialog window.
class Win32Dialog : public DialogSession {
public:
    Win32Dialog(CDialog& dialog, Win32UiHost& host) : dialog_(dialog), host_(host) {}

    // Static because the window system calls it as a plain function; the object arrives as the
    // lParam of WM_INITDIALOG and is kept in the window's DWLP_USER slot.
    static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::string GetText(int id) const override
    {
        HWND control = GetDlgItem(hwnd_, id);
        if (!control)
            return "";
        const int length = GetWindowTextLengthW(control);
        // One extra place for the terminator, which the returned count leaves out: for "12.5"
        // length is 4, the buffer 5 and got 4, so the resize drops the terminator.
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        const int got = GetWindowTextW(control, text.data(), length + 1);
        text.resize(static_cast<std::size_t>(std::max(got, 0)));
        return Narrow(text);
    }
    void SetText(int id, const std::string& text) override { SetDlgItemTextW(hwnd_, id, Widen(text).c_str()); }
    bool GetCheck(int id) const override { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }
    void SetCheck(int id, bool checked) override { CheckDlgButton(hwnd_, id, checked ? BST_CHECKED : BST_UNCHECKED); }
    void SetFocus(int id) override
    {
        if (HWND control = GetDlgItem(hwnd_, id)) {
            // The dialog's own focus move: an edit box gets its text selected.
            SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
            focusMoved_ = true;
        }
    }
    void SetCaption(const std::string& caption) override { SetWindowTextW(hwnd_, Widen(caption).c_str()); }
    void ShowMessage(const std::string& text) override
    {
        MessageBoxW(hwnd_, Widen(text).c_str(), Widen(Win32AppCaption()).c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
    void End(int result) override
    {
        // The first result stands. EndDialog only marks the dialog to close, so code still running
        // in a handler may call End again.
        if (ended_)
            return;
        ended_ = true;
        result_ = result;
        EndDialog(hwnd_, result);
    }

    bool Ended() const { return ended_; }
    int Result() const { return result_; }

private:
    CDialog& dialog_;
    Win32UiHost& host_;
    HWND hwnd_ = nullptr;
    bool focusMoved_ = false;
    bool ended_ = false;
    int result_ = IDCANCEL;
};

INT_PTR CALLBACK Win32Dialog::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG stores it, since messages such as WM_SETFONT come earlier; hence
    // the checks of self below.
    auto* self = reinterpret_cast<Win32Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        self = reinterpret_cast<Win32Dialog*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        // The handle and the stack entry must be in place before OnInitDialog, which may fill
        // controls through the session or open a box that needs this dialog as its owner.
        self->hwnd_ = hwnd;
        self->host_.open_.push_back({hwnd, self->dialog_.Template().id});
        self->dialog_.OnInitDialog();
        // TRUE lets the window system focus the first tab stop; a dialog
        // that moved the focus itself keeps its choice.
        return self->focusMoved_ ? FALSE : TRUE;
    }
    case WM_COMMAND:
        // Buttons, check boxes and radio buttons (already toggled by the
        // window system), Enter (the default button's id) and Escape or the
        // close box (IDCANCEL); edit notifications are not commands.
        if (self && HIWORD(wParam) == BN_CLICKED && !self->ended_) {
            self->dialog_.OnCommand(static_cast<int>(LOWORD(wParam)));
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        if (self) {
            auto& open = self->host_.open_;
            open.erase(std::remove_if(open.begin(), open.end(), [hwnd](const auto& d) { return d.hwnd == hwnd; }),
                       open.end());
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// The old host is read in the initialiser list, before SetUiHost replaces it. Since the destructor
// puts it back, hosts that overlap must be destroyed in reverse order of creation.
Win32UiHost::Win32UiHost() : previous_(UiHost())
{
    SetUiHost(this);
}

Win32UiHost::~Win32UiHost()
{
    SetUiHost(previous_);
}

void* Win32UiHost::Owner() const
{
    if (!open_.empty())
        return open_.back().hwnd;
    if (HWND active = GetActiveWindow())
        return active;
    return mainWindow_;
}

int Win32UiHost::RunModal(CDialog& dialog)
{
    // The 32-bit elements give the template the DWORD alignment the window system requires; the
    // vector has to outlive the modal call.
    const std::vector<std::uint32_t> data = BuildWin32DialogTemplate(dialog.Template());
    Win32Dialog window(dialog, *this);
    // A dialog may already have a session if it is run again from within itself; the outer one is
    // put back afterwards, so no pointer to the local window is left behind.
    DialogSession* outer = dialog.Session();
    dialog.AttachSession(&window);
    const INT_PTR shown =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(data.data()),
                                static_cast<HWND>(Owner()), &Win32Dialog::Proc, reinterpret_cast<LPARAM>(&window));
    dialog.AttachSession(outer);
    // -1: the window could not be made; anything but an EndDialog is Cancel.
    if (shown == -1 || !window.Ended())
        return IDCANCEL;
    return window.Result();
}

std::string Win32UiHost::StartFolder(const std::string& requested)
{
    auto isFolder = [](const std::string& path) {
        if (path.empty())
            return false;
        // A missing path gives INVALID_FILE_ATTRIBUTES, which has all bits set, so the directory
        // bit alone would also pass for it.
        const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    };
    if (isFolder(requested))
        return requested;
    if (isFolder("C:\\QVOJOB"))
        return "C:\\QVOJOB";
    return "";
}

bool Win32UiHost::RunFileDialog(const FileDialogRequest& request, bool save, std::string& path)
{
    // "DXF Files (*.DXF)" then "*.DXF": names match in any letter case here.
    std::wstring filter = Widen(request.filterName);
    // Nulls are added one by one because appending a literal would stop at its first null. With
    // ".DXF" the list is the label, null, "*.DXF", null, and a last null that closes it.
    filter.push_back(L'\0');
    filter += L"*" + Widen(request.extension);
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    const std::wstring folder = Widen(StartFolder(request.initialDir));

    std::wstring buffer(32768, L'\0');
    const std::wstring initial = Widen(request.initialName);
    // Copies at most 32767 characters, so the buffer keeps a terminator; a longer name is cut.
    std::copy_n(initial.begin(), std::min(initial.size(), buffer.size() - 1), buffer.begin());

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = static_cast<HWND>(Owner());
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    // The name is taken as typed: the program adds ".QVO" itself, and the
    // save replaces a file only with a complete job.
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (!save)
        ofn.Flags |= OFN_FILEMUSTEXIST;
    const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!chosen)
        return false;
    // Going through c_str cuts the 32768-character buffer at its first null, leaving only the
    // chosen path.
    path = Narrow(std::wstring(buffer.c_str()));
    return !path.empty();
}

bool Win32UiHost::GetOpenFileName(const FileDialogRequest& request, std::string& path)
{
    return RunFileDialog(request, false, path);
}

bool Win32UiHost::GetSaveFileName(const FileDialogRequest& request, std::string& path)
{
    return RunFileDialog(request, true, path);
}

void Win32UiHost::MessageBox(const std::string& caption, const std::string& text)
{
    MessageBoxW(static_cast<HWND>(Owner()), Widen(text).c_str(), Widen(caption).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

SaveChangesAnswer Win32UiHost::AskSaveChanges(const std::string& caption, const std::string& text)
{
    // The window system's question box: Yes saves, No discards, Cancel (and
    // Escape) keeps the job open.
    const int answer = MessageBoxW(static_cast<HWND>(Owner()), Widen(text).c_str(), Widen(caption).c_str(),
                                   MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES)
        return SaveChangesAnswer::Save;
    if (answer == IDNO)
        return SaveChangesAnswer::Discard;
    // A box that could not be shown returns 0 and lands here too, so a failure discards nothing.
    return SaveChangesAnswer::Cancel;
}

void Win32UiHost::AboutPlatform()
{
    ShellAboutW(static_cast<HWND>(Owner()), Widen(Win32AppCaption()).c_str(), nullptr, nullptr);
}
