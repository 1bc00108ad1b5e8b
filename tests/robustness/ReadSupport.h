#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/Entity.h"

// One line of the error log, split into its parts.
struct LoggedReport {
    std::string level;    // "WARNING" or "ERROR"
    std::string module;   // source file without ".cpp": token, dxf, header, ...
    std::string message;  // as written, line ends inside it kept
    bool operator==(const LoggedReport&) const = default;
};

// Sends the error log to a fresh file of its own for the test's lifetime and
// reads back what was written.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& Path() const { return path_; }
    std::string Text() const;                   // "" when the log was never opened
    std::vector<LoggedReport> Reports() const;  // Text() split at each report's prefix

private:
    std::string dir_;
    std::string path_;
};

// What the reader made of a drawing given as bytes.
struct ReadResult {
    std::vector<std::unique_ptr<Entity>> entities;
    std::int64_t linesRead = 0;
};

// Opens a reader over the bytes (a memory stream) and takes every entity.
ReadResult ReadDrawing(const std::string& bytes);

// The log's reports as they would be written, for comparisons.
LoggedReport Warning(const std::string& module, const std::string& message);
LoggedReport Error(const std::string& module, const std::string& message);

// The four errors an opening reports when no section could be read.
std::vector<LoggedReport> AllSectionsBad();

// A well-formed drawing around the given ENTITIES body (which the drawing
// closes with ENDSEC and EOF), and one crosshair's three entities.
std::string Drawing(const std::string& entities);
std::string Crosshair(double x, double y);
// "code\nvalue\n"
std::string Pair(int code, const std::string& value);

void PrintTo(const LoggedReport& r, std::ostream* os);
