/*
 * Checks zooming about a clicked device point through the shared objects theZoom and
 * theCanvasStack, whose state the fixture resets before each test. A paint leaves its mapping on
 * the stack and ZoomAbout works from that mapping, so the tests paint first and click afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "DisplayTestSupport.h"
#include "display/CanvasStack.h"
#include "display/Qvo1View.h"
#include "display/Zoom.h"
#include "framework/RecordingDC.h"

namespace {

class Zoom : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDisplayState();
        view.AttachDocument(&doc);
        // The worked fit: table point q at device (8·(q.x + 28), 600 − 8·(q.y + 6)).
        FillDocument(doc, {{0, 30}, {10, 20}});
    }
    void TearDown() override { view.AttachDocument(nullptr); }

    std::vector<std::string> Paint()
    {
        RecordingDC dc(800, 600);
        view.OnDraw(&dc);
        return Figures(dc.Lines());
    }

    CQvo1Doc doc;
    CQvo1View view;
};

TEST_F(Zoom, ApplyToAtStartLeavesTheMapping)
{
    RecordingDC dc(800, 600);
    theCanvasStack.Begin(&dc);
    theCanvasStack.Top()->Scale(3, 3);
    theCanvasStack.Top()->Translate(1, 2);
    const CTransform before = theCanvasStack.Top()->transform;
    theZoom.ApplyTo(theCanvasStack);
    // Compares the raw bytes of the matrix, so even a 0.0 turned into -0.0 would fail.
    EXPECT_EQ(std::memcmp(before.m, theCanvasStack.Top()->transform.m, sizeof before.m), 0);
}

TEST_F(Zoom, WorkedExample)
{
    Paint();
    // By the fit, device (224, 312) is x = 224/8 − 28 = 0 and y = (600 − 312)/8 − 6 = 30. With
    // offset (0, −10) the block lands at 1.5·30 − 10 = 35, device y 600 − 8·41 = 272. Under the
    // click now lies the y with 1.5·y − 10 = 30, which is 80/3.
    theZoom.ZoomAbout(1.5, 224, 312);
    EXPECT_EQ(theZoom.scale_factor, 1.5);
    EXPECT_NEAR(theZoom.zoom_offset.x, 0.0, 1e-12);
    EXPECT_NEAR(theZoom.zoom_offset.y, -10.0, 1e-12);
    const auto lines = Paint();
    // The block at (0, 30) is now drawn around device (224, 272).
    int centred = 0;
    for (const std::string& l : lines) {
        int x1, y1, x2, y2;
        if (std::sscanf(l.c_str(), "Ellipse %d %d %d %d", &x1, &y1, &x2, &y2) == 4 && x1 + x2 == 2 * 224 &&
            y1 + y2 == 2 * 272)
            ++centred;
    }
    EXPECT_EQ(centred, 1);
    const Point under = theCanvasStack.DeviceToWorld(224, 312);
    EXPECT_NEAR(under.x, 0.0, 1e-12);
    EXPECT_NEAR(under.y, 80.0 / 3.0, 1e-12);
}

TEST_F(Zoom, InThenOutIsExactlyUnzoomed)
{
    const Point clicks[][2] = {{{224, 312}, {224, 312}}, {{10, 20}, {700, 580}}, {{400, 1}, {3, 300}}};
    for (const auto& c : clicks) {
        ResetDisplayState();
        Paint();
        theZoom.ZoomAbout(1.5, c[0].x, c[0].y);
        Paint();
        // In doubles 1.5 · (2.0 / 3.0) rounds to exactly 1.0; the offset must return to zero even
        // when the second click is elsewhere.
        theZoom.ZoomAbout(2.0 / 3.0, c[1].x, c[1].y);
        EXPECT_EQ(theZoom.scale_factor, 1.0);
        EXPECT_EQ(theZoom.zoom_offset, Point(0, 0));
    }
}

TEST_F(Zoom, ThreeZoomInsGive3375)
{
    for (int i = 0; i < 3; ++i) {
        Paint();
        theZoom.ZoomAbout(1.5, 300, 200);
    }
    EXPECT_EQ(theZoom.scale_factor, 3.375);
}

TEST_F(Zoom, ScaleThatIsNotPositiveStartsOver)
{
    for (double typed : {0.0, -2.0}) {
        // ZoomAbout needs a painted mapping; without one it would return early and leave the typed
        // scale standing.
        Paint();
        theZoom.scale_factor = typed;
        theZoom.zoom_offset = Point(5, 5);
        theZoom.ZoomAbout(1.5, 224, 312);
        EXPECT_EQ(theZoom.scale_factor, 1.0) << typed;
        EXPECT_EQ(theZoom.zoom_offset, Point(0, 0)) << typed;
    }
}

TEST_F(Zoom, WithoutAPaintNothingChanges)
{
    theCanvasStack.Clear();
    theZoom.ZoomAbout(1.5, 224, 312);
    EXPECT_EQ(theZoom.scale_factor, 1.0);
}

}  // namespace
