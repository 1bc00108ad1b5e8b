#include "dxf/ErrorLog.h"

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Every report of this system fits; a longer one is cut, never overflowed.
constexpr std::size_t kComposeSize = 500;

struct LogState {
    std::FILE* file = nullptr;
    std::string path;  // set by SetErrorLogPath; empty means the default
    ErrorBoxHandler box = nullptr;
    bool echo = false;
    const std::int64_t* sourceLine = nullptr;

    ~LogState()
    {
        // Program exit closes the log.
        if (file != nullptr)
            std::fclose(file);
    }
};

LogState& State()
{
    static LogState state;
    return state;
}

#ifndef _WIN32
// Creates every missing folder of path's parent; errors surface at fopen.
void MakeParentFolders(const std::string& path)
{
    std::string folder;
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        folder.assign(path, 0, at);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return;
    }
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return home;
    const passwd* pw = ::getpwuid(::getuid());
    if (pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return {};
}
#endif

std::string DefaultPath()
{
#ifdef _WIN32
    return "c:\\error.txt";
#else
    // Linux has no drive letters: the XDG state folder holds the log.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return std::string(state) + "/qvo1/error.txt";
    const std::string home = HomeFolder();
    if (home.empty())
        return {};
    return home + "/.local/state/qvo1/error.txt";
#endif
}

const char* EnvPath()
{
    const char* env = std::getenv("QVO1_ERROR_LOG");
    return env != nullptr && env[0] != '\0' ? env : nullptr;
}

bool OpenLog(LogState& s)
{
    const std::string path = ErrorLogPath();
    if (path.empty())
        return false;
#ifndef _WIN32
    // Only the default folder is ours to create; a chosen path must exist.
    if (s.path.empty() && EnvPath() == nullptr)
        MakeParentFolders(path);
#endif
    s.file = std::fopen(path.c_str(), "w");
    return s.file != nullptr;
}

}  // namespace

void LogProblem(const char* sourceFile, int sourceLine, int level, const char* format, ...)
{
    LogState& s = State();
    if (s.file == nullptr && !OpenLog(s)) {
        std::fputs("Can't open error.txt\n", stdout);
        std::fflush(stdout);
        return;
    }

    char line[kComposeSize];
    int used = std::snprintf(line, sizeof line, "%s in %s line %d: ", level == 0 ? "WARNING" : "ERROR",
                             sourceFile, sourceLine);
    if (used < 0)
        used = 0;
    // Room is kept for the "\n", so a cut report still ends its line.
    const std::size_t limit = sizeof line - 1;
    std::size_t length = static_cast<std::size_t>(used) < limit ? static_cast<std::size_t>(used) : limit - 1;
    if (length < limit - 1) {
        va_list args;
        va_start(args, format);
        const int wrote = std::vsnprintf(line + length, limit - length, format, args);
        va_end(args);
        if (wrote > 0)
            length += static_cast<std::size_t>(wrote) < limit - length ? static_cast<std::size_t>(wrote)
                                                                        : limit - length - 1;
    }
    line[length] = '\n';
    line[length + 1] = '\0';

    // The text goes out as it stands: it may carry '%' echoed from a drawing.
    std::fputs(line, s.file);
    std::fflush(s.file);
    if (s.echo) {
        std::fputs(line, stderr);
        std::fflush(stderr);
    }

    if (level != 0 && s.box != nullptr) {
        char body[kComposeSize + 48];
        std::snprintf(body, sizeof body, "%sSource line = %" PRId64 "\n", line, CurrentSourceLine());
        s.box("ERROR", body, "Great", "Tragic");
    }
}

void SetErrorBoxHandler(ErrorBoxHandler handler)
{
    State().box = handler;
}

void SetErrorLogPath(const std::string& path)
{
    LogState& s = State();
    // A new destination takes effect at the next report.
    if (path != s.path)
        CloseErrorLog();
    s.path = path;
}

std::string ErrorLogPath()
{
    const LogState& s = State();
    if (!s.path.empty())
        return s.path;
    if (const char* env = EnvPath())
        return env;
    return DefaultPath();
}

void SetErrorEcho(bool echo)
{
    State().echo = echo;
}

void SetSourceLineCounter(const std::int64_t* counter)
{
    State().sourceLine = counter;
}

std::int64_t CurrentSourceLine()
{
    const std::int64_t* counter = State().sourceLine;
    return counter != nullptr ? *counter : 0;
}

void CloseErrorLog()
{
    LogState& s = State();
    if (s.file != nullptr) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}
