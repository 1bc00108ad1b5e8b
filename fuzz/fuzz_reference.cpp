// The reader against the plain reference reader of the differential tests.
// Both must yield the same entities with the same fields, read the same
// number of lines and write the same log.
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "dxf/DxfReader.h"
#include "dxf/ErrorLog.h"
#include "fuzz/FuzzInput.h"
#include "geometry/Entity.h"
#include "tests/differential/reference/dxf/PlainReader.h"

namespace {

std::string g_logPath;

std::string ReadLog()
{
    std::string text;
    if (std::FILE* f = std::fopen(g_logPath.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// Source lines of report statements are the reader's own business.
std::string WithoutSourceLines(const std::string& log)
{
    static const std::regex origin("(^|\n)(WARNING|ERROR) in ([a-z]+\\.cpp) line [0-9]+: ");
    return std::regex_replace(log, origin, "$1$2 in $3 line #: ");
}

// The log with unprintable bytes as \xNN, for the report of a difference.
std::string Visible(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c == '\n' || (c >= 32 && c < 127)) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char dir[] = "/tmp/qvo1-fuzz-reference.XXXXXX";
    FUZZ_CHECK(mkdtemp(dir) != nullptr);
    g_logPath = std::string(dir) + "/error.txt";
    static std::string folder = dir;
    std::atexit([] {
        CloseErrorLog();
        ::unlink(g_logPath.c_str());
        ::rmdir(folder.c_str());
    });
    SetErrorLogPath(g_logPath);
    SetErrorBoxHandler(nullptr);
    SetErrorEcho(false);
    return 0;
}

namespace {

void CompareWithModel(const std::uint8_t* data, std::size_t size)
{
    std::vector<PlainFigure> figures;
    std::int64_t lines = 0;
    CloseErrorLog();
    ::unlink(g_logPath.c_str());
    {
        DxfReader reader(OpenInput(data, size), true);
        while (std::unique_ptr<Entity> e{reader.NextEntity()})
            figures.push_back(FigureOf(*e));
        lines = reader.LinesRead();
    }
    CloseErrorLog();
    const std::string log = ReadLog();

    std::FILE* in = OpenInput(data, size);
    PlainReader model(in);
    model.Run();
    std::fclose(in);

    if (lines != model.lines)
        std::fprintf(stderr, "lines: reader %" PRId64 ", model %" PRId64 "\n", lines, model.lines);
    FUZZ_CHECK(lines == model.lines);
    FUZZ_CHECK(figures.size() == model.figures.size());
    for (std::size_t i = 0; i < figures.size(); ++i)
        FUZZ_CHECK(figures[i] == model.figures[i]);
    if (WithoutSourceLines(log) != WithoutSourceLines(model.log))
        std::fprintf(stderr, "log of the reader:\n%s\nlog of the model:\n%s\n", Visible(log).c_str(),
                     Visible(model.log).c_str());
    FUZZ_CHECK(WithoutSourceLines(log) == WithoutSourceLines(model.log));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CompareWithModel(data, size);
    // The reader takes an entity's usual pairs its quick way only where a few
    // hundred bytes follow them: the same bytes again with blank lines after
    // them, so that every pair of the input is within that reach.
    std::vector<std::uint8_t> padded(data, data + size);
    padded.insert(padded.end(), 640, '\n');
    CompareWithModel(padded.data(), padded.size());
    return 0;
}
