// Every hand-made drawing the fuzzers start from, and every drawing a fuzzer once broke
// the reader with, through the whole conversion in the ordinary suite (and so
// under the sanitizers of `make test-sanitize`).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "dxf/DxfReader.h"
#include "geometry/Entity.h"
#include "job/JobSettings.h"
#include "job/Qvo1Doc.h"
#include "job/dxfin.h"
#include "tests/robustness/ReadSupport.h"
#include "tests/support/Portable.h"
#include "tests/support/RunProgram.h"

namespace {

std::vector<std::string> Drawings()
{
    std::vector<std::string> paths;
    for (const char* folder : {QVO1_FIXTURES "/robustness", QVO1_FUZZ_CORPUS "/fuzz_convert"}) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            // The grown_ inputs are what long fuzz runs kept; the fuzzers
            // replay them, the suite keeps to the drawings made by hand.
            if (entry.is_regular_file() && !entry.path().filename().string().starts_with("grown_"))
                paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class Replay : public ::testing::TestWithParam<std::string> {};

TEST_P(Replay, ConvertsWithoutHarm)
{
    const std::string bytes = ReadWhole(GetParam());
    LogCapture log;

    // The readers alone: at most one entity per three lines read.
    const ReadResult r = ReadDrawing(bytes);
    EXPECT_LE(static_cast<std::int64_t>(r.entities.size()) * 3, r.linesRead);

    // The whole conversion into a job file in memory.
    ResetJobSettings();
    CQvo1Doc doc;
    std::FILE* in = OpenBytes(bytes);
    ASSERT_NE(in, nullptr);
    {
        DxfReader reader(in, true);
        ImportDxf(reader, doc);
    }
    doc.layout.ResetSequence();
    CenterOnTable(doc);
    const std::string job = CaptureStream([&](std::FILE* out) { doc.layout.WriteJob("REPLAY.QVO", out); });

    EXPECT_TRUE(job.starts_with("Job..=REPLAY\r\n")) << job;
    EXPECT_EQ(Count(job, "\r\n***\r\n\r\n"), static_cast<std::size_t>(doc.layout.GetCount()));
    EXPECT_EQ(Count(job, "Block_no="), static_cast<std::size_t>(doc.layout.GetCount()));

    static const std::set<std::string> modules = {"token", "dxf", "header", "tables", "blocks", "entites", "dxfin"};
    for (const LoggedReport& rep : log.Reports())
        EXPECT_TRUE(modules.contains(rep.module)) << rep.module << ": " << rep.message;
}

INSTANTIATE_TEST_SUITE_P(Drawings, Replay, ::testing::ValuesIn(Drawings()), [](const auto& info) {
    std::string name = std::filesystem::path(info.param).parent_path().filename().string() + "_" +
                       std::filesystem::path(info.param).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

}  // namespace
