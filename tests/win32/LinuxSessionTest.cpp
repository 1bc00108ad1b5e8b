// The edit session that the Windows test drives through qvo1.exe's real
// windows (edit_save.script.in), here through the Linux program's own shell
// and the test host: the job files both save must be golden/panel_edited.QVO
// and golden/panel_path_order.QVO after the job line, so the two programs
// save the same jobs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/MainFrm.h"
#include "app/ResourceIds.h"
#include "app/qvo1.h"
#include "dialogs/NodeOptionDlg.h"
#include "dialogs/NodeParamDlg.h"
#include "display/CanvasStack.h"
#include "display/Qvo1View.h"
#include "display/Zoom.h"
#include "dxf/ErrorLog.h"
#include "framework/RecordingDC.h"
#include "framework/TestUiHost.h"
#include "job/ImageBlock.h"
#include "job/JobSettings.h"
#include "job/Qvo1Doc.h"
#include "tests/support/WholeFile.h"

namespace {

// Cuts off the job line, which may differ between the two programs. The result starts with the
// line break itself: "job\nA\nB" gives "\nA\nB". Text without a line break gives an empty string.
std::string AfterFirstLine(const std::string& text)
{
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? std::string() : text.substr(end);
}

// The view pixel nearest the middle of those that mean `block`, as the
// Windows driver picks it.
bool PixelOf(CQvo1View& view, ImageBlock* block, int width, int height, CPoint& at)
{
    long long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (view.BlockAt(CPoint{x, y}) == block) {
                sx += x;
                sy += y;
                ++n;
            }
    if (n == 0)
        return false;
    // The average of the matching pixels, rounded down: columns 10 to 13 add up to 46, and 46 / 4
    // gives 11.
    at = CPoint{static_cast<int>(sx / n), static_cast<int>(sy / n)};
    // The middle of a hollow or partly covered block can lie on something else, so the pixel is
    // looked up again before a click relies on it.
    return view.BlockAt(at) == block;
}

TEST(LinuxSession, EditOfTheFirstBlockSavesTheGoldenJob)
{
    // Settings, zoom, canvas stack and the start point flag are globals that outlive a test, so
    // they are put back first and the saved job does not depend on what ran before.
    ResetJobSettings();
    theZoom = CZoomState();
    theCanvasStack.Clear();
    start_point_pick = false;
    const std::filesystem::path out = std::filesystem::path(QVO1_GOLDEN_OUT) / "session";
    std::filesystem::create_directories(out);
    // The log is closed before its path changes, so that nothing more goes to a file opened under
    // the old path.
    CloseErrorLog();
    SetErrorLogPath((out / "error.txt").string());

    TestUiHost host;
    {
        // The inner scope destroys the application before the log is closed and its path is reset
        // below.
        CQvo1App app;
        app.SetCommandLine({std::string(QVO1_EXAMPLES) + "/panel.dxf"});
        ASSERT_TRUE(app.InitInstance());
        auto& frame = *static_cast<CMainFrame*>(app.m_pMainWnd);
        auto& view = *static_cast<CQvo1View*>(frame.GetActiveView());
        CQvo1Doc& doc = *frame.GetDocument();
        ASSERT_GE(doc.layout.GetCount(), 2);

        // The size must agree with the 800 by 600 pixels that PixelOf searches.
        RecordingDC dc(800, 600);
        view.OnDraw(&dc);
        CPoint at;
        ASSERT_TRUE(PixelOf(view, doc.layout.first_block, 800, 600, at));

        // Both scripts are queued before the click, because OnLButtonDown does not return until
        // the dialogs have ended. They are used in order, and each first checks that it was given
        // the dialog it was written for.
        host.QueueDialog([](TestDialog& d) {
            ASSERT_EQ(d.Dialog().Template().id, IDD_NODE_PARAM);
            d.Type(IDC_VACUUM_TIME, "2");
            d.Type(IDC_EXPOSURE_TIME, "4");
            d.Type(IDC_STEP_X, "0.5");
            d.Type(IDC_SIZE_X, "0.3");
            d.Type(IDC_SEQUENCE, "2");
            d.Click(IDC_EDIT_IMAGE_STEPS);
            d.Click(IDOK);
        });
        host.QueueDialog([](TestDialog& d) {
            ASSERT_EQ(d.Dialog().Template().id, IDD_NODE_OPTION);
            d.Click(IDC_FILM);
            // IDC_SKIP is clicked with the third colour chosen and IDC_PAUSE with the eighth, so
            // the two settings are made under different colours.
            d.Click(IDC_COLOR_1 + 2);
            d.Click(IDC_SKIP);
            d.Click(IDC_COLOR_8);
            d.Click(IDC_PAUSE);
            d.Click(IDOK);
        });
        view.OnLButtonDown(0, at);
        // No script may be left over; one that is would mean a dialog never opened.
        EXPECT_EQ(host.PendingScripts(), 0u);
        EXPECT_EQ(frame.TitleText(), "panel.dxf* - qvo1");

        // The file name has to be waiting before the command is sent, since the command asks for
        // it while it runs. The star in the title marks unsaved changes and must be gone
        // afterwards.
        host.QueueSaveFile((out / "panel_edited.QVO").string());
        ASSERT_TRUE(frame.OnCmdMsg(ID_FILE_SAVE_QVO));
        EXPECT_EQ(frame.TitleText(), "panel.dxf - qvo1");

        // Shift+click the first block, then the sixth.
        ImageBlock* sixth = doc.layout.first_block;
        // Five links on from the first block is the sixth.
        for (int i = 0; i < 5 && sixth; ++i)
            sixth = sixth->list_next;
        CPoint sixthAt;
        ASSERT_TRUE(PixelOf(view, sixth, 800, 600, sixthAt));
        view.OnLButtonDown(MK_SHIFT, at);
        view.OnLButtonDown(MK_SHIFT, sixthAt);
        EXPECT_EQ(frame.TitleText(), "panel.dxf* - qvo1");
        host.QueueSaveFile((out / "panel_path_order.QVO").string());
        ASSERT_TRUE(frame.OnCmdMsg(ID_FILE_SAVE_QVO_PATH));
        EXPECT_EQ(frame.TitleText(), "panel.dxf - qvo1");
        app.ExitInstance();
    }
    CloseErrorLog();
    SetErrorLogPath("");

    for (const char* name : {"panel_edited", "panel_path_order"}) {
        // The path turns into the std::string parameter by itself, which works only where paths
        // are made of char, as on Linux.
        const std::string got = ReadWhole(out / (std::string(name) + ".QVO"));
        const std::filesystem::path golden = std::filesystem::path(QVO1_WIN32_GOLDEN) / (std::string(name) + ".QVO");
        const std::filesystem::path keep = std::filesystem::path(QVO1_WIN32_GOLDEN) / (std::string(name) + ".got.QVO");
        // What was saved is kept beside the golden file only when the two differ. A match removes
        // a copy left by an earlier failure. The failure does not end the test, so the second job
        // is compared as well.
        if (AfterFirstLine(got) != AfterFirstLine(ReadWhole(golden))) {
            std::ofstream(keep, std::ios::binary) << got;
            ADD_FAILURE() << "the saved job differs from " << golden << "; what was saved is in " << keep;
        } else {
            std::filesystem::remove(keep);
        }
    }
}

}  // namespace
