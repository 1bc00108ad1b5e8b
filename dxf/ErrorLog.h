#pragma once

#include <cstdint>
#include <string>

// The one sink for every problem the system reports. Level 0 is a warning
// (a log line only); any other level is an error (log line plus the box).
void LogProblem(const char* sourceFile, int sourceLine, int level, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Reports carry the file name without folders so the log does not depend on
// where the program was built.
#define LOG_PROBLEM(level, ...) LogProblem(__FILE_NAME__, __LINE__, (level), __VA_ARGS__)

// The box an error report shows: caption, body, first and second button labels.
// Without a handler (no window exists) no box is shown.
using ErrorBoxHandler = void (*)(const char* caption, const char* body, const char* button1,
                                 const char* button2);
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

// Closes the log file (program exit does this too). Tests use it to start a
// fresh "run".
void CloseErrorLog();
