// The desktop program on Windows: the application object, then the window
// system's message loop.
#include <string>
#include <vector>

#include "app/CommandLineText.h"
#include "app/qvo1.h"
#include "framework/win32/Win32FrameWindow.h"
#include "framework/win32/Win32ProfileStore.h"
#include "framework/win32/Win32Text.h"
#include "framework/win32/Win32UiHost.h"
#ifdef QVO1_TEST_DRIVER
#include "app/win32/TestDriver.h"
#endif
#include "framework/win32/WindowsApi.h"

// The one application object, built before start-up.
CQvo1App theApp;

namespace {
std::vector<std::string> Arguments()
{
    std::vector<std::string> args;
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv)
        return args;
    for (int i = 1; i < count; ++i)
        args.push_back(Narrow(argv[i]));
    LocalFree(argv);
    return args;
}

// --help and --version: on the standard output when there is one (a console
// that started the program, a pipe, a file), else in a box.
int ShowInfo(const std::string& text)
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const DWORD type = out && out != INVALID_HANDLE_VALUE ? GetFileType(out) : FILE_TYPE_UNKNOWN;
    if (type == FILE_TYPE_UNKNOWN && AttachConsole(ATTACH_PARENT_PROCESS))
        out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) {
        DWORD written = 0;
        const BOOL ok = WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return ok && written == text.size() ? 0 : 1;
    }
    MessageBoxW(nullptr, Widen(text).c_str(), L"qvo1", MB_OK | MB_ICONINFORMATION);
    return 0;
}
}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    std::vector<std::string> args = Arguments();
    // Answered before any window exists.
    if (const std::string info = InfoOptionText(args); !info.empty())
        return ShowInfo(info);

    Win32UiHost uiHost;
    Win32FrameHost frameHost;
    Win32ProfileStore profileStore;
    theApp.SetProfileStore(&profileStore);

#ifdef QVO1_TEST_DRIVER
    TestDriver driver(frameHost, uiHost);
    args = driver.TakeOptions(std::move(args));
    if (!driver.Prepare(theApp))
        return 2;
#endif
    theApp.SetCommandLine(std::move(args));

    if (!theApp.InitInstance()) {
        theApp.ExitInstance();
        theApp.SetProfileStore(nullptr);
        return 1;
    }
    if (theApp.m_pMainWnd)
        uiHost.SetMainWindow(frameHost.WindowOf(*theApp.m_pMainWnd));
#ifdef QVO1_TEST_DRIVER
    int code = driver.Start();
    if (code < 0)
        code = frameHost.RunMessageLoop();
    code = driver.Finish(code);
#else
    const int code = frameHost.RunMessageLoop();
#endif
    // Document, frame and view go while their windows can still be destroyed.
    theApp.ExitInstance();
    theApp.SetProfileStore(nullptr);
    return code;
}
