/*
 * Gives each log test its own file and an in-memory list of boxes, and reads both back as text
 * that does not depend on line numbers. SetUp closes the log before naming the new path, so the
 * next report opens the new file. RecordBox collects into the one static list that Boxes shows,
 * which SetUp empties. TearDown closes the log before deleting its folder.
 */
#include "tests/dxf/LogCapture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dxf/ErrorLog.h"
#include "tests/support/Portable.h"

namespace {
void RecordBox(const char* caption, const char* body, const char* button1, const char* button2)
{
    // The reporting code waits on the box; a recorded box "closes" at once.
    RecordedBoxes().push_back({caption, body, button1, button2});
}
}  // namespace

std::vector<BoxCall>& RecordedBoxes()
{
    static std::vector<BoxCall> boxes;
    return boxes;
}

void LogCapture::SetUp()
{
    // Counts through the whole program, so no two tests share a file name.
    static int serial = 0;
    folder_ = MakeTempFolder("qvo1-log-");
    ASSERT_FALSE(folder_.empty());
    logPath_ = (std::filesystem::path(folder_) / ("error" + std::to_string(++serial) + ".txt")).string();
    std::ofstream(logPath_, std::ios::binary).flush();
    CloseErrorLog();
    SetErrorLogPath(logPath_);
    SetErrorEcho(false);
    SetErrorBoxHandler(RecordBox);
    RecordedBoxes().clear();
}

void LogCapture::TearDown()
{
    CloseErrorLog();
    SetErrorBoxHandler(nullptr);
    SetErrorLogPath("");
    std::error_code ec;
    // With the error code a failed removal is ignored instead of throwing.
    std::filesystem::remove_all(folder_, ec);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened gives an empty string, the same as an empty file.
    text << in.rdbuf();
    return text.str();
}

std::string LogCapture::LogText() const
{
    return ReadFile(logPath_);
}

std::string NormalizeOrigin(std::string line)
{
    // "<LEVEL> in <file> line <digits>: " -> "<LEVEL> in <file> line N: "
    if (line.rfind("WARNING in ", 0) != 0 && line.rfind("ERROR in ", 0) != 0)
        return line;
    const std::size_t at = line.find(" line ");
    if (at == std::string::npos)
        return line;
    const std::size_t digits = at + 6;
    std::size_t end = digits;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9')
        ++end;
    // When the digits end the text, compare sees an empty piece and reports a difference.
    if (end == digits || line.compare(end, 2, ": ") != 0)
        return line;
    return line.replace(digits, end - digits, "N");
}

std::vector<std::string> LogCapture::LogLines() const
{
    std::vector<std::string> lines;
    std::istringstream in(LogText());
    for (std::string line; std::getline(in, line);)
        lines.push_back(NormalizeOrigin(line));
    return lines;
}

std::vector<std::string> LogCapture::BoxMessages() const
{
    std::vector<std::string> out;
    for (const BoxCall& box : RecordedBoxes())
        out.push_back(NormalizeOrigin(box.body.substr(0, box.body.find('\n'))));
    return out;
}

MemoryDrawing::MemoryDrawing(std::string text) : bytes(std::move(text))
{
    // Opens the member, not the parameter, which has been moved from. The reader is declared after
    // bytes, so it is destroyed first and closes the stream while the bytes still exist.
    std::FILE* stream = OpenBytes(bytes);
    reader = std::make_unique<DxfReader>(stream, true);
}

std::string FixturePath(const char* name)
{
    return std::string(QVO1_FIXTURES) + "/dxf/" + name;
}
