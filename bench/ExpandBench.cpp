// The expansion of the full reader's drawing alone: a grid of mark-block
// inserts (each turned, so only the mark-block route finds them), the same
// number of loose crosshairs, and bombs that must stop at once.
#include <string>

#include "bench/BenchSupport.h"
#include "dxf/ErrorLog.h"
#include "dxf/full/DxfDrawing.h"
#include "job/DrawingExpand.h"

namespace {

std::uint32_t Intern(dxf_full::DxfDrawing& d, const std::string& s)
{
    d.names.push_back(s);
    return static_cast<std::uint32_t>(d.names.size() - 1);
}

dxf_full::RawEntity Line(std::uint32_t layer, double x1, double y1, double x2, double y2)
{
    dxf_full::RawEntity e;
    e.kind = dxf_full::RawKind::Line;
    e.layer = layer;
    e.a = Point(x1, y1);
    e.b = Point(x2, y2);
    return e;
}

dxf_full::RawEntity Circle(std::uint32_t layer, double x, double y)
{
    dxf_full::RawEntity e;
    e.kind = dxf_full::RawKind::Circle;
    e.layer = layer;
    e.a = Point(x, y);
    e.radius = 0.25;
    return e;
}

// side x side crosshairs 2 apart: inserts of one mark block, or loose.
dxf_full::DxfDrawing Grid(int side, bool asBlocks)
{
    dxf_full::DxfDrawing d;
    const std::uint32_t zero = Intern(d, "0");
    const std::uint32_t mark = Intern(d, "MARK");
    dxf_full::BlockDefinition block;
    block.name = mark;
    block.entities = {Line(zero, -0.5, 0, 0.5, 0), Line(zero, 0, -0.5, 0, 0.5), Circle(zero, 0, 0)};
    d.blocks.push_back(block);
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const double x = 2.0 * i;
            const double y = 2.0 * j;
            if (asBlocks) {
                dxf_full::RawEntity e;
                e.kind = dxf_full::RawKind::Insert;
                e.layer = zero;
                e.name = mark;
                e.a = Point(x, y);
                e.rotation = 60;
                d.modelSpace.push_back(e);
            } else {
                d.modelSpace.push_back(Line(zero, x - 0.5, y, x + 0.5, y));
                d.modelSpace.push_back(Line(zero, x, y - 0.5, x, y + 0.5));
                d.modelSpace.push_back(Circle(zero, x, y));
            }
        }
    }
    return d;
}

void BM_Expand(benchmark::State& state)
{
    const dxf_full::DxfDrawing d = Grid(static_cast<int>(state.range(0)), state.range(1) != 0);
    std::size_t out = 0;
    for (auto _ : state) {
        auto* r = new ExpandResult;
        ExpandDrawing(d, ExpandOptions(), *r);
        out = static_cast<std::size_t>(r->loose.count) + r->blockMarks.size();
        state.PauseTiming();
        delete r;
        state.ResumeTiming();
    }
    state.counters["figures"] = static_cast<double>(out);
    ReportEntities(state, static_cast<long long>(d.modelSpace.size()));
}
BENCHMARK(BM_Expand)
    ->ArgNames({"side", "blocks"})
    ->Args({100, 1})
    ->Args({577, 1})
    ->Args({577, 0})
    ->Unit(benchmark::kMillisecond);

// As the import expands: the records go as the figures are made, their
// pages handed on to the figures' arena instead of fresh ones being faulted
// in (each round gets its own copy of the drawing, made untimed).
void BM_ExpandGivingBack(benchmark::State& state)
{
    const dxf_full::DxfDrawing d = Grid(static_cast<int>(state.range(0)), false);
    std::size_t out = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* copy = new dxf_full::DxfDrawing(d);
        auto* r = new ExpandResult;
        state.ResumeTiming();
        ExpandDrawingGivingBack(*copy, ExpandOptions(), *r);
        out = static_cast<std::size_t>(r->loose.count);
        state.PauseTiming();
        delete copy;
        delete r;
        state.ResumeTiming();
    }
    state.counters["figures"] = static_cast<double>(out);
    ReportEntities(state, static_cast<long long>(d.modelSpace.size()));
}
BENCHMARK(BM_ExpandGivingBack)->ArgNames({"side"})->Arg(577)->Unit(benchmark::kMillisecond);

// A chain of 40 blocks, each with a line, a circle and two inserts of the
// next (2^40 figures), and a MINSERT of 100000 x 100000: both stop with the
// message before anything is emitted.
void BM_Bomb(benchmark::State& state)
{
    SetErrorLogPath("/dev/null");
    dxf_full::DxfDrawing d;
    const std::uint32_t zero = Intern(d, "0");
    const int n = 40;
    for (int k = 0; k < n; ++k) {
        dxf_full::BlockDefinition b;
        std::string name = "B";
        name += std::to_string(k);
        b.name = Intern(d, name);
        b.entities = {Line(zero, 0, 0, k, 0), Circle(zero, k, 0)};
        d.blocks.push_back(b);
    }
    for (int k = 0; k + 1 < n; ++k) {
        dxf_full::RawEntity e;
        e.kind = dxf_full::RawKind::Insert;
        e.layer = zero;
        e.name = d.blocks[static_cast<std::size_t>(k + 1)].name;
        d.blocks[static_cast<std::size_t>(k)].entities.push_back(e);
        d.blocks[static_cast<std::size_t>(k)].entities.push_back(e);
    }
    dxf_full::RawEntity top;
    top.kind = dxf_full::RawKind::Insert;
    top.layer = zero;
    top.name = d.blocks[0].name;
    if (state.range(0) == 1) {
        top.name = d.blocks[static_cast<std::size_t>(n - 1)].name;
        top.columns = 100000;
        top.rows = 100000;
    }
    d.modelSpace.push_back(top);
    bool stopped = false;
    for (auto _ : state) {
        ExpandResult r;
        ExpandDrawing(d, ExpandOptions(), r);
        stopped = !r.complete;
    }
    state.counters["stopped"] = stopped ? 1 : 0;
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_Bomb)->ArgName("minsert")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
