#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "DisplayTestSupport.h"
#include "display/CanvasStack.h"
#include "display/LayoutDrawing.h"
#include "display/Qvo1View.h"
#include "display/Zoom.h"
#include "framework/RecordingDC.h"
#include "job/JobSettings.h"

namespace {

class LayoutDrawing : public ::testing::Test {
protected:
    void SetUp() override { ResetDisplayState(); }

    // One paint of the view at 800 x 600: the worked fit maps a table point
    // q to device (8·(q.x + 28), 600 − 8·(q.y + 6)).
    std::vector<std::string> Paint(int width = 800, int height = 600)
    {
        RecordingDC dc(width, height);
        CQvo1View view;
        view.AttachDocument(&doc);
        view.OnDraw(&dc);
        view.AttachDocument(nullptr);
        trace = dc.Trace();
        return Figures(dc.Lines());
    }

    static int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix)
    {
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    CQvo1Doc doc;
    std::string trace;
};

// Table (label, then white rectangle), arrows along the path, symbols in
// list order: the whole paint of two blocks 20 units apart.
TEST_F(LayoutDrawing, TwoBlocksGolden)
{
    FillDocument(doc, {{-10, 20}, {10, 20}});
    Paint();
    EXPECT_TRUE(MatchesGolden("two_blocks_800x600.txt", trace));
}

// The arrowhead: tip 12 units from the first centre, barb ends at 10 units,
// 0.5 units either side of the shaft; 8 pixels per unit.
TEST_F(LayoutDrawing, ArrowGeometry)
{
    FillDocument(doc, {{-10, 20}, {10, 20}});
    const auto lines = Paint();
    const std::vector<std::string> arrow = {
        "MoveTo 144 392", "LineTo 304 392 pen=#00ff00",  // shaft
        "MoveTo 240 392", "LineTo 224 396 pen=#00ff00",  // barb below (y down on the device)
        "MoveTo 240 392", "LineTo 224 388 pen=#00ff00",  // barb above
    };
    const auto at = std::search(lines.begin(), lines.end(), arrow.begin(), arrow.end());
    EXPECT_NE(at, lines.end()) << trace;
    EXPECT_EQ(CountPrefix(lines, "LineTo") - 1 - 4, 3)
        << "the line of Begin, one arrow of three lines, two arms per block";
}

TEST_F(LayoutDrawing, EmptyListDrawsOnlyTheTable)
{
    RecordingDC dc(200, 100);
    theCanvasStack.Begin(&dc);
    dc.Clear();
    LayoutType empty;
    DrawLayout(empty, theCanvasStack);
    EXPECT_EQ(Figures(dc.Lines()), (std::vector<std::string>{"TextOut -20 35 \"XY Table\"",
                                                             "Rectangle -20 100 20 40 pen=#ffffff brush=#ffffff"}));
}

TEST_F(LayoutDrawing, SingleBlockIsFilledAndHasNoArrow)
{
    FillDocument(doc, {{0, 30}});
    RecordingDC dc(800, 600);
    theCanvasStack.Begin(&dc);
    theCanvasStack.Top()->Scale(8, 8);
    dc.Clear();
    DrawLayout(doc.layout, theCanvasStack);
    const auto lines = Figures(dc.Lines());
    EXPECT_EQ(CountPrefix(lines, "LineTo"), 2) << "the two arms only";
    EXPECT_EQ(CountPrefix(lines, "Ellipse -10 350 10 370 pen=#000000 brush=#000000"), 1) << dc.Trace();
}

struct MarkCase {
    const char* name;
    int markedBlock;  // 0 or 1; block 0 is the start block
    std::vector<std::string> symbols;
};

TEST_F(LayoutDrawing, MarkedBlockIsRedAndStartBlockFilled)
{
    const MarkCase cases[] = {
        {"marked second block",
         1,
         {"Ellipse 134 382 154 402 pen=#000000 brush=#000000", "LineTo 157 392 pen=#000000",
          "LineTo 144 405 pen=#000000", "Ellipse 294 382 314 402 pen=#ff0000 brush=hollow",
          "LineTo 317 392 pen=#ff0000", "LineTo 304 405 pen=#ff0000"}},
        // A marked start block: red outline, black interior, red arms.
        {"marked start block",
         0,
         {"Ellipse 134 382 154 402 pen=#ff0000 brush=#000000", "LineTo 157 392 pen=#ff0000",
          "LineTo 144 405 pen=#ff0000", "Ellipse 294 382 314 402 pen=#000000 brush=hollow",
          "LineTo 317 392 pen=#000000", "LineTo 304 405 pen=#000000"}},
    };
    for (const MarkCase& c : cases) {
        FillDocument(doc, {{-10, 20}, {10, 20}});
        (c.markedBlock == 0 ? doc.layout.first_block : doc.layout.last_block)->marked = 1;
        const auto lines = Paint();
        std::vector<std::string> symbols;
        for (const std::string& l : std::vector<std::string>(lines.begin() + 2, lines.end()))
            if (l.rfind("Ellipse", 0) == 0 || (l.rfind("LineTo", 0) == 0 && l.find("#00ff00") == std::string::npos))
                symbols.push_back(l);
        EXPECT_EQ(symbols, c.symbols) << c.name;
    }
}

// Symbols stay 10 and 13 pixels whatever the zoom; the table scales.
TEST_F(LayoutDrawing, SymbolSizesAreFixedInPixels)
{
    for (double scale : {1.0, 2.0, 0.5, 4.0}) {
        theZoom.scale_factor = scale;
        FillDocument(doc, {{-10, 20}, {10, 20}});
        const auto lines = Paint();
        int ellipses = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            int x1, y1, x2, y2;
            if (std::sscanf(lines[i].c_str(), "Ellipse %d %d %d %d", &x1, &y1, &x2, &y2) == 4) {
                ++ellipses;
                EXPECT_EQ(x2 - x1, 20) << scale;
                EXPECT_EQ(y2 - y1, 20) << scale;
                int ax, ay, bx, by;
                ASSERT_EQ(std::sscanf(lines[i + 1].c_str(), "MoveTo %d %d", &ax, &ay), 2);
                ASSERT_EQ(std::sscanf(lines[i + 2].c_str(), "LineTo %d %d", &bx, &by), 2);
                EXPECT_EQ(bx - ax, 26) << scale;
            }
            if (lines[i].find("pen=#ffffff") != std::string::npos &&
                std::sscanf(lines[i].c_str(), "Rectangle %d %d %d %d", &x1, &y1, &x2, &y2) == 4) {
                EXPECT_EQ(x2 - x1, static_cast<int>(320 * scale)) << "table width at zoom " << scale;
            }
        }
        EXPECT_EQ(ellipses, 2);
    }
}

