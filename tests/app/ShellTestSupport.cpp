/*
 * Builds small DXF drawings as text and brings the program up and down around each shell test.
 * CrosshairEntities writes the lines and circles, DrawingText wraps them in the sections of a full
 * file, and TempFolder puts such text on disk. SetUp resets the global settings, zoom, canvas
 * stack and error log; Start then creates and initialises the application. Open must come after
 * Start, since it sends its command through the frame.
 */
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "app/ResourceIds.h"
#include "display/CanvasStack.h"
#include "display/Qvo1View.h"
#include "display/Zoom.h"
#include "dxf/ErrorLog.h"
#include "framework/CView.h"
#include "job/JobSettings.h"
#include "tests/support/WholeFile.h"

namespace {
std::string Number(double v)
{
    std::ostringstream s;
    // 17 significant digits are enough for a double to come back unchanged from its text.
    s.precision(17);
    s << v;
    return s.str();
}

void Pair(std::string& out, int code, const std::string& value)
{
    out += std::to_string(code) + "\n" + value + "\n";
}
}  // namespace

std::string CrosshairEntities(const std::vector<Point>& centres)
{
    std::string d;
    for (const Point& c : centres) {
        // For centre (2, 1) the lines run from (1, 1) to (3, 1) and from (2, 0) to (2, 2).
        const double lines[2][4] = {{c.x - 1, c.y, c.x + 1, c.y}, {c.x, c.y - 1, c.x, c.y + 1}};
        for (const auto& l : lines) {
            Pair(d, 0, "LINE");
            Pair(d, 10, Number(l[0]));
            Pair(d, 20, Number(l[1]));
            Pair(d, 11, Number(l[2]));
            Pair(d, 21, Number(l[3]));
        }
        Pair(d, 0, "CIRCLE");
        Pair(d, 10, Number(c.x));
        Pair(d, 20, Number(c.y));
        Pair(d, 40, "0.5");
    }
    return d;
}

std::string DrawingText(const std::vector<Point>& centres, const std::string& tail)
{
    std::string d;
    for (const char* section : {"HEADER", "TABLES", "BLOCKS"}) {
        Pair(d, 0, "SECTION");
        Pair(d, 2, section);
        Pair(d, 0, "ENDSEC");
    }
    Pair(d, 0, "SECTION");
    Pair(d, 2, "ENTITIES");
    d += CrosshairEntities(centres);
    d += tail;
    Pair(d, 0, "ENDSEC");
    Pair(d, 0, "EOF");
    return d;
}

TempFolder::TempFolder()
{
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("qvo1-app-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder()
{
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempFolder::Write(const std::string& name, const std::string& text) const
{
    const std::filesystem::path p = path_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

std::string ReadFile(const std::filesystem::path& path)
{
    return ReadWhole(path.string());
}

void ShellTest::SetUp()
{
    ResetJobSettings();
    theZoom = CZoomState();
    theCanvasStack.Clear();
    start_point_pick = false;
    CloseErrorLog();
    SetErrorLogPath((temp.Path() / "error.txt").string());
}

void ShellTest::TearDown()
{
    if (app)
        app->ExitInstance();
    app.reset();
    // The log lies in `temp`, which is removed after TearDown, and Windows doesn't delete a file
    // that is still open.
    CloseErrorLog();
    SetErrorLogPath("");
    SetErrorBoxHandler(nullptr);
}

void ShellTest::Start(std::vector<std::string> args)
{
    app = std::make_unique<CQvo1App>();
    app->SetCommandLine(std::move(args));
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(app->m_pMainWnd, nullptr);
}

int ShellTest::Redraws()
{
    return View().InvalidateCount();
}

void ShellTest::Open(const std::string& path)
{
    host.QueueOpenFile(path);
    ASSERT_TRUE(Frame().OnCmdMsg(ID_FILE_OPEN_DXF));
}
