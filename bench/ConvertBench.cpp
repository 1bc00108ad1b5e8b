// The whole conversion as dxf2qvo runs it: read, find, order, write the job
// file.
#include <cstdio>
#include <string>

#include "bench/BenchSupport.h"
#include "cli/Convert.h"

namespace {

void BM_Convert(benchmark::State& state)
{
    const std::string& path =
        ArrayFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), state.range(1) != 0);
    const std::string output = path + ".QVO";
    const std::string log = path + ".log";
    std::FILE* quiet = std::fopen("/dev/null", "w");
    int status = 0;
    for (auto _ : state) {
        std::string args[] = {"dxf2qvo", "--log", log, path, output};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data()};
        status = Dxf2QvoMain(5, argv, quiet, quiet);
    }
    std::fclose(quiet);
    std::remove(output.c_str());
    std::remove(log.c_str());
    if (status != 0)
        state.SkipWithError("the conversion failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * FileSize(path));
    ReportEntities(state, ArrayEntityCount(ArrayDrawing{static_cast<int>(state.range(0)),
                                                        static_cast<int>(state.range(0)), 10.0, false, 1}));
}

}  // namespace

BENCHMARK(BM_Convert)->Apply(ArraySizes);
