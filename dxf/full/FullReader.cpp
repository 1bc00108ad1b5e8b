#include "dxf/full/FullReader.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "dxf/full/AsciiPairs.h"
#include "dxf/full/BinaryPairs.h"
#include "dxf/full/DrawingParser.h"
#include "dxf/full/InputBuffer.h"
#include "dxf/full/Reporter.h"

namespace dxf_full {

namespace {

// R13 and later write two-byte codes: the first pair, 0 / SECTION, then
// begins with two zero bytes. R12's one-byte code 0 is followed by the 'S'.
bool TwoByteCodes(InputBuffer& in)
{
    // The same window whatever the block size, so the choice is the same.
    constexpr std::size_t kWindow = 1024;
    in.Ensure(kWindow);
    const char* p = in.Data() + in.Pos();
    if (in.Len() - in.Pos() >= 2 && p[0] == 0)
        return p[1] == 0;
    // Not the usual first pair: go by the version, as R12 is the only
    // one-byte release.
    const std::size_t window = std::min<std::size_t>(in.Len() - in.Pos(), kWindow);
    static constexpr char kVar[] = "$ACADVER";
    for (std::size_t i = 0; i + sizeof kVar + 8 < window; ++i) {
        if (std::memcmp(p + i, kVar, sizeof kVar) == 0) {
            std::size_t at = i + sizeof kVar + 1;  // the NUL, code 1 in one byte
            if (p[at] != 'A')
                ++at;  // two-byte code
            return std::memcmp(p + at, "AC1009", 6) > 0;
        }
    }
    return true;
}

std::atomic<std::int64_t> g_splitThreshold{kDefaultSplitThreshold};
thread_local SplitOutcome t_lastOutcome = SplitOutcome::None;

template <class Source>
bool Parse(Source& source, DxfDrawing& drawing, Reporter& reporter, bool maySplit)
{
    DrawingParser<Source> parser(source, drawing, reporter);
    if (maySplit)
        parser.AllowSplit(g_splitThreshold.load(std::memory_order_relaxed), &t_lastOutcome);
    return parser.Run();
}

}  // namespace

void SetSplitThreshold(std::int64_t bytes)
{
    g_splitThreshold.store(bytes, std::memory_order_relaxed);
}

std::int64_t SplitThreshold()
{
    return g_splitThreshold.load(std::memory_order_relaxed);
}

SplitOutcome LastSplitOutcome()
{
    return t_lastOutcome;
}

bool ReadFullDxf(std::FILE* stream, DxfDrawing& drawing)
{
    return ReadFullDxf(stream, drawing, std::size_t{1} << 18);
}

bool ReadFullDxf(std::FILE* stream, DxfDrawing& drawing, std::size_t bufferSize)
{
    drawing = DxfDrawing{};
    t_lastOutcome = SplitOutcome::None;
    InputBuffer in(stream, bufferSize);
    Reporter reporter(drawing);
    Reporter::Publish(0);

    in.Ensure(kBinarySentinelSize);
    const char* start = in.Data() + in.Pos();
    const std::size_t available = in.Len() - in.Pos();
    bool readable = false;
    if (available >= kBinarySentinelSize && std::memcmp(start, kBinarySentinel, kBinarySentinelSize) == 0) {
        drawing.binary = true;
        in.SetPos(in.Pos() + kBinarySentinelSize);
        BinaryPairs source(in, reporter, TwoByteCodes(in));
        readable = Parse(source, drawing, reporter, false);
    } else {
        if (available >= 3 && std::memcmp(start, "\xEF\xBB\xBF", 3) == 0)
            in.SetPos(in.Pos() + 3);
        AsciiPairs source(in, reporter);
        readable = Parse(source, drawing, reporter, true);
    }
    if (in.ReadFailed()) {
        reporter.Error(drawing.linesRead, "Read error: the drawing could not be read to its end");
        drawing.complete = false;
        drawing.stopLine = drawing.linesRead;
    }
    if (!readable)
        reporter.Error(0, "Not a DXF drawing: it does not begin with a SECTION");
    reporter.Finish();
    Reporter::Publish(drawing.linesRead);
    return readable;
}

}  // namespace dxf_full
