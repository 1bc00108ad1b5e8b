/*
 * Formats printf-style reports and sends each to the error log and the drawing's report list,
 * warnings as level 0 and errors as level 1. Repeated counts its calls per kind and passes on only
 * the first few, so Finish belongs after the last report, when the counts are complete. A silent
 * reporter returns before formatting and changes nothing but its own flag.
 */
#include "dxf/full/Reporter.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "dxf/ErrorLog.h"

namespace dxf_full {

namespace {

std::string Format(const char* format, va_list args)
{
    char text[400];
    const int n = std::vsnprintf(text, sizeof text, format, args);
    if (n < 0)
        return {};
    // vsnprintf returns the full length even when it had to cut: a 500-byte message gives n = 500
    // and is kept as its first 399 bytes.
    return std::string(text, static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n) : sizeof text - 1);
}

// Indexed by Repeating, so the order must match the enum; each takes one 64-bit count.
const char* const kCutMessages[] = {
    "%" PRId64 " more group codes outside the known ranges skipped",
    "%" PRId64 " more pairs outside an entity or section skipped",
    "%" PRId64 " more structure warnings left out",
    "%" PRId64 " more kinds of model-space entities skipped",
};

}  // namespace

// The error box shows the drawing line of the report it belongs to.
static std::int64_t g_shownPosition = 0;

void Reporter::Publish(std::int64_t position)
{
    g_shownPosition = position;
    SetSourceLineCounter(&g_shownPosition);
}

void Reporter::Add(int level, std::int64_t line, std::string text)
{
    Publish(line);
    LOG_PROBLEM(level, "Drawing %s %" PRId64 ": %s", drawing_.binary ? "byte" : "line", line, text.c_str());
    drawing_.reports.push_back({level, line, std::move(text)});
}

void Reporter::Warning(std::int64_t line, const char* format, ...)
{
    spoke_ = true;
    if (silent_)
        return;
    va_list args;
    va_start(args, format);
    std::string text = Format(format, args);
    va_end(args);
    Add(0, line, std::move(text));
}

void Reporter::Error(std::int64_t line, const char* format, ...)
{
    spoke_ = true;
    if (silent_)
        return;
    va_list args;
    va_start(args, format);
    std::string text = Format(format, args);
    va_end(args);
    Add(1, line, std::move(text));
}

void Reporter::Repeated(Repeating kind, std::int64_t line, const char* format, ...)
{
    spoke_ = true;
    if (silent_)
        return;
    // Counting goes on past the limit: after 13 calls, 10 were reported, the counter holds 13 and
    // Finish tells of 3 more.
    if (repeats_[static_cast<int>(kind)]++ >= kLogged)
        return;
    va_list args;
    va_start(args, format);
    std::string text = Format(format, args);
    va_end(args);
    Add(0, line, std::move(text));
}

void Reporter::Finish()
{
    for (int k = 0; k < static_cast<int>(Repeating::Count); ++k) {
        if (repeats_[k] > kLogged) {
            char text[120];
            std::snprintf(text, sizeof text, kCutMessages[k], repeats_[k] - kLogged);
            Add(0, drawing_.linesRead, text);
        }
    }
}

std::string Reporter::Shown(std::string_view value)
{
    constexpr std::size_t kShown = 40;
    std::string out;
    for (std::size_t i = 0; i < value.size() && i < kShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        // Compared as unsigned, so bytes from 0x80 up, such as parts of UTF-8 characters, pass
        // unchanged.
        out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    if (value.size() > kShown)
        out += "...";
    return out;
}

}  // namespace dxf_full
