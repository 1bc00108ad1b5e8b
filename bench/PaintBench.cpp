// The paint of a large layout: 100,000 blocks (a 316 x 316 array with its
// exposure path), on the recording device context and on the Qt painter
// over a picture. A paint that stays within a few frames is interactive.
//
// bench_Paint --dump=DIR writes, instead of timing, the trace and the PNG
// picture of a set of paints (the large layout plain and zoomed, a scattered
// layout with marked blocks, shared centres and blocks off the window, and a
// stream of random device-context calls) into DIR. Two builds whose dumps
// are byte for byte the same issue the same calls and paint the same pixels.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "display/CanvasStack.h"
#include "display/Qvo1View.h"
#include "display/Zoom.h"
#include "framework/RecordingDC.h"
#include "framework/qt/QtPicture.h"
#include "job/ImageBlock.h"
#include "job/JobSettings.h"
#include "job/Qvo1Doc.h"

namespace {

constexpr int kSide = 316;  // 99,856 blocks

void Widen(CQvo1Doc& doc, const Point& c)
{
    doc.min_x = std::min(doc.min_x, c.x);
    doc.max_x = std::max(doc.max_x, c.x);
    doc.min_y = std::min(doc.min_y, c.y);
    doc.max_y = std::max(doc.max_y, c.y);
}

// A side x side array on the table, in serpentine order as the import gives
// a grid; every other block marked when alternate (the pen then changes at
// every block).
void Fill(CQvo1Doc& doc, int side, bool alternate)
{
    ResetJobSettings();
    ImageBlock source;
    const double pitchX = 31.6 / side, pitchY = 47.4 / side;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const Point c(i * pitchX - 15.8, ((i % 2) ? side - 1 - j : j) * pitchY + 5.0);
            source.SetCenter(c);
            source.marked = alternate && ((i + j) % 2) ? 1 : 0;
            doc.layout.AppendBlock(source);
            Widen(doc, c);
        }
    }
    doc.layout.ResetSequence();
    doc.layout_ready = 1;
    CenterOnTable(doc);
}

struct Scene {
    CQvo1Doc doc;
    CQvo1View view;
    int side;
    Scene(int n, bool alternate) : side(n)
    {
        Fill(doc, n, alternate);
        view.AttachDocument(&doc);
    }
    ~Scene() { view.AttachDocument(nullptr); }
};

Scene& SceneOf(int side, bool alternate = false)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<Scene>> scenes;
    auto& scene = scenes[{side, alternate}];
    if (!scene)
        scene = std::make_unique<Scene>(side, alternate);
    return *scene;
}

Scene& TheScene()
{
    return SceneOf(kSide);
}

void Report(benchmark::State& state, std::size_t calls, int blocks)
{
    state.counters["blocks"] = blocks;
    state.counters["dc_calls"] = static_cast<double>(calls);
    state.counters["dc_calls_per_s"] = benchmark::Counter(
        static_cast<double>(calls) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = PeakMegabytes();
}

// The calls are recorded; their text is written only when asked for.
void BM_PaintRecording(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::size_t calls = 0;
    for (auto _ : state) {
        RecordingDC dc(1600, 1200);
        scene.view.OnDraw(&dc);
        calls = dc.CallCount();
    }
    Report(state, calls, kSide * kSide);
}

// The same, with the text of every line written, as a test reading the
// trace would have it.
void BM_PaintRecordingLines(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::size_t calls = 0;
    for (auto _ : state) {
        RecordingDC dc(1600, 1200);
        scene.view.OnDraw(&dc);
        calls = dc.Lines().size();
    }
    Report(state, calls, kSide * kSide);
}

// The window's paint of a side x side array into a 1600 x 1200 picture at
// device pixel ratio range(1) (1 or 2), through the Qt device context with
// its lines gathered (range(2) = 1) or with one painter call per figure
// (range(2) = 0, the plain form it must beat).
void PaintQt(benchmark::State& state, bool alternate)
{
    const int side = static_cast<int>(state.range(0));
    Scene& scene = SceneOf(side, alternate);
    QtPicture picture(1600, 1200, static_cast<double>(state.range(1)));
    const bool gather = state.range(2) != 0;
    std::size_t calls = 0;
    {
        RecordingDC counter(picture.Width(), picture.Height());
        scene.view.OnDraw(&counter);
        calls = counter.CallCount();
    }
    const auto paint = [&scene](CDC& dc) { scene.view.OnDraw(&dc); };
    for (auto _ : state)
        picture.Paint(paint, gather);
    Report(state, calls, side * side);
}

void BM_PaintQt(benchmark::State& state)
{
    PaintQt(state, false);
}
// Every other block marked: the pen changes colour at every block.
void BM_PaintQtAlternating(benchmark::State& state)
{
    PaintQt(state, true);
}

void RandomCalls(CDC& dc);

// The stream of random device-context calls of the dump: every figure,
// rectangles among the lines, pens and brushes changing often.
void BM_PaintQtRandomCalls(benchmark::State& state)
{
    QtPicture picture(400, 300);
    const bool gather = state.range(0) != 0;
    for (auto _ : state)
        picture.Paint(RandomCalls, gather);
    state.counters["dc_calls"] = 40000;
}

// ---- dump mode -------------------------------------------------------------

// A small fixed generator: the same numbers on every build and machine.
struct Lcg {
    std::uint64_t s;
    explicit Lcg(std::uint64_t seed) : s(seed) {}
    std::uint32_t Next()
    {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(s >> 33);
    }
    int Between(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1)); }
};

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The trace of draw on a recording device context and its picture on the Qt
// painter, as DIR/name.trace and DIR/name.png.
bool Dump(const std::string& dir, const std::string& name, int w, int h, const std::function<void(CDC&)>& draw)
{
    std::string trace;
    {
        RecordingDC dc(w, h);
        draw(dc);
        for (const std::string& line : dc.Lines())
            trace += line + "\n";
    }
    QtPicture picture(w, h);
    picture.Paint(draw);
    std::string png;
    const bool encoded = picture.EncodePng(png);
    const bool ok =
        encoded && WriteFile(dir + "/" + name + ".trace", trace) && WriteFile(dir + "/" + name + ".png", png);
    std::cout << name << ": " << (ok ? "written" : "FAILED") << "\n";
    return ok;
}

