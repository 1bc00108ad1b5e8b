/*
 * Shows framework frames as native windows. CreateFrameWindow makes the window, and Window::Build
 * adds menu, bars and view from the frame's data. From then on FrameProc and ViewProc turn
 * messages into calls on the frame and its view, while the host's notification methods and the
 * Sync methods carry changes back to the controls. Both window procedures reach their Window
 * through a pointer in the frame window's user data, which DestroyFrameWindow clears before the
 * window goes. RunMessageLoop dispatches messages until a close posts the quit message.
 */
#include "framework/win32/Win32FrameWindow.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "framework/win32/GdiDC.h"
#include "framework/win32/Win32Pictures.h"
#include "framework/win32/Win32Text.h"
#include "framework/win32/WindowsApi.h"

namespace {

const wchar_t kFrameClass[] = L"Qvo1FrameWindow";
const wchar_t kViewClass[] = L"Qvo1ViewWindow";
// Red and blue are equal, so the value means the same colour as a COLORREF and as 0xRRGGBB.
constexpr std::uint32_t kClearColour = 0xff00ff;  // transparent toolbar pixels

Win32FrameHost* gHost = nullptr;

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

// Collects modifiers from the left, one for each plus sign, and takes what remains as the key, in
// any letter case. "Ctrl+Shift+S" gives the key 'S' and FCONTROL | FSHIFT. When it returns false
// the outputs may be partly filled, so callers must not use them.
bool ParseAcceleratorHint(const std::string& hint, unsigned& key, unsigned& modifiers)
{
    modifiers = 0;
    key = 0;
    std::string rest = hint;
    for (;;) {
        const std::size_t plus = rest.find('+');
        // A plus at the very end is taken as the key itself and not as a separator. "Ctrl++"
        // leaves "+", which matches no key below, so the hint is rejected.
        if (plus == std::string::npos || plus + 1 == rest.size())
            break;
        const std::string part = Lower(rest.substr(0, plus));
        if (part == "ctrl")
            modifiers |= FCONTROL;
        else if (part == "shift")
            modifiers |= FSHIFT;
        else if (part == "alt")
            modifiers |= FALT;
        else
            return false;
        rest = rest.substr(plus + 1);
    }
    const std::string name = Lower(rest);
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        // The virtual-key codes of letters and digits are their upper-case ASCII codes.
        key = static_cast<unsigned>(std::toupper(static_cast<unsigned char>(rest[0])));
    } else if (name.size() >= 2 && name[0] == 'f' &&
               std::all_of(name.begin() + 1, name.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        const int n = std::stoi(name.substr(1));
        if (n < 1 || n > 24)
            return false;
        // VK_F1 to VK_F24 are consecutive, so F5 is VK_F1 + 4.
        key = VK_F1 + static_cast<unsigned>(n - 1);
    } else if (name == "home") {
        key = VK_HOME;
    } else if (name == "end") {
        key = VK_END;
    } else if (name == "del" || name == "delete") {
        key = VK_DELETE;
    } else if (name == "esc") {
        key = VK_ESCAPE;
    } else {
        return false;
    }
    return true;
}

// The native side of one frame. The frame and the status bar data are borrowed; the accelerators,
// image list, icons and paint bitmap are owned and released by DestroyFrameWindow, not by a
// destructor.
struct Win32FrameHost::Window {
    CFrameWnd* frame = nullptr;
    HWND hwnd = nullptr;
    HWND toolBar = nullptr;
    HWND statusBar = nullptr;
    HWND view = nullptr;
    HMENU menu = nullptr;
    HACCEL accelerators = nullptr;
    HIMAGELIST images = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    const CStatusBar* statusData = nullptr;
    // What each pane was last given, by pane index; SyncLockIndicators compares against it.
    std::vector<std::wstring> paneTexts;
    // Set when closing begins. A CloseFrameWindow call that arrives while WM_CLOSE is being
    // handled then returns at once, and RunMessageLoop stops translating accelerators for this
    // window.
    bool closing = false;
    // The view's picture: painted whole, then copied to the window.
    HDC paintDc = nullptr;
    HBITMAP paintBitmap = nullptr;
    // The bitmap the DC came with, selected again before paintBitmap is deleted.
    HGDIOBJ paintPrevious = nullptr;
    int paintWidth = 0;
    int paintHeight = 0;

