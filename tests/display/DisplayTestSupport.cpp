/*
 * Support for the display tests: it resets the process-wide display state, builds small documents,
 * filters traces and compares them with stored files. A test resets the state, fills a document
 * and paints it, then checks either the filtered lines or the whole trace.
 */
#include "DisplayTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "display/CanvasStack.h"
#include "display/Qvo1View.h"
#include "display/Zoom.h"
#include "job/JobSettings.h"
#include "tests/support/WholeFile.h"

void ResetDisplayState()
{
    ResetJobSettings();
    theZoom.scale_factor = 1.0;
    theZoom.zoom_offset = Point(0.0, 0.0);
    start_point_pick = false;
}

void FillDocument(CQvo1Doc& doc, const std::vector<Point>& centres)
{
    // Blocks are replaced, but the extents are only ever widened: a second fill of the same
    // document keeps the reach of the first.
    doc.layout.RemoveAll();
    ImageBlock source;
    for (const Point& c : centres) {
        source.SetCenter(c);
        doc.layout.AppendBlock(source);
        if (c.x < doc.min_x)
            doc.min_x = c.x;
        if (c.x > doc.max_x)
            doc.max_x = c.x;
        if (c.y < doc.min_y)
            doc.min_y = c.y;
        if (c.y > doc.max_y)
            doc.max_y = c.y;
    }
    doc.layout.ResetSequence();
    // One centre gives 0, so the view paints its notice instead of the layout.
    doc.layout_ready = centres.size() >= 2 ? 1 : 0;
}

std::vector<std::string> Figures(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.rfind("Select", 0) != 0 && l.rfind("SaveDC", 0) != 0 && l.rfind("RestoreDC", 0) != 0)
            out.push_back(l);
    return out;
}

::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& actual)
{
    const std::filesystem::path golden = std::filesystem::path(QVO1_FIXTURES) / "display" / name;
    const char* update = std::getenv("QVO1_UPDATE_GOLDEN");
    // Only the exact value "1" rewrites the fixture, and then nothing is compared.
    if (update && std::string(update) == "1") {
        std::ofstream(golden, std::ios::binary) << actual;
        return ::testing::AssertionSuccess();
    }
    if (!std::filesystem::is_regular_file(golden))
        return ::testing::AssertionFailure() << "missing golden file " << golden;
    const std::string expected = ReadWhole(golden.string());
    const std::filesystem::path out = std::filesystem::path(QVO1_GOLDEN_OUT) / (name + ".out");
    if (expected == actual) {
        // A pass removes the output an earlier failing run left behind; remove does not fail if
        // there is none.
        std::filesystem::remove(out);
        return ::testing::AssertionSuccess();
    }
    // An output stream creates no folders, so the path must exist before the trace is written.
    std::filesystem::create_directories(out.parent_path());
    std::ofstream(out, std::ios::binary) << actual;
    return ::testing::AssertionFailure() << "trace differs from " << golden << "; actual written to " << out
                                         << "\n--- actual ---\n"
                                         << actual;
}