// A paint of doc's layout at the zoom given, through the view.
std::function<void(CDC&)> ViewPaint(CQvo1View& view, double scale, Point offset)
{
    return [&view, scale, offset](CDC& dc) {
        theZoom.scale_factor = scale;
        theZoom.zoom_offset = offset;
        view.OnDraw(&dc);
        theZoom.scale_factor = 1.0;
        theZoom.zoom_offset = Point(0.0, 0.0);
    };
}

// Scattered blocks: random centres, some shared, some far outside the
// table, a few marked, the start block in the middle of the list.
void FillScattered(CQvo1Doc& doc)
{
    ResetJobSettings();
    Lcg rng(7);
    ImageBlock source;
    Point last;
    for (int i = 0; i < 3000; ++i) {
        Point c(rng.Between(-4000, 4000) / 100.0, rng.Between(-3000, 9000) / 100.0);
        if (i % 97 == 5)
            c = last;  // a shared centre: no arrow
        if (i % 211 == 3)
            c = Point(rng.Between(-900, 900), rng.Between(-900, 900));  // far out
        source.SetCenter(c);
        source.marked = (i % 53 == 0) ? 1 : 0;
        doc.layout.AppendBlock(source);
        Widen(doc, c);
        last = c;
    }
    doc.layout.ResetSequence();
    ImageBlock* b = doc.layout.first_block;
    for (int i = 0; i < 1500 && b; ++i)
        b = b->list_next;
    if (b)
        doc.layout.SetStart(b);
    doc.layout_ready = 1;
    CenterOnTable(doc);
}