    void Build();
    void BuildMenu();
    void BuildToolBar(const CToolBar& bar);
    void BuildStatusBar(const CStatusBar& bar);
    void Layout();
    void SyncBars();
    void SyncMessage();
    void SyncPanes();
    void SyncLockIndicators();
    void RebuildRecentFiles(HMENU popup);
    void PaintView();
    void SyncCursor();
    void FreePaintBitmap();
};

namespace {

Win32FrameHost::Window* FrameOf(HWND hwnd)
{
    // Null until CreateFrameWindow stores the pointer, so messages sent while the window is being
    // created get the default handling.
    return reinterpret_cast<Win32FrameHost::Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

CPoint PointOf(LPARAM lParam)
{
    // These macros keep the sign. During a captured drag the mouse can be left of or above the
    // view, where LOWORD would turn -1 into 65535.
    return CPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// The mouse message's own flags; the framework uses the same values.
unsigned MouseFlags(WPARAM wParam)
{
    // The bits of the left and right buttons are dropped.
    return static_cast<unsigned>(wParam) & (MK_SHIFT | MK_CONTROL | MK_MBUTTON);
}

// The view's keys as the framework numbers them (the window system's own
// virtual-key numbers; + and - of the main keyboard count as the keypad's).
unsigned ViewKey(WPARAM key)
{
    // Zero means the key is not one for the view, and ViewProc then leaves the message to the
    // default handling.
    switch (key) {
    case VK_ESCAPE:
        return 0x1B;
    case VK_HOME:
        return 0x24;
    case VK_ADD:
    case VK_OEM_PLUS:  // "=" / "+" on the main keyboard
        return 0x6B;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        return 0x6D;
    default:
        return 0;
    }
}

// The view window stores no pointer of its own; its Window is found through the parent. While
// there is no frame or active view, messages get the default handling.
LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Win32FrameHost::Window* w = FrameOf(GetParent(hwnd));
    CView* view = w && w->frame ? w->frame->GetActiveView() : nullptr;
    if (!view)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // the paint covers the whole client area
    case WM_PAINT:
        w->PaintView();
        return 0;
    case WM_LBUTTONDOWN:
        // Key messages go to the window with the focus, so a click in the view makes its keys
        // work.
        SetFocus(hwnd);
        view->OnLButtonDown(MouseFlags(wParam), PointOf(lParam));
        // The click may have changed the cursor the view wants. Without a mouse move no
        // WM_SETCURSOR would come to show it.
        w->SyncCursor();
        return 0;
    case WM_LBUTTONDBLCLK:
        view->OnLButtonDblClk(MouseFlags(wParam), PointOf(lParam));
        return 0;
    case WM_RBUTTONDOWN:
        SetFocus(hwnd);
        view->OnRButtonDown(MouseFlags(wParam), PointOf(lParam));
        w->SyncCursor();
        return 0;
    case WM_MBUTTONDOWN:
        SetFocus(hwnd);
        // Capture keeps the moves and the button's release coming here when the pointer leaves the
        // view during a drag; WM_MBUTTONUP gives it back.
        SetCapture(hwnd);
        view->OnMButtonDown(MouseFlags(wParam), PointOf(lParam));
        w->SyncCursor();
        return 0;
    case WM_MBUTTONUP:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        view->OnMButtonUp(MouseFlags(wParam), PointOf(lParam));
        w->SyncCursor();
        return 0;
    case WM_MOUSEMOVE:
        view->OnMouseMove(MouseFlags(wParam), PointOf(lParam));
        return 0;
    case WM_MOUSEWHEEL: {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};  // screen coordinates
        ScreenToClient(hwnd, &at);
        view->OnMouseWheel(MouseFlags(GET_KEYSTATE_WPARAM(wParam)), GET_WHEEL_DELTA_WPARAM(wParam), CPoint{at.x, at.y});
        return 0;
    }
    case WM_KEYDOWN:
        // A key the view declines goes on to the default handling.
        if (const unsigned key = ViewKey(wParam); key != 0 && view->OnKeyDown(key)) {
            w->SyncCursor();
            return 0;
        }
        break;
    case WM_SETCURSOR:
        // TRUE ends the handling, so nobody sets another cursor afterwards. Outside the client
        // area the default handling picks the shape.
        if (LOWORD(lParam) == HTCLIENT) {
            w->SyncCursor();
            return TRUE;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Win32FrameHost::Window* w = FrameOf(hwnd);
    if (!w || !w->frame)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    CFrameWnd& frame = *w->frame;
    switch (message) {
    case WM_SIZE:
        w->Layout();
        return 0;
    case WM_SETFOCUS:
        // The frame passes the focus on, because the view's keys are handled in ViewProc.
        if (w->view)
            SetFocus(w->view);
        return 0;
    case WM_COMMAND:
        // Menu items, accelerators and toolbar buttons alike.
        if (lParam == 0 || reinterpret_cast<HWND>(lParam) == w->toolBar) {
            frame.OnCmdMsg(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_INITMENUPOPUP: {
        HMENU popup = reinterpret_cast<HMENU>(wParam);
        // GetMenuState gives -1 for an id the popup lacks, so only a popup with the first recent
        // file or Exit is rebuilt. Doing this on opening means a changed list needs no
        // notification.
        if (GetMenuState(popup, ID_FILE_MRU_FIRST, MF_BYCOMMAND) != static_cast<UINT>(-1) ||
            GetMenuState(popup, ID_APP_EXIT, MF_BYCOMMAND) != static_cast<UINT>(-1))
            w->RebuildRecentFiles(popup);
        w->SyncBars();
        return 0;
    }
    case WM_MENUSELECT: {
        const UINT flags = HIWORD(wParam);
        // Windows reports a closed menu with flags 0xFFFF and a null handle. For an item that
        // opens a submenu the low word is an index and not a command id, so no prompt is looked
        // up.
        if (flags == 0xFFFF && lParam == 0)
            frame.ShowIdleMessage();  // the menu has closed
        else if (!(flags & MF_POPUP))
            frame.ShowPrompt(flags & MF_SEPARATOR ? 0u : LOWORD(wParam));
        return 0;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == TTN_GETDISPINFOW) {
            auto* tip = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            // Static, because the tooltip reads the text after this handler has returned; a local
            // string would be gone by then.
            static std::wstring text;
            text = Widen(TooltipOf(LoadString(static_cast<unsigned>(tip->hdr.idFrom))));
            tip->lpszText = text.data();
            return 0;
        }
        if (header->hwndFrom == w->toolBar && header->code == TBN_HOTITEMCHANGE) {
            auto* hot = reinterpret_cast<NMTBHOTITEM*>(lParam);
            // Fly-by: the button's prompt while the mouse is over it.
            if (hot->dwFlags & HICF_LEAVING)
                frame.ShowIdleMessage();
            else
                frame.ShowPrompt(static_cast<unsigned>(hot->idNew));
            return 0;
        }
        break;
    }
    case WM_CLOSE:
        // The close box: the frame asks about unsaved changes; No keeps it.
        w->closing = true;
        // A frame that is already closed is not asked again. When the frame refuses, the flag is
        // taken back so that the window goes on working and can be closed later.
        if (!frame.IsClosed() && !frame.Close()) {
            w->closing = false;
            return 0;
        }
        // The window is only hidden here; destroying it is left to DestroyFrameWindow. The quit
        // message ends RunMessageLoop.
        ShowWindow(hwnd, SW_HIDE);
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool RegisterClasses()
{
    static bool done = false;
    // Registering the same class name twice fails, so later frames reuse the classes.
    if (done)
        return true;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW frame{};
    frame.cbSize = sizeof(frame);
    frame.lpfnWndProc = FrameProc;
    frame.hInstance = instance;
    frame.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The + 1 is the Win32 convention for giving a system colour in place of a brush.
    frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    frame.lpszClassName = kFrameClass;
    WNDCLASSEXW view{};
    view.cbSize = sizeof(view);
    // Double clicks arrive as such, so the second press of one is not a
    // second click.
    view.style = CS_DBLCLKS;
    view.lpfnWndProc = ViewProc;
    view.hInstance = instance;
    view.hCursor = nullptr;  // the view chooses (WM_SETCURSOR)
    // PaintView fills the whole area itself; erasing it first would flicker.
    view.hbrBackground = nullptr;
    view.lpszClassName = kViewClass;
    done = RegisterClassExW(&frame) != 0 && RegisterClassExW(&view) != 0;
    return done;
}

}  // namespace

// ---- building the window

void Win32FrameHost::Window::BuildMenu()
{
    const MenuResource* resource = frame->Menu();
    if (!resource)
        return;
    menu = CreateMenu();
    std::vector<ACCEL> keys;
    for (const PopupResource& popup : resource->popups) {
        HMENU sub = CreatePopupMenu();
        for (const MenuItemResource& item : popup.items) {
            if (item.id == 0) {
                AppendMenuW(sub, MF_SEPARATOR, 0, nullptr);
                continue;
            }
            // "\t" right-aligns the hint in a Windows menu, as it is written.
            AppendMenuW(sub, MF_STRING | (item.grayed ? MF_GRAYED : 0u), item.id, Widen(item.text).c_str());
            const std::string text = item.text ? item.text : "";
            const std::size_t tab = text.find('\t');
            // The accelerator is read from the hint in the item's own text, so what the menu shows
            // is what the key does. "Save\tCtrl+S" adds an entry with FVIRTKEY | FCONTROL, 'S' and
            // the item's id. An item whose hint cannot be parsed still appears, but without a key.
            unsigned key = 0, modifiers = 0;
            if (tab != std::string::npos && ParseAcceleratorHint(text.substr(tab + 1), key, modifiers))
                keys.push_back(
                    ACCEL{static_cast<BYTE>(FVIRTKEY | modifiers), static_cast<WORD>(key), static_cast<WORD>(item.id)});
        }
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), Widen(popup.text).c_str());
    }
    SetMenu(hwnd, menu);
    // A table needs at least one entry. Without one the handle stays null, which RunMessageLoop
    // checks for.
    if (!keys.empty())
        accelerators = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

void Win32FrameHost::Window::RebuildRecentFiles(HMENU popup)
{
    // The entries, or the grey "Recent File" item, stand where the first
    // recent-file item stands.
    int position = -1;
    // Backwards, because each deletion moves the items after it up by one. position ends as the
    // lowest index removed, which is where the new entries go.
    for (int i = GetMenuItemCount(popup) - 1; i >= 0; --i) {
        const UINT id = GetMenuItemID(popup, i);
        if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST) {
            position = i;
            DeleteMenu(popup, static_cast<UINT>(i), MF_BYPOSITION);
        }
    }
    // The test for Exit also lets in a popup without recent-file items, which is left as it is.
    if (position < 0)
        return;
    CWinApp* app = AfxGetApp();
    const CRecentFileList* list = app ? app->RecentFileList() : nullptr;
    if (!list || list->Entries().empty()) {
        std::wstring placeholder = L"Recent File";
        // The wording comes from the menu resource when it has a text for this item; the literal
        // is the fallback.
        if (const MenuResource* resource = frame->Menu())
            for (const PopupResource& p : resource->popups)
                for (const MenuItemResource& item : p.items)
                    if (item.id == ID_FILE_MRU_FIRST && item.text)
                        placeholder = Widen(item.text);
        InsertMenuW(popup, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING | MF_GRAYED, ID_FILE_MRU_FIRST,
                    placeholder.c_str());
        return;
    }
    int n = 0;
    for (const std::string& path : list->Entries()) {
        // The & makes the digit after it the access key, so pressing 2 in the open menu chooses
        // the second file.
        const std::wstring text = L"&" + std::to_wstring(n + 1) + L" " + Widen(path);
        // Ids follow the list's order: the second entry gets ID_FILE_MRU_FIRST + 1. The next
        // rebuild finds the entries again by this range of ids.
        InsertMenuW(popup, static_cast<UINT>(position + n), MF_BYPOSITION | MF_STRING,
                    ID_FILE_MRU_FIRST + static_cast<unsigned>(n), text.c_str());
        ++n;
    }
}

void Win32FrameHost::Window::BuildToolBar(const CToolBar& bar)
{
    const ToolbarResource* res = bar.Resource();
    const PictureResource* bitmap = bar.Bitmap();
    if (!res || !bitmap)
        return;
    // No WS_VISIBLE here: SyncBars shows the bar if the frame's own data says it is visible.
    DWORD style = WS_CHILD | TBSTYLE_FLAT | CCS_TOP;
    if (bar.GetBarStyle() & CBRS_TOOLTIPS)
        style |= TBSTYLE_TOOLTIPS;
    toolBar =
        CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr, style, 0, 0, 0, 0, hwnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(bar.Id())), GetModuleHandleW(nullptr), nullptr);
    if (!toolBar)
        return;
    // The control learns from this size which layout of TBBUTTON it is given, so the message has
    // to come before any button is added.
    SendMessageW(toolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    images = ImageList_Create(res->buttonWidth, res->buttonHeight, ILC_COLOR24 | ILC_MASK, 4, 0);
    if (HBITMAP strip = static_cast<HBITMAP>(BitmapOfPicture(*bitmap, kClearColour))) {
        // Pixels of kClearColour become the transparent part. The list keeps its own copy, so the
        // strip can be deleted right away.
        ImageList_AddMasked(images, strip, kClearColour);
        DeleteObject(strip);
    }
    SendMessageW(toolBar, TB_SETBITMAPSIZE, 0, MAKELPARAM(res->buttonWidth, res->buttonHeight));
    // The toolbar does not take over the image list, so its handle is kept for DestroyFrameWindow.
    SendMessageW(toolBar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    std::vector<TBBUTTON> buttons;
    int image = 0;
    for (unsigned id : res->buttons) {
        TBBUTTON b{};
        if (id == 0) {
            b.fsStyle = BTNS_SEP;
        } else {
            // Separators have no picture in the strip, so image advances for real buttons only:
            // the ids 7, 0, 9 use pictures 0 and 1.
            b.iBitmap = image++;
            b.idCommand = static_cast<int>(id);
            b.fsState = TBSTATE_ENABLED;
            b.fsStyle = BTNS_BUTTON;
        }
        buttons.push_back(b);
    }
    SendMessageW(toolBar, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    SendMessageW(toolBar, TB_AUTOSIZE, 0, 0);
}

void Win32FrameHost::Window::BuildStatusBar(const CStatusBar& bar)
{
    statusData = &bar;
    statusBar =
        CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | SBARS_SIZEGRIP | SBARS_TOOLTIPS, 0, 0, 0, 0, hwnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(bar.Id())), GetModuleHandleW(nullptr), nullptr);
    // One text per indicator, with pane 0 for the message. The Sync methods index into this vector
    // without growing it, so it must be sized here first.
    paneTexts.assign(bar.Indicators().size(), std::wstring());
}

void Win32FrameHost::Window::Build()
{
    BuildMenu();
    for (CControlBar* bar : frame->ControlBars()) {
        if (auto* toolBarData = dynamic_cast<CToolBar*>(bar))
            BuildToolBar(*toolBarData);
        if (auto* statusBarData = dynamic_cast<CStatusBar*>(bar))
            BuildStatusBar(*statusBarData);
    }
    if (CView* v = frame->GetActiveView()) {
        view = CreateWindowExW(WS_EX_CLIENTEDGE, kViewClass, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0,
                               hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
        HWND viewWindow = view;
        // The handler holds this Window's address, so DestroyFrameWindow has to take it off the
        // view before the Window is freed.
        v->SetInvalidateHandler([this, viewWindow] {
            // This only marks the area. Several changes before the next WM_PAINT lead to one
            // paint.
            InvalidateRect(viewWindow, nullptr, FALSE);
            SyncCursor();
        });
    }
    SyncBars();
    SyncPanes();
    SyncMessage();
}

// ---- keeping the window in step with the frame

void Win32FrameHost::Window::Layout()
{
    RECT client{};
    GetClientRect(hwnd, &client);
    int top = 0, bottom = client.bottom;
    if (toolBar && IsWindowVisible(toolBar)) {
        // The bar fits itself to the new width first and is measured afterwards. In a client area
        // 600 high, a toolbar of 28 and a status bar of 22 leave the view 550 rows, starting at y
        // = 28.
        SendMessageW(toolBar, TB_AUTOSIZE, 0, 0);
        RECT r{};
        GetWindowRect(toolBar, &r);
        top = r.bottom - r.top;
    }
    if (statusBar && IsWindowVisible(statusBar)) {
        // On WM_SIZE a status bar moves itself to the bottom of its parent, whatever size the
        // message carries.
        SendMessageW(statusBar, WM_SIZE, 0, 0);
        RECT r{};
        GetWindowRect(statusBar, &r);
        bottom -= r.bottom - r.top;
        // Pane edges are computed from the client width, so they have to follow a change of size.
        SyncPanes();
    }
    // With very little height the bars can take more than there is; the view then gets height 0
    // and not a negative one.
    if (view)
        MoveWindow(view, 0, top, client.right, std::max(0, bottom - top), TRUE);
}

void Win32FrameHost::Window::SyncBars()
{
    // Shows or hides one control and ticks its menu command from the same IsVisible value, so the
    // two agree. Without the bar or its control, both are left alone.
    auto sync = [&](unsigned barId, HWND control, unsigned commandId) {
        CControlBar* bar = frame->GetControlBar(barId);
        if (!bar || !control)
            return;
        // SW_SHOWNA shows the bar without activating it.
        ShowWindow(control, bar->IsVisible() ? SW_SHOWNA : SW_HIDE);
        if (menu)
            CheckMenuItem(menu, commandId, MF_BYCOMMAND | (bar->IsVisible() ? MF_CHECKED : MF_UNCHECKED));
    };
    sync(AFX_IDW_TOOLBAR, toolBar, ID_VIEW_TOOLBAR);
    sync(AFX_IDW_STATUS_BAR, statusBar, ID_VIEW_STATUS_BAR);
}

void Win32FrameHost::Window::SyncMessage()
{
    if (!statusBar || paneTexts.empty())
        return;
    paneTexts[0] = Widen(frame->MessageText());
    // The low byte of this parameter is the pane's index and the drawing flag is combined with it:
    // pane 0, without borders.
    SendMessageW(statusBar, SB_SETTEXTW, 0 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(paneTexts[0].c_str()));
    // The whole text as the tooltip when the pane cuts it off.
    SendMessageW(statusBar, SB_SETTIPTEXTW, 0, reinterpret_cast<LPARAM>(paneTexts[0].c_str()));
}

void Win32FrameHost::Window::SyncLockIndicators()
{
    if (!statusBar || !statusData)
        return;
    const std::vector<unsigned>& ids = statusData->Indicators();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        int key = 0;
        if (ids[i] == ID_INDICATOR_CAPS)
            key = VK_CAPITAL;
        if (ids[i] == ID_INDICATOR_NUM)
            key = VK_NUMLOCK;
        if (ids[i] == ID_INDICATOR_SCRL)
            key = VK_SCROLL;
        if (key == 0)
            continue;
        // As the framework shows them: the text while the lock is on.
        const bool on = (GetKeyState(key) & 1) != 0;
        // The bit tested above is the lock's toggle state; the high bit would only say that the
        // key is held down.
        const std::wstring text = on ? Widen(statusData->PaneText(static_cast<int>(i))) : std::wstring();
        // RunMessageLoop gets here after dispatching a key message, so an unchanged pane is not
        // sent again and does not redraw.
        if (text != paneTexts[i]) {
            paneTexts[i] = text;
            SendMessageW(statusBar, SB_SETTEXTW, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(paneTexts[i].c_str()));
        }
    }
}

void Win32FrameHost::Window::SyncPanes()
{
    if (!statusBar || !statusData)
        return;
    const std::vector<unsigned>& ids = statusData->Indicators();
    RECT client{};
    GetClientRect(hwnd, &client);
    // Each indicator pane as wide as its text (the lock panes as wide as
    // their name, whether shown or not), at most half the window; the
    // message pane takes the rest.
    HDC dc = GetDC(statusBar);
    // Text widths depend on the font, so the status bar's own font is selected for measuring; the
    // old one goes back before the DC is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(statusBar, WM_GETFONT, 0, 0)));
    std::vector<int> widths(ids.size(), 0);
    for (std::size_t i = 1; i < ids.size(); ++i) {
        const std::wstring text = Widen(statusData->PaneText(static_cast<int>(i)));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        // 16 pixels are added around the text, and the limit never falls below 80. In a client
        // area 1000 wide, a text of 120 gets 136 and one of 700 is held to 500.
        widths[i] = std::min<int>(size.cx + 16, std::max<int>(80, client.right / 2));
    }
    SelectObject(dc, old);
    ReleaseDC(statusBar, dc);
    std::vector<int> edges(ids.size(), -1);
    int right = client.right - GetSystemMetrics(SM_CXVSCROLL);  // room for the size grip
    // An edge is the x position of a pane's right side, worked out from the right. Starting at 980
    // with widths of 60 and 100 for panes 1 and 2, pane 2 ends at 980, pane 1 at 880 and the
    // message pane at 820.
    for (std::size_t i = ids.size(); i-- > 1;) {
        edges[i] = right;
        right -= widths[i];
    }
    // A narrow window can push this below zero, and -1 would mean an edge at the far right, so it
    // stops at 0.
    if (!edges.empty())
        edges[0] = std::max(right, 0);
    if (edges.size() > 1)
        edges.back() = -1;  // the last pane runs to the grip
    SendMessageW(statusBar, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (std::size_t i = 1; i < ids.size(); ++i) {
        const bool lock = ids[i] == ID_INDICATOR_CAPS || ids[i] == ID_INDICATOR_NUM || ids[i] == ID_INDICATOR_SCRL;
        if (lock) {
            // New parts start empty: the lock panes are shown afresh below.
            paneTexts[i].clear();
            SendMessageW(statusBar, SB_SETTEXTW, i, reinterpret_cast<LPARAM>(L""));
            continue;
        }
        paneTexts[i] = Widen(statusData->PaneText(static_cast<int>(i)));
        SendMessageW(statusBar, SB_SETTEXTW, i, reinterpret_cast<LPARAM>(paneTexts[i].c_str()));
        SendMessageW(statusBar, SB_SETTIPTEXTW, i, reinterpret_cast<LPARAM>(paneTexts[i].c_str()));
    }
    SendMessageW(statusBar, SB_SETTEXTW, 0 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(paneTexts[0].c_str()));
    // The lock texts were cleared above, so the comparison in there sees a change for each lock
    // that is on and sends its text.
    SyncLockIndicators();
}

void Win32FrameHost::Window::SyncCursor()
{
    CView* v = frame ? frame->GetActiveView() : nullptr;
    if (!v || !view)
        return;
    POINT at{};
    GetCursorPos(&at);
    // SetCursor changes the one cursor of the screen. This method also runs when the view is
    // invalidated, and the pointer may then be over something else.
    if (WindowFromPoint(at) != view)
        return;
    const wchar_t* shape = IDC_ARROW;
    switch (v->Cursor()) {
    case ViewCursor::Cross:
        shape = IDC_CROSS;
        break;
    case ViewCursor::Pan:
        shape = IDC_SIZEALL;
        break;
    case ViewCursor::Arrow:
        break;
    }
    SetCursor(LoadCursorW(nullptr, shape));
}

void Win32FrameHost::Window::FreePaintBitmap()
{
    if (paintPrevious)
        SelectObject(paintDc, paintPrevious);
    if (paintBitmap)
        DeleteObject(paintBitmap);
    if (paintDc)
        DeleteDC(paintDc);
    // Reset so that PaintView can start afresh and a second call finds nothing left to free.
    paintDc = nullptr;
    paintBitmap = nullptr;
    paintPrevious = nullptr;
    paintWidth = paintHeight = 0;
}

void Win32FrameHost::Window::PaintView()
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint are called even when nothing is drawn; without them the area would
    // stay marked and WM_PAINT would keep coming.
    HDC window = BeginPaint(view, &ps);
    RECT client{};
    GetClientRect(view, &client);
    const int width = client.right, height = client.bottom;
    CView* v = frame->GetActiveView();
    if (v && width > 0 && height > 0) {
        // Painted whole into a picture, then copied: the window never shows
        // half a paint.
        if (width != paintWidth || height != paintHeight || !paintDc) {
            FreePaintBitmap();
            paintDc = CreateCompatibleDC(window);
            // Made from the window's DC, because a new memory DC holds a monochrome bitmap and one
            // compatible with it would have no colours.
            paintBitmap = CreateCompatibleBitmap(window, width, height);
            if (paintDc && paintBitmap) {
                paintPrevious = SelectObject(paintDc, paintBitmap);
                paintWidth = width;
                paintHeight = height;
            }
        }
        // If the bitmap could not be made, the view is painted straight to the window. paintWidth
        // is still 0 then, so the next paint tries again.
        HDC target = paintDc && paintBitmap ? paintDc : window;
        // The window class's background: white.
        FillRect(target, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        {
            // The inner scope ends the GdiDC, and so puts back the target's pen and brush, before
            // the copy and EndPaint.
            GdiDC dc(target, width, height);
            v->OnDraw(&dc);
        }
        if (target != window)
            BitBlt(window, 0, 0, width, height, paintDc, 0, 0, SRCCOPY);
    }
    EndPaint(view, &ps);
}

// ---- the host

Win32FrameHost::Win32FrameHost() : previous_(FrameHost())
{
    // Registers the toolbar and status bar classes, without which BuildToolBar and BuildStatusBar
    // could not create their controls.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    // The destructor puts previous_ back, so nested hosts have to be destroyed in the reverse
    // order of their creation.
    SetFrameHost(this);
    gHost = this;
}

Win32FrameHost::~Win32FrameHost()
{
    for (auto& [frame, w] : windows_) {
        (void)frame;
        if (w->hwnd)
            DestroyWindow(w->hwnd);
    }
    windows_.clear();
    SetFrameHost(previous_);
    gHost = nullptr;
}

bool Win32FrameHost::CreateFrameWindow(CFrameWnd& frame)
{
    if (!RegisterClasses())
        return false;
    auto w = std::make_unique<Window>();
    w->frame = &frame;
    // Created hidden, so it does not appear before its menu, bars and view exist; ShowFrameWindow
    // shows it.
    w->hwnd =
        CreateWindowExW(0, kFrameClass, Widen(frame.TitleText()).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                        CW_USEDEFAULT, CW_USEDEFAULT, 800, 600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!w->hwnd)
        return false;
    // Moving w into the map below moves only the unique_ptr. The Window keeps its heap address, so
    // the pointer stored here remains valid.
    SetWindowLongPtrW(w->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w.get()));
    if (const ResourceSet* res = AppResources()) {
        if (const PictureResource* big = res->FindIcon(frame.ResourceId(), 32))
            w->bigIcon = static_cast<HICON>(IconOfPicture(*big));
        if (const PictureResource* small = res->FindIcon(frame.ResourceId(), 16))
            w->smallIcon = static_cast<HICON>(IconOfPicture(*small));
        if (w->bigIcon)
            SendMessageW(w->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(w->bigIcon));
        if (w->smallIcon)
            SendMessageW(w->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(w->smallIcon));
    }
    w->Build();
    w->Layout();
    // Entered last: a notification from the frame during Build finds no window and does nothing.
    windows_[&frame] = std::move(w);
    return true;
}

void Win32FrameHost::ShowFrameWindow(CFrameWnd& frame, int showCommand)
{
    auto it = windows_.find(&frame);
    if (it == windows_.end())
        return;
    // The normal shown state, whatever the shell asked for.
    ShowWindow(it->second->hwnd, showCommand == 0 ? SW_HIDE : SW_SHOWNORMAL);
    // A child does not count as visible while its parent is hidden, so the layout made at creation
    // gave the bars no room. Now that the frame is shown, they are counted.
    it->second->Layout();
}

void Win32FrameHost::UpdateFrameWindow(CFrameWnd& frame)
{
    auto it = windows_.find(&frame);
    if (it != windows_.end())
        UpdateWindow(it->second->hwnd);
}

void Win32FrameHost::ControlBarShown(CFrameWnd& frame, CControlBar&)
{
    auto it = windows_.find(&frame);
    if (it == windows_.end())
        return;
    // Visibility first, since Layout leaves room for visible bars only.
    it->second->SyncBars();
    it->second->Layout();
}

void Win32FrameHost::MessageTextChanged(CFrameWnd& frame)
{
    auto it = windows_.find(&frame);
    if (it != windows_.end())
        it->second->SyncMessage();
}

void Win32FrameHost::PaneTextChanged(CFrameWnd& frame, CStatusBar&, int)
{
    // One new text changes the width of its pane and with it the edges of others, so all panes are
    // laid out again.
    auto it = windows_.find(&frame);
    if (it != windows_.end())
        it->second->SyncPanes();
}

void Win32FrameHost::TitleChanged(CFrameWnd& frame)
{
    auto it = windows_.find(&frame);
    if (it != windows_.end())
        SetWindowTextW(it->second->hwnd, Widen(frame.TitleText()).c_str());
}

void Win32FrameHost::CloseFrameWindow(CFrameWnd& frame)
{
    auto it = windows_.find(&frame);
    // When the close box started this, FrameProc hides the window and posts the quit message
    // itself.
    if (it == windows_.end() || it->second->closing)
        return;
    // Exit: the frame has agreed to close; the window goes when the frame does.
    it->second->closing = true;
    ShowWindow(it->second->hwnd, SW_HIDE);
    PostQuitMessage(0);
}

void Win32FrameHost::DestroyFrameWindow(CFrameWnd& frame)
{
    auto it = windows_.find(&frame);
    if (it == windows_.end())
        return;
    Window& w = *it->second;
    // The order matters: the view must stop calling into this Window before it is freed, and
    // clearing the user data gives messages sent during DestroyWindow the default handling.
    if (CView* v = frame.GetActiveView())
        v->SetInvalidateHandler(nullptr);
    w.FreePaintBitmap();
    SetWindowLongPtrW(w.hwnd, GWLP_USERDATA, 0);
    DestroyWindow(w.hwnd);  // children and menu go with it
    if (w.accelerators)
        DestroyAcceleratorTable(w.accelerators);
    // DestroyWindow frees neither the image list nor the icons. The toolbar and the frame window
    // were using them, so they go after the windows.
    if (w.images)
        ImageList_Destroy(w.images);
    if (w.bigIcon)
        DestroyIcon(w.bigIcon);
    if (w.smallIcon)
        DestroyIcon(w.smallIcon);
    windows_.erase(it);
}

void* Win32FrameHost::WindowOf(const CFrameWnd& frame) const
{
    auto it = windows_.find(&frame);
    return it == windows_.end() ? nullptr : it->second->hwnd;
}

void* Win32FrameHost::ViewWindowOf(const CFrameWnd& frame) const
{
    auto it = windows_.find(&frame);
    return it == windows_.end() ? nullptr : it->second->view;
}

void* Win32FrameHost::ToolBarOf(const CFrameWnd& frame) const
{
    auto it = windows_.find(&frame);
    return it == windows_.end() ? nullptr : it->second->toolBar;
}

void* Win32FrameHost::StatusBarOf(const CFrameWnd& frame) const
{
    auto it = windows_.find(&frame);
    return it == windows_.end() ? nullptr : it->second->statusBar;
}

std::string Win32FrameHost::PaneShown(const CFrameWnd& frame, int index) const
{
    HWND bar = static_cast<HWND>(StatusBarOf(frame));
    if (!bar)
        return "";
    const LRESULT info = SendMessageW(bar, SB_GETTEXTLENGTHW, static_cast<WPARAM>(index), 0);
    // The length in the low word leaves out the closing zero, but SB_GETTEXTW writes one: a text
    // of 5 characters needs a buffer of 6. The resize then drops it.
    std::wstring text(LOWORD(info) + 1u, L'\0');
    SendMessageW(bar, SB_GETTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(LOWORD(info));
    return Narrow(text);
}

int Win32FrameHost::RunMessageLoop()
{
    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; > 0 ends the loop on both.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        bool taken = false;
        for (auto& [frame, w] : windows_) {
            (void)frame;
            if (w->accelerators && !w->closing && TranslateAcceleratorW(w->hwnd, w->accelerators, &msg)) {
                taken = true;
                break;
            }
        }
        // TranslateAcceleratorW has already sent the command to the frame; dispatching the key as
        // well would act on it twice.
        if (taken)
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        // A lock may have been switched by this key, so the indicators of each window are compared
        // with the keyboard's state after the dispatch.
        if (msg.message == WM_KEYUP || msg.message == WM_KEYDOWN)
            for (auto& [frame, w] : windows_) {
                (void)frame;
                w->SyncLockIndicators();
            }
    }
    return msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}
