// The full reader alone: a whole drawing into its raw entities, at the speed
// of a warm file; the array in the basic dialect (0), in the modern form of
// AutoCAD 2018 (1), and that modern drawing as binary DXF (2) or with its
// entities shuffled (3), as m577s has them; the ASCII
// ones read by one thread (split 0) or, as the converter does, split in two
// where big enough (split 1).
#include <cstdio>
#include <cstring>
#include <map>

#include "bench/BenchSupport.h"
#include "dxf/ErrorLog.h"
#include "dxf/full/AsciiPairs.h"
#include "dxf/full/FullReader.h"
#include "dxf/full/GroupCodes.h"

namespace {

template <typename T>
void Put(std::string& out, T value)
{
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);  // the benchmark runs on little-endian hosts
    out.append(bytes, sizeof value);
}

// Removed at exit, as ArrayFile does with its own.
struct BinaryFiles {
    std::map<int, std::string> paths;
    ~BinaryFiles()
    {
        for (const auto& entry : paths)
            std::remove(entry.second.c_str());
    }
};

// The modern array rewritten as binary DXF with two-byte codes, pair by pair.
const std::string& BinaryArrayFile(int side)
{
    static BinaryFiles files;
    std::string& path = files.paths[side];
    if (!path.empty())
        return path;
    const std::string& ascii = ArrayFile(side, side, false, true);
    path = ascii + ".bin";
    std::FILE* in = std::fopen(ascii.c_str(), "rb");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (in == nullptr || out == nullptr) {
        std::fprintf(stderr, "bench: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    dxf_full::DxfDrawing unused;
    dxf_full::Reporter reporter(unused);
    dxf_full::InputBuffer buffer(in);
    dxf_full::AsciiPairs pairs(buffer, reporter);
    std::string bytes("AutoCAD Binary DXF\r\n\x1a", 21);
    bytes += '\0';
    dxf_full::Pair pair;
    while (pairs.Next(pair) == dxf_full::PairStatus::Ok) {
        Put(bytes, static_cast<std::int16_t>(pair.code));
        double real = 0;
        std::int32_t integer = 0;
        switch (pair.type) {
        case dxf_full::ValueType::Double:
            pairs.Real(pair, real);
            Put(bytes, real);
            break;
        case dxf_full::ValueType::Int16:
            pairs.Integer(pair, integer);
            Put(bytes, static_cast<std::int16_t>(integer));
            break;
        case dxf_full::ValueType::Int32:
            pairs.Integer(pair, integer);
            Put(bytes, integer);
            break;
        default:  // the array holds no other numbers
            bytes.append(pair.text, pair.size);
            bytes += '\0';
            break;
        }
        if (bytes.size() > (1u << 20)) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            bytes.clear();
        }
    }
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(in);
    if (std::fclose(out) != 0)
        std::exit(1);
    return path;
}

void BM_FullReader(benchmark::State& state)
{
    SetErrorLogPath("/dev/null");
    const int side = static_cast<int>(state.range(0));
    const std::int64_t form = state.range(1);
    const std::string& path = form == 2 ? BinaryArrayFile(side) : ArrayFile(side, side, form == 3, form != 0);
    long long entities = 0;
    const std::int64_t threshold = dxf_full::SplitThreshold();
    dxf_full::SetSplitThreshold(state.range(2) != 0 ? dxf_full::kDefaultSplitThreshold : -1);
    int joined = 0;
    for (auto _ : state) {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        dxf_full::DxfDrawing drawing;
        if (in == nullptr || !dxf_full::ReadFullDxf(in, drawing) || !drawing.complete) {
            state.SkipWithError("the array drawing was not read whole");
            if (in != nullptr)
                std::fclose(in);
            break;
        }
        std::fclose(in);
        joined += dxf_full::LastSplitOutcome() == dxf_full::SplitOutcome::Joined ? 1 : 0;
        entities = static_cast<long long>(drawing.modelSpace.size());
        benchmark::DoNotOptimize(drawing.modelSpace.size());
    }
    dxf_full::SetSplitThreshold(threshold);
    state.counters["joined"] = benchmark::Counter(joined, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * FileSize(path));
    ReportEntities(state, entities);
}

}  // namespace

BENCHMARK(BM_FullReader)
    ->ArgNames({"side", "form", "split"})
    ->Args({100, 0, 0})
    ->Args({100, 1, 0})
    ->Args({100, 1, 1})
    ->Args({100, 2, 0})
    ->Args({577, 0, 0})
    ->Args({577, 1, 0})
    ->Args({577, 1, 1})
    ->Args({577, 2, 0})
    ->Args({577, 3, 0})
    ->Args({577, 3, 1})
    ->Unit(benchmark::kMillisecond);
