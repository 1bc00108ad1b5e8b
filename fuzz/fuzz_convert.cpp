// The whole conversion, bytes in, job-file text out, as the converter runs it.
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "dxf/DxfReader.h"
#include "fuzz/FuzzInput.h"
#include "job/JobSettings.h"
#include "job/Qvo1Doc.h"
#include "job/dxfin.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietErrorLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ResetJobSettings();
    CQvo1Doc doc;
    {
        DxfReader reader(OpenInput(data, size), true);
        if (reader.IsOpen())
            ImportDxf(reader, doc);
    }
    doc.layout.ResetSequence();
    const int blocks = doc.layout.GetCount();
    doc.layout_ready = blocks >= 2 ? 1 : 0;
    CenterOnTable(doc);

    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* out = open_memstream(&text, &length);
    FUZZ_CHECK(out != nullptr);
    char path[] = "FUZZ.QVO";
    doc.layout.WriteJob(path, out);
    FUZZ_CHECK(std::fclose(out) == 0);

    // The job line, then one record per block, each closed by "***". The
    // line end is whatever the job line ends with (CR LF on disk).
    const std::string_view job(text, length);
    const bool crlf = job.starts_with("Job..=FUZZ\r\n");
    FUZZ_CHECK(crlf || job.starts_with("Job..=FUZZ\n"));
    const std::string_view recordEnd = crlf ? "\r\n***\r\n\r\n" : "\n***\n\n";
    std::size_t records = 0;
    for (std::size_t at = job.find(recordEnd); at != std::string_view::npos; at = job.find(recordEnd, at + 1))
        ++records;
    FUZZ_CHECK(records == static_cast<std::size_t>(blocks));
    FUZZ_CHECK(blocks == 0 || job.ends_with(recordEnd.substr(crlf ? 2 : 1)));
    std::free(text);
    return 0;
}
