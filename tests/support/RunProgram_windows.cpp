// The converter as a child process on Windows: CreateProcess with the
// standard streams in files. No size limits or other users here: the tests
// that need them skip before.
#include "tests/support/Portable.h"
#include "tests/support/RunProgram.h"

#include <windows.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// One argument as the C runtime's command-line parser reads it back.
std::string Quoted(const std::string& arg)
{
    // An empty argument needs its quotes, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string out = "\"";
    std::size_t slashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        // Backslashes are special only before a quote, so they are held back until the next
        // character is known. Before a quote they are doubled and one more escapes it: one
        // backslash and a quote become three backslashes and a quote. Before other characters they
        // stay as they were.
        out.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
        slashes = 0;
        out += c;
    }
    out.append(2 * slashes, '\\');
    return out + "\"";
}

HANDLE Inheritable(const std::string& path, bool write)
{
    // TRUE makes the handle inheritable, without which the child could not use it as a standard
    // stream.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileA(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ProgramRun RunDxf2Qvo(const std::vector<std::string>& args, const ProgramSetup& setup)
{
    ProgramRun run;
    // Refused before anything is started: status stays -1 and err carries the reason.
    if (setup.asNobody || setup.maxFileBytes >= 0) {
        run.err = "RunDxf2Qvo: no other user or file-size limit on Windows";
        return run;
    }
    // Lives until the function returns, so the output files are read before its destructor removes
    // them.
    TempFolder capture;
    const std::string outPath = capture / "stdout";
    const std::string errPath = capture / "stderr";
    const HANDLE in = Inheritable(setup.stdinFile.empty() ? "NUL" : setup.stdinFile, false);
    const HANDLE out = Inheritable(outPath, true);
    const HANDLE err = Inheritable(errPath, true);

    std::string commandLine = Quoted(Dxf2QvoPath());
    for (const std::string& a : args)
        commandLine += " " + Quoted(a);

    // The child inherits the environment: set the additions for the start
    // only, then put the old values back.
    std::vector<std::pair<std::string, std::string>> saved;
    std::vector<bool> had;
    for (const std::string& e : setup.environment) {
        // Splits at the first '=', so "A=b=c" sets A to "b=c". Each entry must contain one, since
        // substr below throws when the name is the whole entry.
        const std::string name = e.substr(0, e.find('='));
        const char* old = std::getenv(name.c_str());
        // The old value is copied before SetEnvironment can make the pointer from getenv stale.
        saved.emplace_back(name, old != nullptr ? old : "");
        had.push_back(old != nullptr);
        SetEnvironment(name, e.substr(name.size() + 1).c_str());
    }

    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in;
    start.hStdOutput = out;
    start.hStdError = err;
    PROCESS_INFORMATION child{};
    // CreateProcessA takes a pointer to non-const characters, hence the copy with its own null.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    // CreateProcessA runs only when all three files opened. With no application name given, it
    // takes the program from the first, quoted part of the command line.
    const bool started =
        in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
        CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       setup.workingDir.empty() ? nullptr : setup.workingDir.c_str(), &start, &child) != 0;
    // The child has its own copy of the environment by now, so the test's is restored before the
    // wait, and also when the start failed.
    for (std::size_t i = 0; i < saved.size(); ++i)
        SetEnvironment(saved[i].first, had[i] ? saved[i].second.c_str() : nullptr);
    // These handles do not share deletion, so one left open would keep the capture folder from
    // being removed.
    for (HANDLE h : {in, out, err}) {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    if (started) {
        WaitForSingleObject(child.hProcess, INFINITE);
        DWORD code = 0;
        // A child that never started skips this and keeps status -1.
        if (GetExitCodeProcess(child.hProcess, &code) != 0)
            run.status = static_cast<int>(code);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }
    // Read only after the child has ended, when its output is complete.
    run.out = ReadWhole(outPath);
    run.err = ReadWhole(errPath);
    return run;
}
