/*
 * Feeds drawings held in memory to the DXF reader and turns the error log it writes into values a
 * test can compare. A LogCapture has to exist before ReadDrawing runs, because it points the
 * process's error log at a temporary file; Reports then parses that file afresh on each call.
 * Pair, Drawing and Crosshair build the input text, while Warning, Error and AllSectionsBad build
 * the expected reports.
 */
#include "tests/robustness/ReadSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>

#include "dxf/DxfReader.h"
#include "dxf/ErrorLog.h"
#include "geometry/Entity.h"
#include "tests/support/Portable.h"
#include "tests/support/WholeFile.h"

LogCapture::LogCapture()
{
    dir_ = MakeTempFolder("qvo1-log.");
    path_ = (std::filesystem::path(dir_) / "error.txt").string();
    CloseErrorLog();  // a fresh run of the log
    SetErrorBoxHandler(nullptr);
    SetErrorEcho(false);
    SetErrorLogPath(path_);
}

LogCapture::~LogCapture()
{
    // The log is closed before its folder is removed, since Windows does not normally delete a
    // file that is open.
    CloseErrorLog();
    SetErrorLogPath("");
    std::error_code ignored;
    if (!dir_.empty())
        std::filesystem::remove_all(dir_, ignored);
}

std::string LogCapture::Text() const
{
    return ReadWhole(path_);
}

std::vector<LoggedReport> LogCapture::Reports() const
{
    // A report's own message may hold a line end (a code line is echoed with
    // its line end), so split at the prefixes rather than at line ends.
    static const std::regex prefix("(^|\n)(WARNING|ERROR) in ([^ ]+) line [0-9]+: ");
    const std::string text = Text();
    std::vector<LoggedReport> reports;
    std::smatch m;
    auto at = text.cbegin();
    LoggedReport* open = nullptr;
    while (std::regex_search(at, text.cend(), m, prefix)) {
        if (open != nullptr)
            open->message.assign(at, m[0].first + m[1].length());
        std::string module = m[3].str();
        if (module.ends_with(".cpp"))
            module.resize(module.size() - 4);
        reports.push_back({m[2].str(), module, ""});
        // Taken anew after each push_back, which may move the reports.
        open = &reports.back();
        at = m[0].second;
    }
    if (open != nullptr)
        open->message.assign(at, text.cend());
    // Every report ends with one line end of its own.
    for (LoggedReport& r : reports)
        if (!r.message.empty() && r.message.back() == '\n')
            r.message.pop_back();
    return reports;
}

ReadResult ReadDrawing(const std::string& bytes)
{
    ReadResult result;
    std::FILE* in = OpenBytes(bytes);
    if (in == nullptr)
        return result;
    DxfReader reader(in, true);
    if (reader.IsOpen())
        while (Entity* e = reader.NextEntity())
            result.entities.emplace_back(e);
    result.linesRead = reader.LinesRead();
    reader.Close();
    return result;
}

LoggedReport Warning(const std::string& module, const std::string& message)
{
    return {"WARNING", module, message};
}

LoggedReport Error(const std::string& module, const std::string& message)
{
    return {"ERROR", module, message};
}

std::vector<LoggedReport> AllSectionsBad()
{
    return {Error("dxf", "Bad Header Section"), Error("dxf", "Bad Tables Section"), Error("dxf", "Bad Blocks Section"),
            Error("dxf", "Bad Entities Section")};
}

std::string Pair(int code, const std::string& value)
{
    return std::to_string(code) + "\n" + value + "\n";
}

std::string Drawing(const std::string& entities)
{
    // Tests search this text for its LAYER, TABLES and ENTITIES lines to cut or extend it, so
    // those lines must keep their exact form.
    return Pair(0, "SECTION") + Pair(2, "HEADER") + Pair(9, "$ACADVER") + Pair(1, "AC1009") + Pair(0, "ENDSEC") +
           Pair(0, "SECTION") + Pair(2, "TABLES") + Pair(0, "TABLE") + Pair(2, "LAYER") + Pair(70, "1") +
           Pair(0, "LAYER") + Pair(2, "0") + Pair(0, "ENDTAB") + Pair(0, "ENDSEC") + Pair(0, "SECTION") +
           Pair(2, "BLOCKS") + Pair(0, "ENDSEC") + Pair(0, "SECTION") + Pair(2, "ENTITIES") + entities +
           Pair(0, "ENDSEC") + Pair(0, "EOF");
}

std::string Crosshair(double x, double y)
{
    auto num = [](double v) {
        char buf[32];
        // Seventeen significant digits bring a double back exactly when read; the longest such
        // text, 24 characters, fits the buffer.
        std::snprintf(buf, sizeof buf, "%.17g", v);
        return std::string(buf);
    };
    // Crosshair(2, 5) gives a line from (1, 5) to (3, 5), one from (2, 4) to (2, 6) and a circle
    // of radius 0.5 about (2, 5).
    return Pair(0, "LINE") + Pair(10, num(x - 1)) + Pair(20, num(y)) + Pair(11, num(x + 1)) + Pair(21, num(y)) +
           Pair(0, "LINE") + Pair(10, num(x)) + Pair(20, num(y - 1)) + Pair(11, num(x)) + Pair(21, num(y + 1)) +
           Pair(0, "CIRCLE") + Pair(10, num(x)) + Pair(20, num(y)) + Pair(40, "0.5");
}

void PrintTo(const LoggedReport& r, std::ostream* os)
{
    *os << r.level << " " << r.module << ": \"" << r.message << "\"";
}
