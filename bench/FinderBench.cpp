// The crosshair finder and the exposure order alone, on entities and points
// already in memory.
#include "bench/BenchSupport.h"
#include "dxf/DxfReader.h"
#include "geometry/EntityList.h"
#include "job/CrosshairIndex.h"
#include "job/GenericList.h"
#include "job/NearestOrder.h"
#include "job/Qvo1Doc.h"

namespace {

void ReadInto(const std::string& path, EntityList& list)
{
    DxfReader reader(path.c_str());
    while (Entity* e = reader.NextEntity())
        list.Append(e);
    reader.Close();
}

void BM_Finder(benchmark::State& state)
{
    const std::string& path = ArrayFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)),
                                        state.range(1) != 0);
    long long entities = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* list = new EntityList;
        ReadInto(path, *list);
        entities = list->count;
        GenericList* points = ListCreate(sizeof(Point), nullptr);
        CQvo1Doc doc;
        state.ResumeTiming();
        FindCrosshairsIndexed(*list, points, doc);
        state.PauseTiming();
        found = static_cast<std::size_t>(ListCount(points));
        ListDestroy(points);
        delete list;
        state.ResumeTiming();
    }
    state.counters["crosshairs"] = static_cast<double>(found);
    ReportEntities(state, entities);
}

int Keep(void* userData, void* element)
{
    static_cast<std::vector<Point>*>(userData)->push_back(*static_cast<const Point*>(element));
    return 0;
}

void BM_Order(benchmark::State& state)
{
    const std::string& path = ArrayFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)),
                                        state.range(1) != 0);
    std::vector<Point> found;
    CQvo1Doc doc;
    {
        EntityList list;
        ReadInto(path, list);
        GenericList* points = ListCreate(sizeof(Point), nullptr);
        FindCrosshairsIndexed(list, points, doc);
        ListVisit(points, Keep, &found);
        ListDestroy(points);
    }
    const Point corner(doc.min_x, doc.min_y);
    for (auto _ : state) {
        std::vector<int> order = NearestOrder(found, corner);
        benchmark::DoNotOptimize(order.data());
    }
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(found.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = PeakMegabytes();
}

}  // namespace

BENCHMARK(BM_Finder)->Apply(ArraySizes);
BENCHMARK(BM_Order)->Apply(ArraySizes);
