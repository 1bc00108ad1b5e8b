/*
 * Runs the Windows program from a script for testing, and can paint the view into a bitmap file
 * without one. TakeOptions() picks out the driver's own options, Prepare() loads the script and
 * starts a timer, Tick() then runs the steps from inside the message loop, and Finish() turns the
 * outcome into the exit code. Steps post messages to the real windows, check texts or save
 * captures. All state sits in one file-level object, because the timer callback carries no pointer
 * of its own.
 */
#include "app/win32/TestDriver.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "display/Qvo1View.h"
#include "framework/win32/GdiPicture.h"
#include "framework/win32/Win32FrameWindow.h"
#include "framework/win32/Win32Text.h"
#include "framework/win32/Win32UiHost.h"
#include "framework/win32/WindowsApi.h"
#include "job/ImageBlock.h"
#include "job/Qvo1Doc.h"

namespace {

// The two hosts are borrowed from the constructor's caller and must outlive the last tick. next
// counts the steps already started, and failures decides the exit code at the end.
struct DriverState {
    Win32FrameHost* frames = nullptr;
    Win32UiHost* dialogs = nullptr;
    CWinApp* app = nullptr;
    std::string paintPath;
    std::string scriptPath;
    std::string outDir = ".";
    std::vector<std::string> steps;
    std::size_t next = 0;
    DWORD waitUntil = 0;
    DWORD started = 0;
    int failures = 0;
    bool busy = false;
    bool done = false;
};

DriverState g;
constexpr DWORD kTimeLimitMs = 90000;

// Only counts the failure: the script goes on with the next step, so one run can report several.
void Fail(const std::string& step, const std::string& why)
{
    std::fprintf(stderr, "qvo1-test: step '%s': %s\n", step.c_str(), why.c_str());
    ++g.failures;
}

HWND MainWindow()
{
    return g.app && g.app->m_pMainWnd ? static_cast<HWND>(g.frames->WindowOf(*g.app->m_pMainWnd)) : nullptr;
}

CFrameWnd* MainFrame()
{
    return g.app ? g.app->m_pMainWnd : nullptr;
}

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM list)
{
    // A modal dialog disables its owner, so skipping disabled windows leaves the one that takes
    // input.
    if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) && hwnd != MainWindow())
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    // TRUE keeps the enumeration going.
    return TRUE;
}

// The window the operator works in now other than the main window: the
// modal dialog or box on top (null when there is none).
HWND TopWindow()
{
    // This is null when another program is in front; the thread's windows are then searched
    // instead.
    HWND active = GetActiveWindow();
    if (active && active != MainWindow() && IsWindowVisible(active))
        return active;
    std::vector<HWND> found;
    EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&found));
    return found.empty() ? nullptr : found.front();
}

std::string WindowText(HWND hwnd)
{
    // Longer titles are cut to 1023 characters, which also limits what expect-title can compare.
    wchar_t text[1024] = {};
    GetWindowTextW(hwnd, text, 1024);
    return Narrow(text);
}

// Unix paths (from the test's command line) as wine sees them.
std::string WindowsPath(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return path;
    // "/tmp/a.dxf" becomes "Z:\tmp\a.dxf"; a path without a leading slash passes through
    // unchanged.
    std::string out = "Z:" + path;
    for (char& c : out)
        if (c == '/')
            c = '\\';
    return out;
}

bool Capture(HWND hwnd, const std::string& name)
{
    const RgbPicture picture = CaptureWindow(hwnd);
    if (picture.pixels.empty())
        return false;
    return WriteBmpFile(g.outDir + "/" + name + ".bmp", picture);
}

// The view pixel nearest the middle of those that mean block `index`.
bool BlockPixel(int index, POINT& at)
{
    if (!MainFrame())
        return false;
    CView* view = MainFrame()->GetActiveView();
    auto* qvo = dynamic_cast<CQvo1View*>(view);
    CQvo1Doc* doc = qvo ? qvo->GetDocument() : nullptr;
    if (!doc)
        return false;
    // The index counts from 0 in list order, not along the exposure path.
    ImageBlock* block = doc->layout.first_block;
    for (int i = 0; i < index && block; ++i)
        block = block->list_next;
    if (!block)
        return false;
    RECT client{};
    GetClientRect(static_cast<HWND>(g.frames->ViewWindowOf(*g.app->m_pMainWnd)), &client);
    // Sums over every view pixel that hits the block, for the mean position. Hits at x = 10, 11
    // and 13 give 34 / 3 = 11.
    long long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            if (qvo->BlockAt(CPoint{x, y}) == block) {
                sx += x;
                sy += y;
                ++n;
            }
    if (n == 0)
        return false;
    at.x = static_cast<LONG>(sx / n);
    at.y = static_cast<LONG>(sy / n);
    // The mean may miss the block when its shape is hollow or another block covers its middle, so
    // the pixel is tested again before it is used.
    return qvo->BlockAt(CPoint{at.x, at.y}) == block;
}

