// The job file writer alone: the blocks of a square array (as the import of
// an array drawing leaves them, centred on the table) written to /dev/null,
// also with the job checks taken on the same walk; the number text of the
// positions on its own; the job checks of the same blocks on their own walk;
// and the whole safe save into a folder of the disk, over an existing job
// and into an empty folder.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/BenchSupport.h"
#include "job/ImageBlock.h"
#include "job/JobChecks.h"
#include "job/JobFileFormat.h"
#include "job/JobFileWriter.h"
#include "job/JobSettings.h"
#include "job/LayoutType.h"
#include "job/SafeSave.h"

namespace {

// A side x side array at pitch 10, centred on the table as the import
// leaves it.
void MakeArray(int side, LayoutType& layout)
{
    ResetJobSettings();
    global_offset_x = -(side - 1) * 10.0 / 2.0;
    global_offset_y = 30.0 - (side - 1) * 10.0 / 2.0;
    for (int c = 0; c < side; ++c) {
        for (int r = 0; r < side; ++r) {
            ImageBlock t;
            // Serpentine, as the exposure order gives an array.
            t.SetCenter(Point(c * 10.0, (c % 2 == 0 ? r : side - 1 - r) * 10.0));
            layout.AppendBlock(t);
        }
    }
}

void BM_WriteJob(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    LayoutType layout;
    MakeArray(side, layout);
    if (state.range(1) != 0)
        job_digits = static_cast<int>(state.range(1));
    std::FILE* sink = std::fopen("/dev/null", "wb");
    long long bytes = 0;
    for (auto _ : state) {
        layout.WriteJob("/jobs/ARRAY.QVO", sink);
        std::fflush(sink);
        bytes = std::ftell(sink);
    }
    std::fclose(sink);
    state.counters["blocks/s"] =
        benchmark::Counter(static_cast<double>(side) * side, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = PeakMegabytes();
    (void)bytes;
    ResetJobSettings();
}

void BM_WriteJobChecked(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    LayoutType layout;
    MakeArray(side, layout);
    std::FILE* sink = std::fopen("/dev/null", "wb");
    std::size_t outside = 0;
    for (auto _ : state) {
        JobCheckCollector checks(job_digits);
        WriteJobFile(layout, "/jobs/ARRAY.QVO", sink, &checks);
        std::fflush(sink);
        outside = checks.Finish().outside.size();
        benchmark::DoNotOptimize(outside);
    }
    std::fclose(sink);
    state.counters["blocks/s"] =
        benchmark::Counter(static_cast<double>(side) * side, benchmark::Counter::kIsIterationInvariantRate);
    ResetJobSettings();
}

// The save as the converter does it (job and checks in one walk, synced,
// renamed, the folder synced), in a folder beside the build (the disk, not a
// memory file system): replace 1 over the job of the run before.
void BM_SaveJob(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const bool replace = state.range(1) != 0;
    LayoutType layout;
    MakeArray(side, layout);
    const std::filesystem::path folder = std::filesystem::current_path() / "bench-save";
    std::filesystem::create_directories(folder);
    const std::string target = (folder / "ARRAY.QVO").string();
    std::string message;
    for (auto _ : state) {
        if (!replace) {
            state.PauseTiming();
            std::filesystem::remove(target);
            state.ResumeTiming();
        }
        const int result = SaveJobChecked(
            layout, target, [](JobCheckResult&&) { return true; }, message);
        if (result != 0) {
            state.SkipWithError(message.c_str());
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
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

// At three digits the positions beyond 100 of a 577-wide array merge:
// the checks then also gather the shared positions.
void BM_JobChecks(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    LayoutType layout;
    MakeArray(side, layout);
    std::size_t shared = 0;
    for (auto _ : state) {
        const JobCheckResult result = CheckJob(layout);
        shared = result.shared.size();
        benchmark::DoNotOptimize(shared);
    }
    state.counters["blocks/s"] =
        benchmark::Counter(static_cast<double>(side) * side, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["shared"] = static_cast<double>(shared);
    ResetJobSettings();
}

}  // namespace

// Side 100 and 577 at the machine's three digits (0: the default), 577 at nine.
BENCHMARK(BM_WriteJob)
    ->ArgNames({"side", "digits"})
    ->Args({100, 0})
    ->Args({577, 0})
    ->Args({577, 9})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobChecks)->ArgName("side")->Arg(100)->Arg(577)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobNumber);
BENCHMARK(BM_WriteJobChecked)->ArgName("side")->Arg(100)->Arg(577)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveJob)
    ->ArgNames({"side", "replace"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({577, 0})
    ->Args({577, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
