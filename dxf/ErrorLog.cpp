#include "dxf/ErrorLog.h"

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/Files.h"
#include "platform/LogPlace.h"
#include "platform/Process.h"

namespace {

// Every report of this system fits; a longer one is cut, never overflowed.
constexpr std::size_t kComposeSize = 500;

struct LogState {
    std::FILE* file = nullptr;
    std::string path;      // set by SetErrorLogPath; empty means the default
    std::string openPath;  // where the open file is
    ErrorBoxHandler box = nullptr;
    bool echo = false;
    ErrorEchoHandler echoHandler = nullptr;
    LogOpenFailureHandler openFailure = nullptr;
    LogOpenFailureHandler writeFailure = nullptr;
    bool writeFailed = false;              // of the open file, named once
    std::vector<std::string> failedPaths;  // named once each
    std::string heading;
    bool holding = false;
    std::vector<HeldReport> held;
    ReportTally tally;
    bool marked = false;
    std::string firstSinceMark;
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

// UTF-8 on every system, as every path here.
std::optional<std::string> EnvPath()
{
    std::optional<std::string> env = EnvironmentText("QVO1_ERROR_LOG");
    return env && !env->empty() ? env : std::nullopt;
}

bool Chosen(const LogState& s)
{
    return !s.path.empty() || EnvPath().has_value();
}

// Lines end in "\n" alone on every system (binary mode), so logs of the
// same drawing compare equal wherever they were written.
bool OpenLog(LogState& s, int& error)
{
    error = ENOENT;
    std::vector<std::string> paths;
    if (Chosen(s))
        paths.push_back(ErrorLogPath());
    else
        paths = DefaultErrorLogPaths();
    for (const std::string& path : paths) {
        // Only the default folders are ours to create; a chosen path must exist.
        if (!Chosen(s))
            MakeParentFolders(path);
        s.file = OpenFile(path, "wb");
        if (s.file != nullptr) {
            s.openPath = path;
            s.writeFailed = false;
            return true;
        }
        error = errno;
    }
    return false;
}

// Names the log that cannot be opened, once for each path.
void NameFailedLog(LogState& s, int error)
{
    const std::string path = ErrorLogPath();
    for (const std::string& named : s.failedPaths) {
        if (named == path)
            return;
    }
    s.failedPaths.push_back(path);
    s.openFailure(path.c_str(), error);
}

// One composed report on its way out: the log line, the echo, the box.
void Deliver(LogState& s, int level, const std::string& message, const std::string& logLine, std::int64_t sourceLine)
{
    if (level == 0)
        ++s.tally.warnings;
    else
        ++s.tally.errors;
    if (s.tally.warnings + s.tally.errors == 1)
        s.tally.first = message;
    if (s.marked) {
        s.firstSinceMark = message;
        s.marked = false;
    }

    int error = 0;
    const bool logged = s.file != nullptr || OpenLog(s, error);
    if (!logged) {
        if (s.openFailure == nullptr) {
            std::fputs("Can't open error.txt\n", stdout);
            std::fflush(stdout);
            return;
        }
        NameFailedLog(s, error);
    } else {
        if (!s.heading.empty()) {
            std::fputs(s.heading.c_str(), s.file);
            std::fputc('\n', s.file);
            s.heading.clear();
        }
        // The text goes out as it stands: it may carry '%' echoed from a drawing.
        std::fputs(logLine.c_str(), s.file);
        errno = 0;
        if ((std::fflush(s.file) != 0 || std::ferror(s.file)) && !s.writeFailed) {
            s.writeFailed = true;
            if (s.writeFailure != nullptr)
                s.writeFailure(s.openPath.c_str(), errno != 0 ? errno : EIO);
        }
    }
    if (s.echoHandler != nullptr) {
        s.echoHandler(level, message.c_str(), sourceLine);
    } else if (s.echo) {
        std::fputs(logLine.c_str(), stderr);
        std::fflush(stderr);
    }

    // No box without a log line, as when the log cannot be opened at all.
    if (logged && level != 0 && s.box != nullptr) {
        char body[kComposeSize + 48];
        std::snprintf(body, sizeof body, "%sSource line = %" PRId64 "\n", logLine.c_str(), sourceLine);
        s.box("ERROR", body, "Great", "Tragic");
    }
}

}  // namespace

namespace {
thread_local int* t_reportCounter = nullptr;
}  // namespace

void CountReportsOnThisThread(int* counter)
{
    t_reportCounter = counter;
}

void LogProblem(const char* sourceFile, int sourceLine, int level, const char* format, ...)
{
    if (t_reportCounter != nullptr) {
        ++*t_reportCounter;
        return;
    }
    LogState& s = State();

    char line[kComposeSize];
    int used = std::snprintf(line, sizeof line, "%s in %s line %d: ", level == 0 ? "WARNING" : "ERROR", sourceFile,
                             sourceLine);
    if (used < 0)
        used = 0;
    // Room is kept for the "\n", so a cut report still ends its line.
    const std::size_t limit = sizeof line - 1;
    std::size_t length = static_cast<std::size_t>(used) < limit ? static_cast<std::size_t>(used) : limit - 1;
    const std::size_t prefix = length;
    if (length < limit - 1) {
        va_list args;
        va_start(args, format);
        const int wrote = std::vsnprintf(line + length, limit - length, format, args);
        va_end(args);
        if (wrote > 0)
            length +=
                static_cast<std::size_t>(wrote) < limit - length ? static_cast<std::size_t>(wrote) : limit - length - 1;
    }
    line[length] = '\n';
    line[length + 1] = '\0';

    HeldReport report;
    report.level = level;
    report.message.assign(line + prefix, length - prefix);
    report.logLine.assign(line, length + 1);
    report.sourceLine = CurrentSourceLine();
    if (s.holding) {
        s.held.push_back(std::move(report));
        return;
    }
    Deliver(s, report.level, report.message, report.logLine, report.sourceLine);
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
    if (const std::optional<std::string> env = EnvPath())
        return *env;
    if (s.file != nullptr)
        return s.openPath;
    // The place a report would open: the first default that can be written.
    const std::vector<std::string> paths = DefaultErrorLogPaths();
    for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
        if (CanWriteFile(paths[i]))
            return paths[i];
    }
    return paths.empty() ? std::string() : paths.back();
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

void SetErrorEchoHandler(ErrorEchoHandler handler)
{
    State().echoHandler = handler;
}

void SetLogOpenFailureHandler(LogOpenFailureHandler handler)
{
    State().openFailure = handler;
}

void SetLogWriteFailureHandler(LogOpenFailureHandler handler)
{
    State().writeFailure = handler;
}

void SetReportHeading(const std::string& line)
{
    State().heading = line;
}

void HoldReports()
{
    LogState& s = State();
    s.holding = true;
    s.held.clear();
}

const std::vector<HeldReport>& HeldReports()
{
    return State().held;
}

void SetHeldReportLine(std::size_t index, std::int64_t sourceLine)
{
    LogState& s = State();
    if (index < s.held.size())
        s.held[index].sourceLine = sourceLine;
}

void ReleaseHeldReports()
{
    LogState& s = State();
    s.holding = false;
    std::vector<HeldReport> held;
    held.swap(s.held);
    for (const HeldReport& r : held)
        Deliver(s, r.level, r.message, r.logLine, r.sourceLine);
}

void DiscardHeldReports()
{
    LogState& s = State();
    s.holding = false;
    s.held.clear();
}

ReportTally CurrentReportTally()
{
    return State().tally;
}

void ResetReportTally()
{
    State().tally = ReportTally{};
}

void MarkReports()
{
    LogState& s = State();
    s.marked = true;
    s.firstSinceMark.clear();
}

std::string FirstReportSinceMark()
{
    return State().firstSinceMark;
}

void CloseErrorLog()
{
    LogState& s = State();
    if (s.file != nullptr) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}