TEST_F(LayoutDrawing, ArrowBetweenBlocksOnOneCentreDrawsNothing)
{
    // Under mappings whose inverse is not exact as well as the plain fit.
    const struct {
        double scale;
        Point zoomOffset, globalOffset;
    } cases[] = {{1.0, {0, 0}, {0, 0}}, {1.5, {0.1, -0.7}, {0.3, 1.1}}, {3.375, {-1.3, 2.9}, {-0.1, 0.7}}};
    for (const auto& c : cases) {
        theZoom.scale_factor = c.scale;
        theZoom.zoom_offset = c.zoomOffset;
        global_offset_x = c.globalOffset.x;
        global_offset_y = c.globalOffset.y;
        FillDocument(doc, {{0.1, 29.7}, {0.1, 29.7}, {5, 30}});
        const auto lines = Paint();
        EXPECT_EQ(CountPrefix(lines, "LineTo") - 1 - 6, 3) << "only the arrow to the third block\n" << trace;
        EXPECT_EQ(CountPrefix(lines, "Ellipse"), 3);
    }
}

TEST_F(LayoutDrawing, CursorIsPutBack)
{
    FillDocument(doc, {{0, 0}, {5, 5}, {10, 10}});
    doc.layout.Rewind();
    doc.layout.MoveNext();
    ImageBlock* cursor = doc.layout.current;
    Paint();
    EXPECT_EQ(doc.layout.current, cursor);
}

// The walk along the path is bounded by the number of blocks: long jobs
// draw in full, a path that goes round a ring is reset to list order.
TEST_F(LayoutDrawing, LongPathsAreDrawnInFull)
{
    for (int n : {1001, 1002, 1500}) {
        std::vector<Point> centres;
        for (int i = 0; i < n; ++i)
            centres.push_back(Point(i % 40 - 20, i / 40));
        FillDocument(doc, centres);
        const auto lines = Paint();
        EXPECT_EQ(CountPrefix(lines, "Ellipse"), n) << n;
        EXPECT_EQ(doc.layout.start_block, doc.layout.first_block);
    }
}

TEST_F(LayoutDrawing, RingThroughTheStartBlockIsReset)
{
    FillDocument(doc, {{-10, 20}, {0, 20}, {10, 20}});
    ImageBlock* b1 = doc.layout.first_block;
    ImageBlock* b2 = b1->list_next;
    ImageBlock* b3 = b2->list_next;
    // No operation makes this ring; a damaged path must not hang the paint.
    b3->path_next = b1;
    b1->path_prev = b3;
    const auto lines = Paint();
    EXPECT_EQ(CountPrefix(lines, "Ellipse"), 0) << "the paint ends without symbols";
    EXPECT_EQ(doc.layout.start_block, b1);
    EXPECT_EQ(b1->path_prev, nullptr);
    EXPECT_EQ(b3->path_next, nullptr);
    EXPECT_EQ(b1->path_next, b2);
    const auto next = Paint();
    EXPECT_EQ(CountPrefix(next, "Ellipse"), 3);
}

TEST_F(LayoutDrawing, LabelIsCoveredByTheTable)
{
    // The label is drawn before the white table, at 5 units above its top.
    FillDocument(doc, {{-10, 20}, {10, 20}});
    const auto lines = Paint();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[2], "Rectangle 0 600 800 0 pen=#e5e5e5 brush=#e5e5e5");
    EXPECT_EQ(lines[3], "TextOut 64 32 \"XY Table\"");
    EXPECT_EQ(lines[4], "Rectangle 64 552 384 72 pen=#ffffff brush=#ffffff");
}

}  // namespace
