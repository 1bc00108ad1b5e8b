#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The one sink for every problem the system reports. Level 0 is a warning
// (a log line only); any other level is an error (log line plus the box).
void LogProblem(const char* sourceFile, int sourceLine, int level, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Reports carry the file name without folders so the log does not depend on
// where the program was built.
#define LOG_PROBLEM(level, ...) LogProblem(__FILE_NAME__, __LINE__, (level), __VA_ARGS__)

// The box an error report shows: caption, body, first and second button labels.
// Without a handler (no window exists) no box is shown.
using ErrorBoxHandler = void (*)(const char* caption, const char* body, const char* button1, const char* button2);
void SetErrorBoxHandler(ErrorBoxHandler handler);

// Where the log goes; an empty path restores the platform default.
void SetErrorLogPath(const std::string& path);
// The path a report would open now (or has opened): the one set, else
// $QVO1_ERROR_LOG, else the platform default (platform/LogPlace.h: on Windows
// "c:\error.txt" when it can be written, else %LOCALAPPDATA%\qvo1\error.txt;
// on Linux $XDG_STATE_HOME/qvo1/error.txt).
std::string ErrorLogPath();
// Also print every logged line on standard error (the batch converter does).
void SetErrorEcho(bool echo);

// The drawing-file line count shown in the box ("Source line = %d"); the
// token reader publishes its counter here.
void SetSourceLineCounter(const std::int64_t* counter);
std::int64_t CurrentSourceLine();

// The converter's own form of the echo: each report as its message (no
// origin) with the drawing line it was made at. Set, it replaces the echo of
// the log line; null restores it.
using ErrorEchoHandler = void (*)(int level, const char* message, std::int64_t sourceLine);
void SetErrorEchoHandler(ErrorEchoHandler handler);

// Called when the log file cannot be opened, once per path, with the reason
// (an errno value). Without one, "Can't open error.txt" goes to standard
// output as the desktop program has always done. Reports are echoed either way.
using LogOpenFailureHandler = void (*)(const char* path, int error);
void SetLogOpenFailureHandler(LogOpenFailureHandler handler);
// Called once per opened log whose writing fails (a full disk), with the
// reason; without one the failure goes unsaid, as before. Reports are still
// echoed.
void SetLogWriteFailureHandler(LogOpenFailureHandler handler);

// A line of its own written into the log before the next report that reaches
// it (a batch run names each drawing this way); a drawing without reports
// leaves no line. Empty clears it.
void SetReportHeading(const std::string& line);

// Holding: from HoldReports on, reports are composed and kept in memory
// instead of reaching the log, the echo and the box. ReleaseHeldReports sends
// them on in their order, each as it would have gone when it was made (with
// its own source line); DiscardHeldReports forgets them. Used to try a reading
// whose reports must vanish when its result does not stand.
struct HeldReport {
    int level = 0;
    std::string message;          // the caller's text alone
    std::string logLine;          // the whole log line, "\n" included
    std::int64_t sourceLine = 0;  // the drawing line when it was made
};
void HoldReports();
const std::vector<HeldReport>& HeldReports();
// The drawing line a held report is delivered with (a reader that knows each
// report's line better than the published counter, say).
void SetHeldReportLine(std::size_t index, std::int64_t sourceLine);
void ReleaseHeldReports();
void DiscardHeldReports();

// Reports that went out (to the log or the echo) since the last reset:
// warnings and errors counted apart, and the first one's message.
struct ReportTally {
    int warnings = 0;
    int errors = 0;
    std::string first;
};
ReportTally CurrentReportTally();
void ResetReportTally();
// The message of the first report that went out since MarkReports, "" when
// none did: an import's own first report, whatever the run counted before.
void MarkReports();
std::string FirstReportSinceMark();

// While a counter is set on a thread, reports made there are only counted
// in it: a reading done on the side, whose result is thrown away whenever it
// would report anything. Null ends it.
void CountReportsOnThisThread(int* counter);

// Closes the log file (program exit does this too). Tests use it to start a
// fresh "run".
void CloseErrorLog();
