/*
 * Checks how canvas calls become device calls, using a RecordingDC that keeps each call as a line
 * of text to compare. The first tests cover colours and the pen and brush caches, the next ones
 * the mapping of figures to whole pixels, and the last ones the stack that saves and restores
 * canvases. The caches and theCanvasStack are shared between tests, so a test using the stack
 * first calls Begin with its own device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DisplayTestSupport.h"
#include "display/BrushCache.h"
#include "display/CanvasStack.h"
#include "display/Colour.h"
#include "display/PenCache.h"
#include "framework/RecordingDC.h"

namespace {

// Scaling cuts the fraction off instead of rounding: 0.9 gives 229.5 and so 229, while 0.5 and
// 0.501 give 127.5 and 127.755 and share 127. NaN has to come out as 0, and the infinities clamp
// like other values out of range.
TEST(Colour, ClampTimes255Truncated)
{
    const struct {
        double in;
        int out;
    } cases[] = {{1.0, 255}, {0.9, 229}, {0.5, 127}, {0.501, 127},    {0.51, 130},   {0.0, 0},
                 {-0.5, 0},  {1.2, 255}, {NAN, 0},   {INFINITY, 255}, {-INFINITY, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ColourByte(c.in), c.out) << c.in;
}

// The canvas keeps the clamped components as doubles, so b stays 0.5, while the pen has the byte
// 127 (7f).
TEST(Canvas, SetColorSelectsCachedPen)
{
    RecordingDC dc(100, 100);
    CCanvas canvas(&dc);
    canvas.SetColor(0.9, 0.9, 0.9);
    canvas.SetColor(1.2, -0.5, 0.5);
    EXPECT_EQ(canvas.r, 1.0);
    EXPECT_EQ(canvas.g, 0.0);
    EXPECT_EQ(canvas.b, 0.5);
    EXPECT_EQ(dc.Lines(), (std::vector<std::string>{"SelectPen #e5e5e5", "SelectPen #ff007f"}));
    ASSERT_NE(dc.State().pen, nullptr);
    EXPECT_EQ(dc.State().pen->color, RGB(255, 0, 127));
}

TEST(Canvas, CacheKeysOnEightBitColour)
{
    CPen* a = thePenCache.Get(0.5, 0.5, 0.5);
    // The cache is global and may hold pens from other tests, so the count is compared with itself
    // and not with a fixed number.
    const int count = thePenCache.Count();
    EXPECT_EQ(thePenCache.Get(0.501, 0.5, 0.5), a);
    EXPECT_EQ(thePenCache.Count(), count);
    CPen* c = thePenCache.Get(0.51, 0.5, 0.5);
    EXPECT_NE(c, a);
    EXPECT_EQ(c->color, RGB(130, 127, 127));
    EXPECT_EQ(a->color, RGB(127, 127, 127));
    EXPECT_EQ(c->style, PS_SOLID);
    EXPECT_EQ(c->width, 1);
    EXPECT_EQ(theBrushCache.Get(0.5, 0.5, 0.5), theBrushCache.Get(0.501, 0.5, 0.5));
    EXPECT_FALSE(theBrushCache.Get(0.5, 0.5, 0.5)->hollow);
    EXPECT_TRUE(theBrushCache.HollowBrush()->hollow);
}

// SetFill(1) picks the brush from the colour current at that moment, here still black. The later
// SetColor changes the pen alone, so the ellipse has a red outline and a black inside.
TEST(Canvas, BrushKeepsTheColourOfSetFill)
{
    RecordingDC dc(100, 100);
    CCanvas canvas(&dc);
    canvas.SetFill(1);
    canvas.SetColor(1, 0, 0);
    canvas.Circle(50, 50, 10, 0, 360);
    EXPECT_EQ(dc.Lines().back(), "Ellipse 40 40 60 60 pen=#ff0000 brush=#000000");
    canvas.SetFill(0);
    canvas.Circle(50, 50, 10, 0, 360);
    EXPECT_EQ(dc.Lines().back(), "Ellipse 40 40 60 60 pen=#ff0000 brush=hollow");
}

// Under a scale of 2 by 1 the centre lands on (40, 30) and the radius becomes 20 in both
// directions, giving the box 20 10 60 50. Measured along y the radius would stay 10.
TEST(Canvas, CircleRadiusMeasuredAlongX)
{
    RecordingDC dc(100, 100);
    CCanvas canvas(&dc);
    canvas.Scale(2, 1);
    canvas.Circle(20, 30, 10, 0, 360);
    EXPECT_EQ(Figures(dc.Lines()), (std::vector<std::string>{"Ellipse 20 10 60 50 pen=none brush=none"}));
}

TEST(Canvas, LinesTruncateTowardZeroAndJoin)
{
    RecordingDC dc(100, 100);
    CCanvas canvas(&dc);
    canvas.MoveTo(1.9, 2.9);
    EXPECT_TRUE(dc.Lines().empty()) << "MoveTo alone draws nothing";
    canvas.LineTo(10.7, 20.2);
    // -3.7 must become -3; rounding down would give -4.
    canvas.LineTo(-3.7, 4.5);
    EXPECT_EQ(Figures(dc.Lines()), (std::vector<std::string>{"MoveTo 1 2", "LineTo 10 20 pen=none", "MoveTo 10 20",
                                                             "LineTo -3 4 pen=none"}));
    EXPECT_EQ(canvas.pos_x, -3.7) << "the current position is kept untruncated";
}

// The mapping turns y into 100 - y, so the corner (1, 1) becomes (1, 99) and (99, 99) becomes (99,
// 1). They are passed on unsorted. The text's y is 100 - 60.2 = 39.8, cut to 39.
TEST(Canvas, RectangleCornersInCallOrderAndText)
{
    RecordingDC dc(100, 100);
    CCanvas canvas(&dc);
    canvas.Translate(0, 100);
    canvas.Scale(1, -1);
    canvas.Rectangle(1, 1, 99, 99);
    canvas.MoveTo(35.5, 60.2);
    canvas.Text("abc");
    EXPECT_EQ(Figures(dc.Lines()),
              (std::vector<std::string>{"Rectangle 1 99 99 1 pen=none brush=none", "TextOut 35 39 \"abc\""}));
}

// Figures with a coordinate that has no pixel are left out; the rest of the
// drawing goes on.
TEST(Canvas, NonFiniteOrHugeCoordinatesAreNotDrawn)
{
    RecordingDC dc(100, 100);
    CCanvas canvas(&dc);
    // The mapped coordinates are still finite doubles here but far outside the int range; the
    // infinite scale further down covers the other case.
    canvas.Scale(1e300, 1e300);
    canvas.MoveTo(1, 1);
    canvas.LineTo(2, 2);
    canvas.Rectangle(0, 0, 1, 1);
    canvas.Circle(0, 0, 1, 0, 360);
    canvas.Text("x");
    canvas.Scale(0, 0);  // a singular mapping
    // The zero scale maps each finite point to the origin, so this call brings the current
    // position back to a pixel that exists and the next text can be drawn.
    canvas.MoveTo(0, 0);
    canvas.Text("still drawn at the origin");
    canvas.Scale(INFINITY, 1);
    canvas.LineTo(1, 1);
    EXPECT_EQ(Figures(dc.Lines()), (std::vector<std::string>{"TextOut 0 0 \"still drawn at the origin\""}));
    // A mapping with zero scale has no inverse, so the world position cannot come out finite in
    // both coordinates.
    const Point w = canvas.CurrentWorld();
    EXPECT_FALSE(std::isfinite(w.x) && std::isfinite(w.y));
}

// Centre and radius each fit an int, but the right edge, 4000000000, does not. The small circle
// shows that drawing continues afterwards.
TEST(Canvas, CircleWhoseBoxLeavesTheIntRangeIsNotDrawn)
{
    RecordingDC dc(100, 100);
    CCanvas canvas(&dc);
    canvas.Circle(2000000000, 0, 2000000000, 0, 360);
    canvas.Circle(0, 0, 5, 0, 360);
    EXPECT_EQ(Figures(dc.Lines()), (std::vector<std::string>{"Ellipse -5 -5 5 5 pen=none brush=none"}));
}

TEST(CanvasStack, BeginDrawsTheShortLineAndStoresTheClientSize)
{
    RecordingDC dc(800, 600);
    theCanvasStack.Begin(&dc);
    EXPECT_EQ(theCanvasStack.ClientSize(), Point(800, 600));
    EXPECT_EQ(theCanvasStack.Depth(), 1);
    EXPECT_EQ(dc.Lines(), (std::vector<std::string>{"MoveTo 0 600", "LineTo 100 550 pen=none"}));
    // World y runs up from the bottom of the 600 high client area, so device y 596 is world y 4.
    // The current position is the world origin, although the short line ended elsewhere.
    EXPECT_EQ(theCanvasStack.DeviceToWorld(3, 596), Point(3, 4));
    EXPECT_EQ(theCanvasStack.CurrentWorld(), Point(0, 0));
}

TEST(CanvasStack, SaverRestoresEverything)
{
    RecordingDC dc(800, 600);
    theCanvasStack.Begin(&dc);
    CCanvas* top = theCanvasStack.Top();
    top->SetColor(0, 0, 1);
    top->SetFill(1);
    top->MoveTo(7.5, 8.5);
    const CTransform before = top->transform;
    CPen* pen = dc.State().pen;
    CBrush* brush = dc.State().brush;
    {
        CCanvasSaver saver(&theCanvasStack);
        CCanvas* inner = theCanvasStack.Top();
        EXPECT_NE(inner, top);
        EXPECT_EQ(theCanvasStack.Depth(), 2);
        inner->SetColor(1, 0, 0);
        inner->SetFill(0);
        inner->Scale(3, 3);
        inner->Translate(5, 5);
        inner->MoveTo(1, 1);
        // Both canvases draw on the same device, so the inner one really replaces the selected pen
        // and brush, and leaving the scope has to select the old ones again.
        EXPECT_NE(dc.State().pen, pen);
        EXPECT_NE(dc.State().brush, brush);
    }
    EXPECT_EQ(theCanvasStack.Top(), top);
    EXPECT_EQ(theCanvasStack.Depth(), 1);
    EXPECT_EQ(std::memcmp(top->transform.m, before.m, sizeof before.m), 0);
    EXPECT_EQ(top->fill, 1);
    EXPECT_EQ(top->b, 1.0);
    EXPECT_EQ(top->pos_x, 7.5);
    // The position is kept in device coordinates, so world y 8.5 is stored as 591.5.
    EXPECT_EQ(top->pos_y, 600 - 8.5);
    EXPECT_EQ(dc.State().pen, pen);
    EXPECT_EQ(dc.State().brush, brush);
}

// Calls on a stack without a canvas, the saver's included, do nothing and the depth stays 0. Once
// Begin has run, Pop leaves the last canvas in place.
TEST(CanvasStack, EmptyStackAndSingleCanvasAreGuarded)
{
    CCanvasStack stack;
    stack.Push();
    stack.Pop();
    stack.MoveTo(Point(1, 1));
    stack.Translate(Point(1, 1));
    stack.Rectangle(0, 0, 1, 1);
    EXPECT_EQ(stack.Top(), nullptr);
    EXPECT_EQ(stack.DeviceToWorld(5, 5), Point(0, 0));
    {
        CCanvasSaver saver(&stack);
    }
    EXPECT_EQ(stack.Depth(), 0);

    RecordingDC dc(10, 10);
    stack.Begin(&dc);
    CCanvas* only = stack.Top();
    stack.Pop();
    EXPECT_EQ(stack.Top(), only);
    EXPECT_EQ(stack.Depth(), 1);
}

}  // namespace
