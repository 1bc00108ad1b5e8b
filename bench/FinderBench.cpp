// The crosshair finder and the exposure order alone, on entities and points
// already in memory.
#include "bench/BenchSupport.h"
#include "dxf/DxfReader.h"
#include "geometry/EntityList.h"
#include "job/CrosshairIndex.h"
#include "job/GenericList.h"
#include "job/NearestOrder.h"
#include "job/Qvo1Doc.h"
#include "job/TolerantFinder.h"

namespace {

void ReadInto(const std::string& path, EntityList& list)
{
    DxfReader reader(path.c_str());
    while (Entity* e = reader.NextEntity())
        list.Append(e);
    reader.Close();
}

// The exact rule (tolerance 0) or the tolerant one at 1e-9 of the largest
// coordinate, as drawings read by the full reader get it.
void RunFinder(benchmark::State& state, bool tolerant)
{
    const std::string& path = ArrayFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)),
                                        state.range(1) != 0);
    // The largest coordinate: the last column's arm end.
    const ArrayDrawing array;
    const double largest = (static_cast<double>(state.range(0)) - 1.0) * array.pitch + array.pitch / 5.0;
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
        if (tolerant)
            FindCrosshairsTolerant(*list, points, doc, 1e-9 * largest);
        else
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

void BM_Finder(benchmark::State& state)
{
    RunFinder(state, false);
}

void BM_FinderTolerant(benchmark::State& state)
{
    RunFinder(state, true);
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
BENCHMARK(BM_FinderTolerant)->Apply(ArraySizes);
BENCHMARK(BM_Order)->Apply(ArraySizes);
