/*
 * These tests cover the way from a drawing to a preview file: figures turned into SVG text, the
 * size and format taken from strings, and the finished text written over an existing file. The
 * last test joins the steps, rendering a two-block document and writing the result into a scratch
 * folder of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "DisplayTestSupport.h"
#include "display/Preview.h"
#include "framework/GdiObjects.h"
#include "framework/SvgDC.h"
#include "tests/support/WholeFile.h"

namespace {

TEST(SvgDC, FiguresAsAWindowDrawsThem)
{
    SvgDC dc(40, 30);
    CPen red;
    red.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush hollow;
    hollow.CreateStockObject(NULL_BRUSH);
    CBrush blue;
    blue.CreateSolidBrush(RGB(0, 0, 255));
    EXPECT_EQ(dc.SelectObject(&red), nullptr);
    dc.SelectObject(&hollow);
    // The red pen is selected before the save and the blue brush after it, so the rectangle is
    // filled blue, while the ellipse, drawn after the restore, is hollow again and still red.
    const int level = dc.SaveDC();
    dc.SelectObject(&blue);
    dc.MoveTo(1, 2);
    dc.LineTo(10, 2);
    // The right and bottom edges are exclusive and strokes run through pixel centres: x from 5 to
    // 20 gives x = 5.5 and width 20 - 5 - 1 = 14.
    dc.Rectangle(20, 25, 5, 5);  // corners in any order
    EXPECT_TRUE(dc.RestoreDC(level));
    dc.Ellipse(0, 0, 21, 11);
    dc.TextOut(3, 4, "a<b&\"c\"", 7);
    const std::string svg = dc.Svg();
    const char* expected[] = {
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\" viewBox=\"0 0 40 30\"",
        "<rect x=\"0\" y=\"0\" width=\"40\" height=\"30\" fill=\"#ffffff\"/>",
        "<line x1=\"1.5\" y1=\"2.5\" x2=\"10.5\" y2=\"2.5\" stroke=\"#ff0000\"/>",
        "<rect x=\"5.5\" y=\"5.5\" width=\"14\" height=\"19\" stroke=\"#ff0000\" fill=\"#0000ff\"/>",
        "<ellipse cx=\"10.5\" cy=\"5.5\" rx=\"10.0\" ry=\"5.0\" stroke=\"#ff0000\" fill=\"none\"/>",
        "<text x=\"3\" y=\"15\"",
        ">a&lt;b&amp;&quot;c&quot;</text>",
        "</svg>\n",
    };
    // Each search begins at the previous match, so the pieces must appear in the listed order,
    // with other text allowed between them.
    std::size_t at = 0;
    for (const char* e : expected) {
        const std::size_t found = svg.find(e, at);
        ASSERT_NE(found, std::string::npos) << e << "\n" << svg;
        at = found;
    }
    EXPECT_FALSE(dc.RestoreDC(level)) << "a level is restored once";
}

TEST(Preview, SizeText)
{
    // Each side runs from 1 to 16384, the separator may be x or X, and nothing may stand before,
    // between or after the two whole numbers.
    const struct {
        const char* text;
        bool ok;
        int w, h;
    } cases[] = {{"800x600", true, 800, 600}, {"1X1", true, 1, 1},    {"16384x2", true, 16384, 2},
                 {"0x600", false, 0, 0},      {"800x0", false, 0, 0}, {"16385x10", false, 0, 0},
                 {"800", false, 0, 0},        {"x600", false, 0, 0},  {"800x", false, 0, 0},
                 {"-8x6", false, 0, 0},       {"8x6x", false, 0, 0},  {" 8x6", false, 0, 0},
                 {"8.5x6", false, 0, 0},      {"", false, 0, 0}};
    for (const auto& c : cases) {
        int w = -1, h = -1;
        EXPECT_EQ(ParsePreviewSize(c.text, w, h), c.ok) << c.text;
        if (c.ok) {
            // Both sides are packed into one number, 800x600 as 80000600; the largest width,
            // 16384, still fits in an int.
            EXPECT_EQ(w * 100000 + h, c.w * 100000 + c.h) << c.text;
        }
    }
}

TEST(Preview, FormatByExtensionInAnyCase)
{
    EXPECT_EQ(PreviewFormatOf("a.svg"), PreviewFormat::Svg);
    // Only the file's own extension counts, not the dot in the folder name.
    EXPECT_EQ(PreviewFormatOf("dir.png/A.SvG"), PreviewFormat::Svg);
    EXPECT_EQ(PreviewFormatOf("b.PNG"), PreviewFormat::Png);
    EXPECT_EQ(PreviewFormatOf("b.jpg"), PreviewFormat::None);
    EXPECT_EQ(PreviewFormatOf("svg"), PreviewFormat::None);
    // A bare ".svg" counts as an extension here, unlike in std::filesystem, which takes it for a
    // file name without one.
    EXPECT_EQ(PreviewFormatOf(".svg"), PreviewFormat::Svg);
}

TEST(Preview, SvgOfTheViewAndReplacingWrite)
{
    ResetDisplayState();
    CQvo1Doc doc;
    FillDocument(doc, {{-10, 20}, {10, 20}});
    const std::string svg = RenderSvgPreview(doc, 800, 600);
    EXPECT_NE(svg.find(">XY Table</text>"), std::string::npos);
    EXPECT_NE(svg.find("fill=\"#e5e5e5\""), std::string::npos);
    EXPECT_TRUE(doc.Views().empty()) << "the preview's view is gone with it";

    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("qvo1-preview-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "p.svg").string();
    std::ofstream(path) << "old";
    std::string error;
    ASSERT_TRUE(WriteFileReplacing(path, svg, error)) << error;
    EXPECT_EQ(ReadWhole(path), svg);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
        << "no temporary file is left";

    // A missing parent folder is reported as an error that names the target path; it is not
    // created.
    EXPECT_FALSE(WriteFileReplacing((dir / "missing" / "p.svg").string(), svg, error));
    EXPECT_NE(error.find("cannot write preview '" + (dir / "missing" / "p.svg").string() + "'"), std::string::npos)
        << error;
    EXPECT_FALSE(WriteFileReplacing(dir.string(), svg, error)) << "a folder is not replaced";
    std::filesystem::remove_all(dir);
}

}  // namespace
