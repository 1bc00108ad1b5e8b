#include "platform/Process.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <csignal>
#include <cstdlib>

#include "platform/Utf16.h"

namespace {

// The console's output code page before PrepareConsoleOutput; 0 when it
// switched none.
UINT g_consoleCodePage = 0;

void RestoreConsole()
{
    if (g_consoleCodePage != 0)
        SetConsoleOutputCP(g_consoleCodePage);
}

bool IsConsole(DWORD which)
{
    DWORD mode;
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

void IgnoreFileSizeSignal()
{}

void ReturnLargeAllocations()
{}

void GuardStandardStreams()
{
    // A missing standard handle is no number a file could take.
}

void HoldInterrupts(HeldInterrupts&)
{}

void ResumeInterrupts(const HeldInterrupts&)
{}

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(TextOfWide(std::wstring(wide[i])));
    LocalFree(wide);
    return arguments;
}

std::optional<std::string> EnvironmentText(const char* name)
{
    const wchar_t* value = _wgetenv(WideOf(name).c_str());
    if (value == nullptr)
        return std::nullopt;
    return TextOfWide(std::wstring(value));
}

void PrepareConsoleOutput()
{
    // The messages are UTF-8; a console shows them in its own code page (the
    // OEM one, 850 or 437) unless told otherwise. Redirected output is left
    // alone: a file or a pipe gets the UTF-8 bytes, as on Linux.
    if (!IsConsole(STD_OUTPUT_HANDLE) && !IsConsole(STD_ERROR_HANDLE))
        return;
    const UINT before = GetConsoleOutputCP();
    if (before == CP_UTF8 || SetConsoleOutputCP(CP_UTF8) == 0)
        return;
    g_consoleCodePage = before;
    std::atexit(RestoreConsole);
}

void OnInterrupts(void (*handler)(int))
{
    // Console interrupts arrive on a thread of their own: no mask to set.
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
}

void OnEndingSignals(void (*)(int))
{
    // No hangup and no broken-pipe signal on Windows.
}

void RemoveFileInHandler(const char* path)
{
    // No allocation: the wide name is made in place.
    wchar_t wide[32768];
    const int length = MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, static_cast<int>(sizeof wide / sizeof wide[0]));
    if (length > 0)
        DeleteFileW(wide);
}

void ExitInHandler(int status)
{
    RestoreConsole();
    _exit(status);
}

void EndInHandler(int signal)
{
    ExitInHandler(128 + signal);
}
