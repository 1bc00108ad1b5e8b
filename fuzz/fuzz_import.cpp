// The reading modes on any bytes: auto gives the basic reader's result
// exactly when that reader reads to the end of ENTITIES, else the full
// reader's; no report stays held; every crosshair becomes one block.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dxf/ErrorLog.h"
#include "fuzz/FuzzInput.h"
#include "job/ImageBlock.h"
#include "job/JobSettings.h"
#include "job/Qvo1Doc.h"
#include "job/dxfin.h"

namespace {

struct Read {
    ImportResult result;
    std::vector<Point> blocks;
};

Read Import(const std::string& bytes, DxfMode mode, const ImportOptions& base)
{
    ImportOptions options = base;
    options.mode = mode;
    CQvo1Doc doc;
    Read read;
    read.result = ImportDrawingBytes(bytes, doc, options);
    FUZZ_CHECK(HeldReports().empty());
    for (doc.layout.Rewind(); ImageBlock* b = doc.layout.GetCurrent(); doc.layout.MoveNext())
        read.blocks.push_back(b->center);
    FUZZ_CHECK(static_cast<int>(read.blocks.size()) == read.result.Crosshairs());
    return read;
}

bool Same(const std::vector<Point>& a, const std::vector<Point>& b)
{
    // Bit for bit (a NaN centre equals itself here).
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Point)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietErrorLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the finder's rule, the rest is the drawing.
    ImportOptions options;
    // Large legitimate expansions (a MINSERT of a thousand by a thousand)
    // take seconds under the sanitizers; the bound itself is what matters.
    options.entityLimit = 200000;
    // So do legitimate piles that keep the search near its default budget
    // (tens of millions of pair tests); a small budget still runs every path.
    options.pairTestLimit = std::int64_t{1} << 21;
    if (data[0] % 3 == 1)
        options.tolerance = 0.0;
    else if (data[0] % 3 == 2)
        options.tolerance = 1e-6;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    ResetJobSettings();

    const Read basic = Import(bytes, DxfMode::Basic, options);
    const Read automatic = Import(bytes, DxfMode::Auto, options);
    FUZZ_CHECK(basic.result.reader == "basic");
    // A drawing the basic reader read whole stands, also when the crosshair
    // search then ran out of its budget.
    if (basic.result.complete || basic.result.searchStopped) {
        FUZZ_CHECK(automatic.result.reader == "basic" && !automatic.result.fellBack);
        FUZZ_CHECK(automatic.result.complete == basic.result.complete);
        FUZZ_CHECK(automatic.result.searchStopped == basic.result.searchStopped);
        FUZZ_CHECK(Same(automatic.blocks, basic.blocks));
        FUZZ_CHECK(automatic.result.leftoverCircles == basic.result.leftoverCircles);
    } else {
        const Read full = Import(bytes, DxfMode::Full, options);
        FUZZ_CHECK(automatic.result.reader == "full" && automatic.result.fellBack);
        FUZZ_CHECK(automatic.result.complete == full.result.complete);
        FUZZ_CHECK(automatic.result.isDxf == full.result.isDxf);
        FUZZ_CHECK(Same(automatic.blocks, full.blocks));
    }
    return 0;
}