// Device-context calls straight from a generator: every figure, corners in
// any order, empty and one-pixel figures, coordinates far off the picture,
// pens and brushes changing or not between figures, text, saved states.
void RandomCalls(CDC& dc)
{
    static std::vector<CPen> pens(6);
    static std::vector<CBrush> brushes(5);
    const COLORREF colours[] = {RGB(0, 0, 0),   RGB(255, 255, 255), RGB(229, 229, 229),
                                RGB(255, 0, 0), RGB(0, 255, 0),     RGB(12, 34, 56)};
    for (int i = 0; i < 6; ++i)
        pens[i].CreatePen(PS_SOLID, 1, colours[i]);
    for (int i = 0; i < 4; ++i)
        brushes[i].CreateSolidBrush(colours[i + 1]);
    brushes[4].CreateStockObject(NULL_BRUSH);
    Lcg rng(11);
    auto coord = [&](int size) {
        switch (rng.Between(0, 15)) {
        case 0:
            return rng.Between(-2000000, 2000000);
        case 1:
            return rng.Between(-60, 0);
        case 2:
            return size + rng.Between(0, 60);
        default:
            return rng.Between(-20, size + 20);
        }
    };
    int saved = 0;
    for (int i = 0; i < 40000; ++i) {
        const int op = rng.Between(0, 99);
        if (op < 30) {
            dc.MoveTo(coord(400), coord(300));
            dc.LineTo(coord(400), coord(300));
        } else if (op < 50) {
            dc.LineTo(coord(400), coord(300));  // joined to the last one
        } else if (op < 60) {
            const int x = coord(400), y = coord(300), d = rng.Between(0, 3) == 0 ? 2 : 25;
            dc.Rectangle(x, y, x + rng.Between(-d, d), y + rng.Between(-d, d));
        } else if (op < 61) {
            dc.Rectangle(coord(400), coord(300), coord(400), coord(300));
        } else if (op < 75) {
            const int x = coord(400), y = coord(300), r = rng.Between(0, 3) == 0 ? rng.Between(0, 2) : 10;
            dc.Ellipse(x - r, y - r, x + r, y + r);
        } else if (op < 76) {
            dc.Ellipse(coord(400), coord(300), coord(400), coord(300));
        } else if (op < 86) {
            dc.SelectObject(rng.Between(0, 9) == 0 ? nullptr : &pens[rng.Between(0, 5)]);
        } else if (op < 95) {
            dc.SelectObject(rng.Between(0, 9) == 0 ? nullptr : &brushes[rng.Between(0, 4)]);
        } else if (op < 97) {
            static const char* texts[] = {"XY Table", "No DXF File loaded", "", "a\"b"};
            const char* t = texts[rng.Between(0, 3)];
            dc.TextOut(coord(400), coord(300), rng.Between(0, 5) == 0 ? nullptr : t,
                       t ? static_cast<int>(std::strlen(t)) - rng.Between(0, 1) : 0);
        } else if (op < 98) {
            saved = dc.SaveDC();
        } else {
            dc.RestoreDC(rng.Between(0, 3) == 0 ? rng.Between(-3, 5) : saved);
        }
    }
}

int RunDump(const std::string& dir)
{
    bool ok = true;
    Scene& scene = TheScene();
    ok &= Dump(dir, "array_1600x1200", 1600, 1200, ViewPaint(scene.view, 1.0, Point(0.0, 0.0)));
    ok &= Dump(dir, "array_zoomed_1600x1200", 1600, 1200, ViewPaint(scene.view, 3.375, Point(-30.0, -90.0)));
    ok &= Dump(dir, "array_zoomed_far_640x480", 640, 480, ViewPaint(scene.view, 60.0, Point(-1100.0, -2000.0)));
    ok &= Dump(dir, "array_shrunk_300x200", 300, 200, ViewPaint(scene.view, 0.2, Point(5.0, 3.0)));
    {
        CQvo1Doc doc;
        CQvo1View view;
        FillScattered(doc);
        view.AttachDocument(&doc);
        ok &= Dump(dir, "scattered_800x600", 800, 600, ViewPaint(view, 1.0, Point(0.0, 0.0)));
        ok &= Dump(dir, "scattered_zoomed_1024x768", 1024, 768, ViewPaint(view, 2.25, Point(-10.0, -40.0)));
        ok &= Dump(dir, "scattered_tiny_50x40", 50, 40, ViewPaint(view, 1.0, Point(0.0, 0.0)));
        view.AttachDocument(nullptr);
    }
    {
        CQvo1Doc doc;
        CQvo1View view;
        view.AttachDocument(&doc);
        ok &= Dump(dir, "no_dxf_800x600", 800, 600, ViewPaint(view, 1.0, Point(0.0, 0.0)));
        view.AttachDocument(nullptr);
    }
    ok &= Dump(dir, "random_calls_400x300", 400, 300, RandomCalls);
    ResetJobSettings();
    return ok ? 0 : 1;
}

}  // namespace

BENCHMARK(BM_PaintRecording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintRecordingLines)->Unit(benchmark::kMillisecond);
// {side, ratio, gather}
BENCHMARK(BM_PaintQt)
    ->ArgNames({"side", "ratio", "gather"})
    ->ArgsProduct({{10, 30, 100, 316}, {1}, {0, 1}})
    ->Args({316, 2, 1})
    ->Args({316, 2, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintQtAlternating)
    ->ArgNames({"side", "ratio", "gather"})
    ->ArgsProduct({{30, 100}, {1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintQtRandomCalls)->ArgName("gather")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Pictures and fonts without a display.
    EnsureGuiApplication();
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--dump=", 7) == 0)
            return RunDump(argv[i] + 7);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
