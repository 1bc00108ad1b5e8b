/*
 * Gives the benchmarks their input drawings and common counters. A drawing is written when its
 * layout is first asked for, its path is kept in a map for the rest of the process, and the files
 * are removed when that map is destroyed at exit.
 */
#include "bench/BenchSupport.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/Process.h"

namespace {

// The programs set the allocator so before they start; a benchmark of their
// phases must run under the same setting, or its peak is another heap's.
const bool g_allocatorAsInThePrograms = (ReturnLargeAllocations(), true);

struct Files {
    std::map<std::tuple<int, int, bool, bool>, std::string> paths;
    ~Files()
    {
        for (const auto& entry : paths)
            std::remove(entry.second.c_str());
    }
};

Files& TheFiles()
{
    static Files files;
    return files;
}

}  // namespace

const std::string& ArrayFile(int columns, int rows, bool shuffled, bool modern)
{
    // A new key yields an empty path, which marks a file not yet written. Map entries do not move
    // when others are added, so the returned reference stays valid for later callers.
    std::string& path = TheFiles().paths[{columns, rows, shuffled, modern}];
    if (path.empty()) {
        const char* folder = std::getenv("TMPDIR");
        // The process number keeps benchmark runs going on at the same time from sharing a file.
        path = std::string(folder != nullptr ? folder : "/tmp") + "/qvo1-bench-" + std::to_string(getpid()) + "-" +
               std::to_string(columns) + "x" + std::to_string(rows) + (shuffled ? "-shuffled" : "") +
               (modern ? "-modern" : "") + ".dxf";
        ArrayDrawing array;
        array.columns = columns;
        array.rows = rows;
        array.shuffled = shuffled;
        array.modern = modern;
        std::FILE* out = std::fopen(path.c_str(), "wb");
        // Closing counts as part of writing, since buffered data may fail only then. The path is
        // already in the map, so std::exit, which destroys static objects, also removes a partly
        // written file.
        if (out == nullptr || !WriteArrayDrawing(out, array) || std::fclose(out) != 0) {
            std::fprintf(stderr, "bench: cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
    return path;
}

long long FileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

double PeakMegabytes()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // This is a high-water mark that never falls, so a benchmark run later in the same process
    // reports at least the peak of those before it.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void ReportEntities(benchmark::State& state, long long entitiesPerIteration)
{
    // The library multiplies the count by the iterations and divides by the time: 30,000 entities
    // in 10 iterations over 2 seconds give 150,000 per second.
    state.counters["entities/s"] =
        benchmark::Counter(static_cast<double>(entitiesPerIteration), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = PeakMegabytes();
}

void ArraySizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"side", "shuffled"});
    for (int side : {100, 577})
        for (int shuffled : {0, 1})
            b->Args({side, shuffled});
    b->Unit(benchmark::kMillisecond);
}
