#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "bench/ArrayDrawing.h"

// An array drawing written once per process into the temporary folder; the
// path of the file (kept warm in the page cache by the first reader).
const std::string& ArrayFile(int columns, int rows, bool shuffled, bool modern = false);

long long FileSize(const std::string& path);

// Peak resident memory of the process so far, in megabytes (ru_maxrss).
double PeakMegabytes();

// Entities per second and the process's peak memory as benchmark counters.
void ReportEntities(benchmark::State& state, long long entitiesPerIteration);

// The array sizes every benchmark runs: 100 x 100 and 577 x 577, each in
// row order (0) and shuffled (1).
void ArraySizes(benchmark::internal::Benchmark* b);
