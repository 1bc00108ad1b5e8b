// The GDI device context draws what the canvas relies on, the window
// system's way: outline with the pen, inside with the brush, right and
// bottom edges and a line's last point left out, corners in any order.
#include <gtest/gtest.h>

#include <functional>

#include "framework/win32/GdiDC.h"
#include "framework/win32/GdiPicture.h"
#include "framework/win32/WindowsApi.h"

namespace {

// Colours are written as 0xRRGGBB, while a COLORREF keeps red in its low byte: RGB(255, 0, 0) is
// 0x0000ff there. Reading the red pen back as 0xff0000 thus also shows that the channels are not
// swapped.
constexpr std::uint32_t kWhite = 0xffffff, kBlack = 0x000000, kRed = 0xff0000, kGreen = 0x00ff00;

struct Pixel {
    int x, y;
    std::uint32_t rgb;
};

// One figure and the pixels that prove it. The draw function gets a red pen and a green brush,
// neither yet selected, so each case decides what the device context uses.
struct FigureCase {
    const char* name;
    std::function<void(CDC&, CPen&, CBrush&)> draw;
    std::vector<Pixel> pixels;
};

std::vector<FigureCase> Cases()
{
    return {
        {"RectangleOutlineAndInside",
         [](CDC& dc, CPen& pen, CBrush& brush) {
             dc.SelectObject(&pen);
             dc.SelectObject(&brush);
             // Covers x from 2 to 7 and y from 2 to 5. So (7, 5) is the last corner of the
             // outline, and (8, 6) is already outside.
             dc.Rectangle(2, 2, 8, 6);
         },
         {{2, 2, kRed}, {7, 5, kRed}, {4, 4, kGreen}, {8, 6, kWhite}, {8, 4, kWhite}, {4, 6, kWhite}}},
        {"RectangleCornersInEitherOrder",
         [](CDC& dc, CPen& pen, CBrush& brush) {
             dc.SelectObject(&pen);
             dc.SelectObject(&brush);
             dc.Rectangle(8, 6, 2, 2);
         },
         {{2, 2, kRed}, {7, 5, kRed}, {4, 4, kGreen}, {8, 6, kWhite}}},
        {"LineLeavesOutItsLastPoint",
         [](CDC& dc, CPen& pen, CBrush&) {
             dc.SelectObject(&pen);
             dc.MoveTo(1, 1);
             dc.LineTo(10, 1);
         },
         {{1, 1, kRed}, {9, 1, kRed}, {10, 1, kWhite}}},
        {"NothingSelectedDrawsWithTheDcsBlackPen",
         [](CDC& dc, CPen&, CBrush&) {
             dc.MoveTo(0, 3);
             dc.LineTo(5, 3);
         },
         {{0, 3, kBlack}, {4, 3, kBlack}}},
        {"HollowEllipseKeepsItsInside",
         [](CDC& dc, CPen& pen, CBrush&) {
             // Static because the brush is still selected when this function returns, and the
             // device context lives on after it.
             static CBrush hollow;
             hollow.CreateStockObject(NULL_BRUSH);
             dc.SelectObject(&pen);
             dc.SelectObject(&hollow);
             // The box spans pixels 0 to 10 both ways, so the outline touches (5, 0) and (0, 5),
             // and the middle is (5, 5).
             dc.Ellipse(0, 0, 11, 11);
         },
         {{5, 5, kWhite}, {5, 0, kRed}, {0, 5, kRed}}},
        {"RestoreDCPutsTheEarlierPenBack",
         [](CDC& dc, CPen& pen, CBrush&) {
             static CPen green;
             green.CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
             dc.SelectObject(&green);
             // Saved while green is selected, so the restore must undo the later choice of the red
             // pen and the line comes out green.
             const int level = dc.SaveDC();
             dc.SelectObject(&pen);
             dc.RestoreDC(level);
             dc.MoveTo(0, 8);
             dc.LineTo(4, 8);
         },
         {{0, 8, kGreen}, {3, 8, kGreen}}},
    };
}

class GdiFigureTest : public ::testing::TestWithParam<FigureCase> {};

TEST_P(GdiFigureTest, Pixels)
{
    GdiPicture picture(16, 12);
    ASSERT_FALSE(picture.IsNull());
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush brush;
    brush.CreateSolidBrush(RGB(0, 255, 0));
    picture.Paint([&](CDC& dc) { GetParam().draw(dc, pen, brush); });
    // The pixels are read only after Paint has returned, when the drawing is finished.
    const RgbPicture got = picture.Pixels();
    for (const Pixel& p : GetParam().pixels)
        EXPECT_EQ(got.At(p.x, p.y), p.rgb) << "at " << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(Figures, GdiFigureTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GdiDC, OneGdiObjectPerColourAndTheDcsOwnObjectsComeBack)
{
    HDC memory = CreateCompatibleDC(nullptr);
    const HGDIOBJ pen0 = GetCurrentObject(memory, OBJ_PEN), brush0 = GetCurrentObject(memory, OBJ_BRUSH);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    CBrush brush;
    brush.CreateSolidBrush(RGB(4, 5, 6));
    // Counted after the pen and the brush are set up, so the two objects expected below are the
    // ones made when they are first selected.
    const int before = GdiObjectsMade();
    for (int paint = 0; paint < 3; ++paint) {
        GdiDC dc(memory, 10, 10);
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        dc.Rectangle(0, 0, 5, 5);
        // Checked inside the loop, because the end of each round destroys dc, and that puts the
        // memory context's own pen and brush back.
        EXPECT_NE(GetCurrentObject(memory, OBJ_PEN), pen0);
    }
    // One pen and one brush for all three rounds. Making them anew at each paint would give six.
    EXPECT_EQ(GdiObjectsMade(), before + 2);
    EXPECT_EQ(GetCurrentObject(memory, OBJ_PEN), pen0);
    EXPECT_EQ(GetCurrentObject(memory, OBJ_BRUSH), brush0);
    DeleteDC(memory);
}

}  // namespace
