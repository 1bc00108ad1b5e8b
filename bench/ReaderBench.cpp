// The DXF reader alone: tokens to entities, at the speed of a warm file.
#include <memory>  // before the test: it defines __GLIBC__
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "bench/BenchSupport.h"
#include "dxf/DxfReader.h"
#include "dxf/EntitySplit.h"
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

namespace {

// The same as the import reads: a big drawing's second half on a second
// thread meanwhile.
void BM_ReaderInTwoHalves(benchmark::State& state)
{
    const std::string& path =
        ArrayFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), state.range(1) != 0);
    long long entities = 0;
    EntitySplitOutcome outcome = EntitySplitOutcome::NotTried;
    for (auto _ : state) {
        DxfReader reader(path.c_str());
        EntityList list;
        BasicKindCounts counts{};
        ReadAllEntities(reader, list, counts, {.outcome = &outcome});
        entities = list.count;
        reader.Close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * FileSize(path));
    state.SetLabel(outcome == EntitySplitOutcome::Joined ? "joined" : "one thread");
    ReportEntities(state, entities);
}

}  // namespace

BENCHMARK(BM_ReaderInTwoHalves)->Apply(ArraySizes);

namespace {

// The same into memory the process never touched before, as in the
// converter, where each page's first touch (the system clearing it) is part
// of the reading: every large chunk is mapped afresh and unmapped when the
// list ends, instead of coming back from the allocator's free memory. It
// fixes the allocator's threshold for the rest of the process: the last case.
void BM_ReaderIntoFreshList(benchmark::State& state)
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 20);
#endif
    const std::string& path =
        ArrayFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), state.range(1) != 0);
    long long entities = 0;
    for (auto _ : state) {
        DxfReader reader(path.c_str());
        auto list = std::make_unique<EntityList>();
        while (Entity* e = reader.NextEntity(list->arena))
            list->Append(e);
        entities = list->count;
        reader.Close();
        // Ending the list (some millions of destructors) is not reading.
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * FileSize(path));
    ReportEntities(state, entities);
}

}  // namespace

BENCHMARK(BM_ReaderIntoFreshList)->Apply(ArraySizes);
