// The full reader alone: a whole drawing into its raw entities, at the speed
// of a warm file; the array in the basic dialect (0) and in the modern form
// of AutoCAD 2018 (1).
#include <cstdio>

#include "bench/BenchSupport.h"
#include "dxf/ErrorLog.h"
#include "dxf/full/FullReader.h"

namespace {

void BM_FullReader(benchmark::State& state)
{
    SetErrorLogPath("/dev/null");
    const int side = static_cast<int>(state.range(0));
    const std::string& path = ArrayFile(side, side, false, state.range(1) != 0);
    long long entities = 0;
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
        entities = static_cast<long long>(drawing.modelSpace.size());
        benchmark::DoNotOptimize(drawing.modelSpace.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * FileSize(path));
    ReportEntities(state, entities);
}

}  // namespace

BENCHMARK(BM_FullReader)
    ->ArgNames({"side", "modern"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({577, 0})
    ->Args({577, 1})
    ->Unit(benchmark::kMillisecond);
