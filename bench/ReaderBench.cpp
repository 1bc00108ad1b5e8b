// The DXF reader alone: tokens to entities, at the speed of a warm file.
#include "bench/BenchSupport.h"
#include "dxf/DxfReader.h"
#include "geometry/Entity.h"
#include "geometry/EntityList.h"

namespace {

void BM_Reader(benchmark::State& state)
{
    const std::string& path =
        ArrayFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), state.range(1) != 0);
    long long entities = 0;
    for (auto _ : state) {
        DxfReader reader(path.c_str());
        entities = 0;
        while (Entity* e = reader.NextEntity()) {
            delete e;
            ++entities;
        }
        reader.Close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * FileSize(path));
    ReportEntities(state, entities);
}

}  // namespace

BENCHMARK(BM_Reader)->Apply(ArraySizes);

namespace {

// As the converter reads: into a list whose arena holds the entities.
void BM_ReaderIntoList(benchmark::State& state)
{
    const std::string& path =
        ArrayFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), state.range(1) != 0);
    long long entities = 0;
    for (auto _ : state) {
        DxfReader reader(path.c_str());
        EntityList list;
        while (Entity* e = reader.NextEntity(list.arena))
            list.Append(e);
        entities = list.count;
        reader.Close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * FileSize(path));
    ReportEntities(state, entities);
}

}  // namespace

BENCHMARK(BM_ReaderIntoList)->Apply(ArraySizes);
