// The paint of a large layout: 100,000 blocks (a 316 x 316 array with its
// exposure path), on the recording device context and on the Qt painter
// over a picture. A paint that stays within a few frames is interactive.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "bench/BenchSupport.h"
#include "display/Qvo1View.h"
#include "framework/RecordingDC.h"
#include "framework/qt/QtPainterDC.h"
#include "job/ImageBlock.h"
#include "job/JobSettings.h"
#include "job/Qvo1Doc.h"

namespace {

constexpr int kSide = 316;  // 99,856 blocks

void Fill(CQvo1Doc& doc)
{
    ResetJobSettings();
    ImageBlock source;
    for (int i = 0; i < kSide; ++i) {
        for (int j = 0; j < kSide; ++j) {
            // Serpentine, as the import orders a grid.
            const Point c(i * 0.1 - 15.8, ((i % 2) ? kSide - 1 - j : j) * 0.15 + 5.0);
            source.SetCenter(c);
            doc.layout.AppendBlock(source);
            doc.min_x = std::min(doc.min_x, c.x);
            doc.max_x = std::max(doc.max_x, c.x);
            doc.min_y = std::min(doc.min_y, c.y);
            doc.max_y = std::max(doc.max_y, c.y);
        }
    }
    doc.layout.ResetSequence();
    doc.layout_ready = 1;
    CenterOnTable(doc);
}

struct Scene {
    CQvo1Doc doc;
    CQvo1View view;
    Scene()
    {
        Fill(doc);
        view.AttachDocument(&doc);
    }
    ~Scene() { view.AttachDocument(nullptr); }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_PaintRecording(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::size_t calls = 0;
    for (auto _ : state) {
        RecordingDC dc(1600, 1200);
        scene.view.OnDraw(&dc);
        calls = dc.Lines().size();
    }
    state.counters["blocks"] = kSide * kSide;
    state.counters["dc_calls"] = static_cast<double>(calls);
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_PaintQt(benchmark::State& state)
{
    Scene& scene = TheScene();
    QImage picture(1600, 1200, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&picture);
        QtPainterDC dc(painter, picture.width(), picture.height());
        scene.view.OnDraw(&dc);
    }
    state.counters["blocks"] = kSide * kSide;
    state.counters["peak_MB"] = PeakMegabytes();
}

}  // namespace

BENCHMARK(BM_PaintRecording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintQt)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Pictures and fonts without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