// A step is a verb and its arguments. Most actions are posted, not sent: a command that opens a
// modal dialog would otherwise hold this call until the dialog closed, and no later step could
// work in it. Posted messages are handled only after Tick() returns, so a script needs a wait
// before a step that relies on their effect.
void RunStep(const std::string& line)
{
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    std::string rest;
    // Kept whole, inner spaces included, for the verbs that take a title, a status text or a path.
    std::getline(in >> std::ws, rest);
    std::istringstream args(rest);
    HWND main = MainWindow();
    if (verb == "wait") {
        int ms = 0;
        args >> ms;
        // The loop in Tick() stops on this time and lets the message loop run; "wait 0" does not
        // pause.
        g.waitUntil = GetTickCount() + static_cast<DWORD>(ms);
    } else if (verb == "command") {
        unsigned id = 0;
        args >> id;
        PostMessageW(main, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    } else if (verb == "click" || verb == "type") {
        int id = 0;
        args >> id;
        HWND top = TopWindow();
        HWND control = top ? GetDlgItem(top, id) : nullptr;
        if (!control)
            return Fail(line, "no control " + std::to_string(id) + " in the window on top");
        if (verb == "click") {
            PostMessageW(control, BM_CLICK, 0, 0);
        } else {
            // Replaces the control's whole text. "type 12" with nothing after the number clears
            // control 12.
            std::string text;
            std::getline(args >> std::ws, text);
            SetWindowTextW(control, Widen(text).c_str());
        }
    } else if (verb == "click-block") {
        int index = 0;
        std::string keys;
        // The keys are read as one word, so both modifiers need a form such as "shift+ctrl".
        args >> index >> keys;
        POINT at{};
        if (!BlockPixel(index, at))
            return Fail(line, "block not on the view");
        WPARAM flags = MK_LBUTTON;
        if (keys.find("shift") != std::string::npos)
            flags |= MK_SHIFT;
        if (keys.find("ctrl") != std::string::npos)
            flags |= MK_CONTROL;
        HWND view = static_cast<HWND>(g.frames->ViewWindowOf(*MainFrame()));
        PostMessageW(view, WM_LBUTTONDOWN, flags, MAKELPARAM(at.x, at.y));
        // The button is already up in this message, so its flag is dropped while Shift and Ctrl
        // stay.
        PostMessageW(view, WM_LBUTTONUP, flags & ~static_cast<WPARAM>(MK_LBUTTON), MAKELPARAM(at.x, at.y));
    } else if (verb == "file-name") {
        HWND top = TopWindow();
        if (!top)
            return Fail(line, "no file dialog");
        const std::wstring path = Widen(WindowsPath(rest));
        // The name box of the explorer-style dialog, or of the older one.
        HWND box = GetDlgItem(top, 0x47c);
        if (!box)
            box = GetDlgItem(top, 0x480);
        if (!box)
            return Fail(line, "no file name box in '" + WindowText(top) + "'");
        SetWindowTextW(box, path.c_str());
        // Presses OK as a posted click, since accepting the name may open a further box.
        PostMessageW(top, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(top, IDOK)));
    } else if (verb == "capture-main") {
        if (!Capture(main, rest))
            Fail(line, "cannot capture the main window");
    } else if (verb == "capture-dialog") {
        std::string name;
        int templateId = 0;
        args >> name >> templateId;
        const auto& open = g.dialogs->OpenDialogs();
        // The last entry is the innermost dialog; checking its template number keeps a capture
        // from showing the wrong one.
        if (open.empty() || open.back().templateId != templateId)
            return Fail(line, "dialog " + std::to_string(templateId) + " is not on top");
        if (!Capture(static_cast<HWND>(open.back().hwnd), name))
            Fail(line, "cannot capture");
    } else if (verb == "capture-window") {
        HWND top = TopWindow();
        if (!top)
            return Fail(line, "no window on top");
        if (!Capture(top, rest))
            Fail(line, "cannot capture");
    } else if (verb == "expect-title") {
        if (WindowText(main) != rest)
            Fail(line, "the title is '" + WindowText(main) + "'");
    } else if (verb == "expect-status") {
        if (!MainFrame())
            return Fail(line, "no main window");
        const std::string shown = g.frames->PaneShown(*MainFrame(), 0);
        if (shown != rest)
            Fail(line, "the status bar shows '" + shown + "'");
    } else if (verb == "menu-select") {
        // As the menu tells its window while the operator moves over an item.
        unsigned id = 0;
        args >> id;
        // Sent, not posted, so the status text is in place when an expect-status step follows
        // directly.
        SendMessageW(main, WM_MENUSELECT, MAKEWPARAM(id, MF_STRING), reinterpret_cast<LPARAM>(GetMenu(main)));
    } else if (verb == "menu-close") {
        // Flags of 0xFFFF with a null menu are how Windows reports that a menu was closed.
        SendMessageW(main, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    } else if (verb == "close") {
        PostMessageW(main, WM_CLOSE, 0, 0);
    } else {
        Fail(line, "unknown step");
    }
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
{
    // The time limit holds also after the last step: a window left open
    // (a question at the close) must not keep the run alive.
    if (GetTickCount() - g.started > kTimeLimitMs) {
        std::fprintf(stderr, "qvo1-test: the script did not finish within %lu ms (at step %zu)\n",
                     static_cast<unsigned long>(kTimeLimitMs), g.next + 1);
        std::fflush(stderr);
        ExitProcess(4);
    }
    // A step may run a nested message loop, which can deliver this timer again; busy keeps a
    // second step from starting inside the first.
    if (g.busy || g.done)
        return;
    g.busy = true;
    // The signed difference survives the wrap of the tick counter: at 0xFFFFFFF0 with waitUntil
    // 0x10 it is -32, so the wait goes on.
    while (!g.done && static_cast<LONG>(GetTickCount() - g.waitUntil) >= 0) {
        if (g.next >= g.steps.size()) {
            // Set in the same tick as the last step unless that step waits. A script ending in
            // "close" is therefore done before the window handles the message, while a wait after
            // it may be cut short by the program's end.
            g.done = true;
            break;
        }
        RunStep(g.steps[g.next++]);
    }
    g.busy = false;
}

}  // namespace

// Fills the shared state, so only one driver can be in use at a time; Prepare() and the ticks rely
// on these pointers.
TestDriver::TestDriver(Win32FrameHost& frames, Win32UiHost& dialogs)
{
    g.frames = &frames;
    g.dialogs = &dialogs;
}

std::vector<std::string> TestDriver::TakeOptions(std::vector<std::string> args)
{
    std::vector<std::string> rest;
    for (const std::string& a : args) {
        // rfind with position 0 matches only at the start of the argument, and the substr lengths
        // equal the prefix lengths. A repeated option replaces the earlier value.
        if (a.rfind("--paint=", 0) == 0)
            g.paintPath = a.substr(8);
        else if (a.rfind("--script=", 0) == 0)
            g.scriptPath = a.substr(9);
        else if (a.rfind("--out=", 0) == 0)
            g.outDir = a.substr(6);
        else
            rest.push_back(a);
    }
    return rest;
}

// Must come before Start(), which finds the view through g.app. Without a script it starts no
// timer and succeeds.
bool TestDriver::Prepare(CWinApp& app)
{
    g.app = &app;
    if (g.scriptPath.empty())
        return true;
    std::ifstream script(g.scriptPath);
    if (!script) {
        std::fprintf(stderr, "qvo1-test: cannot read the script '%s'\n", g.scriptPath.c_str());
        return false;
    }
    for (std::string line; std::getline(script, line);) {
        // Takes off the carriage return of a Windows line end and trailing spaces, so an expected
        // text cannot end in a space.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line[0] != '#')
            g.steps.push_back(line);
    }
    // The 90-second limit counts from here, start-up included.
    g.started = GetTickCount();
    g.waitUntil = g.started;
    // The timer has no window, so ticks arrive only while some message loop runs; a modal dialog's
    // own loop serves as well.
    SetTimer(nullptr, 0, 100, Tick);
    return true;
}

// Returns -1 when no picture was asked for, 0 when it was written and 2 on failure. The view draws
// into an off-screen picture of 640 by 480, whatever the window's size.
int TestDriver::Start()
{
    if (g.paintPath.empty())
        return -1;
    CView* view = MainFrame() ? MainFrame()->GetActiveView() : nullptr;
    if (!view)
        return 2;
    GdiPicture picture(640, 480);
    picture.Paint([view](CDC& dc) { view->OnDraw(&dc); });
    return WriteBmpFile(g.paintPath, picture.Pixels()) ? 0 : 2;
}

// Passes the program's own code through when there was no script or it passed. An unfinished
// script or a failed step gives 3 in place of that code.
int TestDriver::Finish(int code)
{
    if (g.scriptPath.empty())
        return code;
    if (!g.done) {
        std::fprintf(stderr, "qvo1-test: the program ended at step %zu of %zu\n", g.next, g.steps.size());
        return 3;
    }
    return g.failures > 0 ? 3 : code;
}
