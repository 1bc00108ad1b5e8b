// The job file writer alone: the blocks of a square array (as the import of
// an array drawing leaves them, centred on the table) written to /dev/null;
// and the number text of the positions on its own.
#include <cmath>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "job/ImageBlock.h"
#include "job/JobFileFormat.h"
#include "job/JobSettings.h"
#include "job/LayoutType.h"

namespace {

void BM_WriteJob(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    ResetJobSettings();
    global_offset_x = -(side - 1) * 10.0 / 2.0;
    global_offset_y = 30.0 - (side - 1) * 10.0 / 2.0;
    LayoutType layout;
    for (int c = 0; c < side; ++c) {
        for (int r = 0; r < side; ++r) {
            ImageBlock t;
            // Serpentine, as the exposure order gives an array.
            t.SetCenter(Point(c * 10.0, (c % 2 == 0 ? r : side - 1 - r) * 10.0));
            layout.AppendBlock(t);
        }
    }
    std::FILE* sink = std::fopen("/dev/null", "wb");
    long long bytes = 0;
    for (auto _ : state) {
        layout.WriteJob("/jobs/ARRAY.QVO", sink);
        std::fflush(sink);
        bytes = std::ftell(sink);
    }
    std::fclose(sink);
    state.counters["blocks/s"] = benchmark::Counter(static_cast<double>(side) * side,
                                                    benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = PeakMegabytes();
    (void)bytes;
    ResetJobSettings();
}

void BM_JobNumber(benchmark::State& state)
{
    char text[kJobNumberRoom];
    double value = -2880.0;
    std::size_t total = 0;
    for (auto _ : state) {
        total += FormatJobNumberTo(value, text);
        value = value < 2880.0 ? value + 10.25 : -2880.0;
        benchmark::DoNotOptimize(text);
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_WriteJob)->ArgName("side")->Arg(100)->Arg(577)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobNumber);
