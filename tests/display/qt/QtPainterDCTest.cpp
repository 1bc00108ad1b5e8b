/*
 * Draws figures through RenderPng, decodes the PNG it returns and checks single pixels, so drawing
 * and encoding are tested together. The expected edges follow the window system's rules for
 * rectangles, lines and text placed by its top left corner.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "framework/CDC.h"
#include "framework/GdiObjects.h"
#include "framework/qt/PngPreview.h"

namespace {

// Draws through RenderPng and decodes the picture again.
QImage Draw(int w, int h, const std::function<void(CDC&)>& draw)
{
    std::string png, error;
    // An ASSERT cannot be used in a function that returns a value. After a failure the decoded
    // image can be null, which the callers check before reading pixels.
    EXPECT_TRUE(RenderPng(w, h, draw, png, error)) << error;
    EXPECT_EQ(png.substr(0, 4), "\x89PNG");
    return QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
}

// Drops alpha so that a pixel compares directly with 0xRRGGBB.
QRgb At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xffffff;
}

TEST(QtPainterDC, RectangleLikeTheWindowSystem)
{
    CPen red;
    red.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush blue;
    blue.CreateSolidBrush(RGB(0, 0, 255));
    CBrush hollow;
    hollow.CreateStockObject(NULL_BRUSH);
    const QImage image = Draw(40, 40, [&](CDC& dc) {
        dc.SelectObject(&red);
        dc.SelectObject(&blue);
        dc.Rectangle(20, 20, 10, 10);  // corners in any order
        dc.SelectObject(&hollow);
        dc.Rectangle(25, 25, 35, 35);
    });
    ASSERT_FALSE(image.isNull());
    // Outline from 10 to 19: the right and bottom edge are left out.
    EXPECT_EQ(At(image, 10, 10), 0xff0000u);
    EXPECT_EQ(At(image, 19, 19), 0xff0000u);
    EXPECT_EQ(At(image, 20, 15), 0xffffffu);
    EXPECT_EQ(At(image, 15, 20), 0xffffffu);
    EXPECT_EQ(At(image, 15, 15), 0x0000ffu);
    // Hollow: the white background shows through.
    EXPECT_EQ(At(image, 25, 30), 0xff0000u);
    EXPECT_EQ(At(image, 30, 30), 0xffffffu);
}

TEST(QtPainterDC, LinesAndTextTopLeft)
{
    CPen green;
    green.CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    const QImage image = Draw(120, 60, [&](CDC& dc) {
        dc.SelectObject(&green);
        dc.MoveTo(2, 5);
        dc.LineTo(30, 5);
        dc.TextOut(10, 20, "XY Table", 8);
    });
    ASSERT_FALSE(image.isNull());
    // The pen is one pixel wide: row 5 is green and row 6 stays white.
    EXPECT_EQ(At(image, 15, 5), 0x00ff00u);
    EXPECT_EQ(At(image, 15, 6), 0xffffffu);
    int top = -1, left = -1;
    // Skips the rows down to 8 because of the line at y = 5: qGray of pure green is 255·16/32 =
    // 127, which would pass for ink.
    for (int y = 0; y < image.height() && top < 0; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (y > 8 && qGray(image.pixel(x, y)) < 128) {
                top = y;
                break;
            }
    for (int x = 0; x < image.width() && left < 0; ++x)
        for (int y = 9; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                left = x;
                break;
            }
    // The ink of capital letters starts just below and right of the
    // reference point, never above or left of it.
    EXPECT_GE(top, 20);
    EXPECT_LE(top, 26);
    EXPECT_GE(left, 10);
    EXPECT_LE(left, 13);
}

TEST(QtPainterDC, PictureSizeMustBePositive)
{
    std::string png, error;
    // A width of 0 must give false and a message, not an empty picture.
    EXPECT_FALSE(RenderPng(
        0, 10, [](CDC&) {}, png, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
