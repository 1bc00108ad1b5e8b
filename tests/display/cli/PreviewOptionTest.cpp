/*
 * Runs the converter's main function inside the test process with preview options, then checks its
 * return code, its error text and the files it leaves. The fixture makes a temporary directory
 * before each test and removes it afterwards. The tests pin three return codes: 0 for a converted
 * drawing, 1 for a drawing without a layout and 2 for refused options.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/Convert.h"

#ifdef QVO1_HAVE_QT
#include <QImage>
#endif
#include "tests/support/WholeFile.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p)
{
    return ReadWhole(p.string());
}

// Steps on by one character after a hit, so overlapping matches count too: "aa" is found twice in
// "aaa".
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class PreviewOption : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("qvo1-preview-cli-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Puts the program name in front and a log path in the temporary directory behind the given
    // arguments. The pointers are collected only once args is complete, because growing the vector
    // could move its strings. Output goes to temporary files; only the error text is kept, and the
    // next run overwrites it.
    int Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), "dxf2qvo");
        args.push_back("--log=" + (dir / "error.txt").string());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        // Ends argv as for a real main; argc does not count this entry.
        argv.push_back(nullptr);
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const int rc = Dxf2QvoMain(static_cast<int>(args.size()), argv.data(), out, err);
        errText.clear();
        std::rewind(err);
        // An int holds every byte value as well as EOF; a char could confuse the two.
        for (int c; (c = std::fgetc(err)) != EOF;)
            errText += static_cast<char>(c);
        std::fclose(out);
        std::fclose(err);
        return rc;
    }

    std::string P(const char* name) const { return (dir / name).string(); }

    fs::path dir;
    std::string errText;
    const std::string grid = std::string(QVO1_FIXTURES) + "/job/grid_3x2.dxf";
    const std::string none = std::string(QVO1_FIXTURES) + "/job/no_crosshairs.dxf";
};

TEST_F(PreviewOption, SvgOfTheJobLeavesTheJobFileAsWithout)
{
    ASSERT_EQ(Run({grid, P("plain.QVO")}), 0) << errText;
    // Covers an extension in capitals and both ways of giving a value, as the next argument and
    // after an equals sign.
    ASSERT_EQ(Run({"--preview", P("grid.SVG"), "--preview-size=400x300", grid, P("with.QVO")}), 0) << errText;
    const std::string svg = Read(dir / "grid.SVG");
    EXPECT_NE(svg.find("width=\"400\" height=\"300\""), std::string::npos);
    EXPECT_EQ(Count(svg, "<ellipse"), 6) << svg;
    EXPECT_EQ(Count(svg, ">XY Table</text>"), 1);
    // Only the job line, which names the file, differs.
    std::string plain = Read(dir / "plain.QVO"), with = Read(dir / "with.QVO");
    plain.erase(0, plain.find('\n'));
    with.erase(0, with.find('\n'));
    EXPECT_EQ(with, plain);
}

TEST_F(PreviewOption, DrawingWithoutLayoutShowsTheNotice)
{
    // The preview is still written although the conversion fails and leaves no job file.
    EXPECT_EQ(Run({"--preview", P("none.svg"), none, P("none.QVO")}), 1);
    EXPECT_NE(Read(dir / "none.svg").find(">No DXF File loaded</text>"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "none.QVO"));
}

TEST_F(PreviewOption, BadPreviewsAreRefusedBeforeTheJobIsWritten)
{
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--preview", P("a.jpg"), grid, P("a.QVO")}, "option --preview needs FILE.svg|FILE.png, not '"},
        {{"--preview-size", "800x", grid, P("a.QVO")}, "option --preview-size needs WxH, not '800x'"},
        {{"--preview", P("a.QVO"), grid, P("a.QVO")}, "option --preview needs"},
        {{"--preview", P("j.svg"), grid, P("j.svg")}, "would replace the drawing or the job file"},
        {{"--preview", P("missing/p.svg"), grid, P("a.QVO")}, "cannot write preview '"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), 2) << c.message;
        // The expected texts stop before the paths, which change with the process id.
        EXPECT_NE(errText.find(c.message), std::string::npos) << errText;
        EXPECT_FALSE(fs::exists(dir / "a.QVO"));
    }
}

#ifdef QVO1_HAVE_QT
TEST_F(PreviewOption, PngByExtensionInAnyCase)
{
    ASSERT_EQ(Run({"--preview", P("grid.Png"), grid, P("g.QVO")}), 0) << errText;
    // The eight bytes with which every PNG file starts.
    EXPECT_EQ(Read(dir / "grid.Png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// The picture comes from the converter's PNG module: pixel for pixel the
// view's golden picture of the same drawing at the same size.
TEST_F(PreviewOption, PngIsWhatTheViewShows)
{
    ASSERT_EQ(Run({"--preview", P("panel.png"), "--preview-size=640x480", QVO1_EXAMPLES "/panel.dxf", P("p.QVO")}), 0)
        << errText;
    const QImage got(QString::fromStdString(P("panel.png")));
    const QImage golden(QVO1_FIXTURES "/pictures/example_panel.png");
    ASSERT_FALSE(golden.isNull());
    ASSERT_EQ(got.size(), golden.size());
    int differing = 0;
    // The sizes are known to be equal here, so both pixel reads stay in range; the mask drops
    // alpha, which may differ between the image formats.
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            differing += (got.pixel(x, y) & 0xffffff) != (golden.pixel(x, y) & 0xffffff);
    EXPECT_EQ(differing, 0);
}
#endif

}  // namespace
