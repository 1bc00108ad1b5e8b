// The crosshair finder and the exposure order alone, on entities and points
// already in memory.
#include "bench/BenchSupport.h"
#include "dxf/DxfReader.h"
#include "geometry/EntityList.h"
#include "job/CrosshairIndex.h"
#include "job/FinderBudget.h"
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

// One timed search of list (taken and freed here, untimed), by the exact
// rule when tolerance is 0; the crosshairs it found. Called with the timing
// paused, returns with it resumed.
std::size_t TimedSearch(benchmark::State& state, EntityList* list, double tolerance, FinderBudget& budget)
{
    GenericList* points = ListCreate(sizeof(Point), nullptr);
    CQvo1Doc doc;
    state.ResumeTiming();
    if (tolerance > 0.0)
        FindCrosshairsTolerant(*list, points, doc, tolerance, &budget);
    else
        FindCrosshairsMeasured(*list, points, doc, nullptr, &budget);
    state.PauseTiming();
    const auto found = static_cast<std::size_t>(ListCount(points));
    ListDestroy(points);
    delete list;
    state.ResumeTiming();
    return found;
}

// The exact rule (tolerance 0) or the tolerant one at 1e-9 of the largest
// coordinate, as drawings read by the full reader get it.
void RunFinder(benchmark::State& state, bool tolerant)
{
    const std::string& path =
        ArrayFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), state.range(1) != 0);
    // The largest coordinate: the last column's arm end.
    const ArrayDrawing array;
    const double largest = (static_cast<double>(state.range(0)) - 1.0) * array.pitch + array.pitch / 5.0;
    long long entities = 0;
    std::size_t found = 0;
    FinderBudget budget;
    for (auto _ : state) {
        state.PauseTiming();
        auto* list = new EntityList;
        ReadInto(path, *list);
        entities = list->count;
        found = TimedSearch(state, list, tolerant ? 1e-9 * largest : 0.0, budget);
    }
    state.counters["crosshairs"] = static_cast<double>(found);
    // How far below its budget the search stays.
    state.counters["pair_tests"] = static_cast<double>(budget.tests);
    state.counters["budget_used"] =
        static_cast<double>(budget.tests) / static_cast<double>(DefaultFinderBudget(entities * 2 / 3));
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

// Figures piled at one place, as expansion bombs make them: pile 0 is n x n
// copies of two equal lines and a circle (an array inserted with zero
// spacing), pile 1 the same with a second, longer twin line, pile 2 n * n
// distinct lines 2^-45 apart with a circle each, which runs into the
// budget, pile 3 n * n crosshairs whose arms and centres differ by rounding
// only (expanded blocks at one place), all within the tolerance of each
// other, which stays within the budget. Beside them two real crosshairs.
void BM_FinderPile(benchmark::State& state)
{
    const int pile = static_cast<int>(state.range(0));
    const long long n = state.range(1);
    const bool tolerant = state.range(2) != 0;
    const auto line = [](EntityList& list, double x1, double y1, double x2, double y2) {
        list.Append(new LineEntity(Point(x1, y1), Point(x2, y2)));
    };
    const auto circle = [](EntityList& list, double x, double y) {
        auto* c = new CircleEntity;
        c->centre = Point(x, y);
        c->radius = 0.5;
        list.Append(c);
    };
    long long entities = 0;
    std::size_t found = 0;
    FinderBudget budget;
    for (auto _ : state) {
        state.PauseTiming();
        auto* list = new EntityList;
        line(*list, 9, 0, 11, 0);
        line(*list, 10, -1, 10, 1);
        circle(*list, 10, 0);
        for (long long i = 0; i < n * n; ++i) {
            const double y = pile == 2 ? static_cast<double>(i) * 0x1p-45 : 0.0;
            if (pile == 3) {
                const double d = static_cast<double>(i) * 0x1p-52;
                line(*list, -1 + d, 0, 1, 0);
                line(*list, 0, -1, 0, 1 - d);
                circle(*list, d, 0);
                continue;
            }
            line(*list, -1, y, 1, y);
            if (pile == 0)
                line(*list, -1, y, 1, y);
            else if (pile == 1)
                line(*list, -2, y, 2, y);
            circle(*list, 0, y);
        }
        line(*list, 19, 0, 21, 0);
        line(*list, 20, -1, 20, 1);
        circle(*list, 20, 0);
        entities = list->count;
        found = TimedSearch(state, list, tolerant ? 1e-9 : 0.0, budget);
    }
    state.counters["crosshairs"] = static_cast<double>(found);
    state.counters["pair_tests"] = static_cast<double>(budget.tests);
    state.counters["stopped"] = budget.exhausted ? 1.0 : 0.0;
    ReportEntities(state, entities);
}

int Keep(void* userData, void* element)
{
    static_cast<std::vector<Point>*>(userData)->push_back(*static_cast<const Point*>(element));
    return 0;
}

void BM_Order(benchmark::State& state)
{
    const std::string& path =
        ArrayFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)), state.range(1) != 0);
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
// The exact finder's scaling: the shuffled 1155 x 1155 array (4M entities)
// against the 577 x 577 one above.
BENCHMARK(BM_Finder)->ArgNames({"side", "shuffled"})->Args({1155, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FinderTolerant)->Apply(ArraySizes);
BENCHMARK(BM_Order)->Apply(ArraySizes);
// {pile, n, tolerant}: 300 x 300 copies (the drawing that took minutes),
// 12000 crowded lines stopped by the budget, and 3600 near copies within
// the tolerance.
BENCHMARK(BM_FinderPile)
    ->Args({0, 300, 0})
    ->Args({0, 300, 1})
    ->Args({1, 300, 0})
    ->Args({1, 300, 1})
    ->Args({2, 110, 0})
    ->Args({2, 110, 1})
    ->Args({3, 60, 1})
    ->Unit(benchmark::kMillisecond);
