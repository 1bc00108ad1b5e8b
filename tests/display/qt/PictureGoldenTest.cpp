// The view painted offscreen through the Qt device context, compared pixel
// for pixel with golden pictures in tests/fixtures/pictures. On a
// difference the test writes NAME.got.png and NAME.diff.png (the differing
// pixels in red on a faded copy of the golden one) beside the golden picture
// and fails; QVO1_UPDATE_GOLDEN=1 writes the golden pictures instead.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "display/CanvasStack.h"
#include "display/Qvo1View.h"
#include "display/Zoom.h"
#include "framework/GdiObjects.h"
#include "framework/qt/QtPicture.h"
#include "job/ImageBlock.h"
#include "job/JobSettings.h"
#include "job/Qvo1Doc.h"
#include "job/dxfin.h"

namespace {

namespace fs = std::filesystem;

QImage ToImage(const QtPicture& picture)
{
    const std::vector<unsigned> pixels = picture.Pixels();
    QImage image(picture.PixelWidth(), picture.PixelHeight(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xff000000u | pixels[static_cast<std::size_t>(y) * image.width() + x]);
    return image;
}

::testing::AssertionResult MatchesGoldenPicture(const std::string& name, const QImage& got)
{
    const fs::path dir = fs::path(QVO1_FIXTURES) / "pictures";
    const fs::path golden = dir / (name + ".png");
    const fs::path gotPath = dir / (name + ".got.png");
    const fs::path diffPath = dir / (name + ".diff.png");
    const char* update = std::getenv("QVO1_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        fs::create_directories(dir);
        got.save(QString::fromStdString(golden.string()), "PNG");
        return ::testing::AssertionSuccess();
    }
    QImage expected(QString::fromStdString(golden.string()));
    if (expected.isNull()) {
        got.save(QString::fromStdString(gotPath.string()), "PNG");
        return ::testing::AssertionFailure() << "missing golden picture " << golden << "; got written to " << gotPath;
    }
    expected = expected.convertToFormat(QImage::Format_RGB32);
    long differing = 0;
    QImage diff = expected;
    if (expected.size() == got.size()) {
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                const QRgb a = expected.pixel(x, y) & 0xffffff, b = got.pixel(x, y) & 0xffffff;
                if (a != b) {
                    ++differing;
                    diff.setPixel(x, y, qRgb(255, 0, 0));
                } else {
                    const int g = 192 + qGray(a) / 4;
                    diff.setPixel(x, y, qRgb(g, g, g));
                }
            }
        if (differing == 0) {
            fs::remove(gotPath);
            fs::remove(diffPath);
            return ::testing::AssertionSuccess();
        }
    }
    got.save(QString::fromStdString(gotPath.string()), "PNG");
    if (expected.size() == got.size())
        diff.save(QString::fromStdString(diffPath.string()), "PNG");
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ (sizes " << expected.width()
                                         << "x" << expected.height() << " and " << got.width() << "x" << got.height()
                                         << "); got " << gotPath << ", difference " << diffPath;
}

// One scene: what the document holds and how the view is zoomed.
struct SceneCase {
    const char* name;
    int width, height;
    double ratio;
    std::function<void(CQvo1Doc&)> fill;
    double zoom = 1.0;
    Point zoomOffset{};
};

void Append(CQvo1Doc& doc, const Point& c, int marked = 0)
{
    ImageBlock source;
    source.SetCenter(c);
    doc.layout.AppendBlock(source);
    doc.layout.last_block->marked = marked;  // the list does not copy marks
    doc.WidenExtents(c);
}

void ExamplePanel(CQvo1Doc& doc)
{
    ImportDxf(QVO1_EXAMPLES "/panel.dxf", doc);
    doc.layout.ResetSequence();
    doc.layout_ready = doc.layout.GetCount() >= 2 ? 1 : 0;
    CenterOnTable(doc);
}

void MarkedAndStart(CQvo1Doc& doc)
{
    // A marked start block (red ring, black disc), a marked block, plain ones.
    for (int i = 0; i < 4; ++i)
        Append(doc, Point(i * 8.0, i % 2 ? 10.0 : 0.0), i == 1 || i == 2);
    doc.layout.ResetSequence();
    doc.layout.SetStart(doc.layout.first_block->list_next);
    doc.layout_ready = 1;
    CenterOnTable(doc);
}

void LargeArray(CQvo1Doc& doc)
{
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            Append(doc, Point(i * 0.8, (i % 2 ? 39 - j : j) * 1.2));
    doc.layout.ResetSequence();
    doc.layout_ready = 1;
    CenterOnTable(doc);
}

QtPicture Paint(const SceneCase& c, bool gather)
{
    ResetJobSettings();
    theZoom.Reset();
    CQvo1Doc doc;
    if (c.fill)
        c.fill(doc);
    CQvo1View view;
    view.AttachDocument(&doc);
    theZoom.scale_factor = c.zoom;
    theZoom.zoom_offset = c.zoomOffset;
    QtPicture picture(c.width, c.height, c.ratio);
    picture.Paint([&view](CDC& dc) { view.OnDraw(&dc); }, gather);
    view.AttachDocument(nullptr);
    theZoom.Reset();
    ResetJobSettings();
    return picture;
}

const SceneCase kScenes[] = {
    {"empty_view", 400, 300, 1.0, nullptr},
    {"example_panel", 640, 480, 1.0, ExamplePanel},
    {"example_panel_zoomed", 640, 480, 1.0, ExamplePanel, 2.25, Point(-12.0, -40.0)},
    {"marked_and_start", 480, 360, 1.0, MarkedAndStart},
    {"large_array", 640, 480, 1.0, LargeArray},
    {"example_panel_ratio_2", 320, 240, 2.0, ExamplePanel},
    {"marked_and_start_ratio_2", 240, 180, 2.0, MarkedAndStart},
};

class PictureTest : public ::testing::TestWithParam<SceneCase> {};

TEST_P(PictureTest, MatchesItsGoldenPicture)
{
    const SceneCase& c = GetParam();
    const QtPicture picture = Paint(c, true);
    ASSERT_FALSE(picture.IsNull());
    EXPECT_EQ(picture.PixelWidth(), static_cast<int>(c.width * c.ratio));
    EXPECT_TRUE(MatchesGoldenPicture(c.name, ToImage(picture)));
}

// Gathered lines and copied ellipses give exactly the pixels of one painter
// call per figure.
TEST_P(PictureTest, GatheringChangesNoPixel)
{
    const SceneCase& c = GetParam();
    const QtPicture gathered = Paint(c, true);
    const QtPicture plain = Paint(c, false);
    const std::vector<unsigned> a = gathered.Pixels(), b = plain.Pixels();
    ASSERT_EQ(a.size(), b.size());
    std::size_t differing = 0, first = a.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && differing++ == 0)
            first = i;
    EXPECT_EQ(differing, 0u) << "first at pixel " << first % static_cast<std::size_t>(gathered.PixelWidth()) << ","
                             << first / static_cast<std::size_t>(gathered.PixelWidth());
}

INSTANTIATE_TEST_SUITE_P(Scenes, PictureTest, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

// A line covers its first point up to, not including, its last, one pixel
// across, in whole pixels at ratio 1 and 2 (twice as many device pixels),
// gathered or drawn on its own.
TEST(PictureLines, CoverWholePixelsFromTheFirstPointToBeforeTheLast)
{
    struct Case {
        int x1, y1, x2, y2;
        int left, top, right, bottom;  // the pixels covered, logical, inclusive
    };
    const Case cases[] = {
        {2, 5, 12, 5, 2, 5, 11, 5},  // rightward
        {12, 5, 2, 5, 3, 5, 12, 5},  // leftward
        {7, 1, 7, 8, 7, 1, 7, 7},    // down
        {7, 8, 7, 1, 7, 2, 7, 8},    // up
    };
    CPen red;
    red.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    for (double ratio : {1.0, 2.0})
        for (bool gather : {true, false})
            for (const Case& c : cases) {
                QtPicture picture(20, 10, ratio);
                picture.Paint(
                    [&](CDC& dc) {
                        dc.SelectObject(&red);
                        dc.MoveTo(c.x1, c.y1);
                        dc.LineTo(c.x2, c.y2);
                    },
                    gather);
                const std::vector<unsigned> px = picture.Pixels();
                const int w = picture.PixelWidth(), r = static_cast<int>(ratio);
                int wrong = 0;
                for (int y = 0; y < picture.PixelHeight(); ++y)
                    for (int x = 0; x < w; ++x) {
                        const bool inside = x / r >= c.left && x / r <= c.right && y / r >= c.top && y / r <= c.bottom;
                        wrong += (px[static_cast<std::size_t>(y) * w + x] == 0xff0000u) != inside;
                    }
                EXPECT_EQ(wrong, 0) << "ratio " << ratio << (gather ? " gathered " : " plain ") << c.x1 << "," << c.y1
                                    << " to " << c.x2 << "," << c.y2;
            }
}

// At 150 % a pixel is a pixel and a half: every line is two device pixels
// wide wherever it lies, none one and none three.
TEST(PictureLines, EquallyWideAtAFractionalRatio)
{
    CPen black;
    black.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    for (bool gather : {true, false}) {
        QtPicture picture(20, 20, 1.5);
        picture.Paint(
            [&](CDC& dc) {
                dc.SelectObject(&black);
                for (int x = 3; x <= 15; x += 3) {
                    dc.MoveTo(x, 2);
                    dc.LineTo(x, 18);
                }
            },
            gather);
        const std::vector<unsigned> px = picture.Pixels();
        const int w = picture.PixelWidth();
        const int row = 15;  // a device row well inside the lines
        std::vector<int> widths;
        for (int x = 0, run = 0; x <= w; ++x) {
            const bool ink = x < w && px[static_cast<std::size_t>(row) * w + x] == 0u;
            if (ink)
                ++run;
            if (!ink && run)
                widths.push_back(run), run = 0;
        }
        EXPECT_EQ(widths, (std::vector<int>{2, 2, 2, 2, 2})) << (gather ? "gathered" : "plain");
    }
}

// Copied ellipses are told apart by everything that makes them differ: size,
// pen, brush (hollow or its colour) and device pixel ratio; a picture of
// many of them is the picture of each drawn by the painter.
TEST(PictureEllipses, CopiesKeepEverySizePenBrushAndRatioApart)
{
    std::vector<CPen> pens(4);
    std::vector<CBrush> brushes(9);
    const COLORREF colours[] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 0x40), RGB(0, 0, 0x50)};
    for (int i = 0; i < 4; ++i)
        pens[i].CreatePen(PS_SOLID, 1, colours[i]);
    for (int i = 0; i < 8; ++i)
        brushes[i].CreateSolidBrush(RGB(i * 36, 255 - i * 30, (i * 0x11) << 2));
    brushes[8].CreateStockObject(NULL_BRUSH);
    const auto draw = [&](CDC& dc) {
        int n = 0;
        for (int size : {6, 20, 21})
            for (CPen& pen : pens)
                for (CBrush& brush : brushes) {
                    dc.SelectObject(&pen);
                    dc.SelectObject(&brush);
                    const int x = 2 + (n % 18) * 22, y = 2 + (n / 18) * 24;
                    dc.Ellipse(x, y, x + size, y + size);
                    ++n;
                }
    };
    for (double ratio : {1.0, 2.0, 1.0, 3.0}) {
        QtPicture gathered(400, 200, ratio), plain(400, 200, ratio);
        gathered.Paint(draw, true);
        plain.Paint(draw, false);
        EXPECT_TRUE(gathered.Pixels() == plain.Pixels()) << "ratio " << ratio;
    }
}

}  // namespace
