// Save qvo asks first when the job file cannot hold the blocks where they are.
#include <filesystem>
#include <string>

#include "app/JobCheckPrompt.h"
#include "app/ResourceIds.h"
#include "job/ImageBlock.h"
#include "job/JobSettings.h"
#include "job/LayoutType.h"
#include "tests/app/ShellTestSupport.h"

namespace {

// After centring on the 40-wide table the first two crosshairs lie at -15
// and -14.96875, both written -15 with three digits.
const std::vector<Point> kColliding = {{0, 0}, {0.03125, 0}, {30, 0}};

// Fixture whose drawing makes the job checks find something, so each save meets the box first.
class JobCheckPromptTest : public ShellTest {
protected:
    // Runs a whole save and answers the box with button, returning the text it showed. The handler
    // is queued before the command, because the box opens and closes inside OnCmdMsg. An empty
    // result means that no box came up.
    std::string SaveWith(int button)
    {
        Start();
        Open(temp.Write("close.dxf", DrawingText(kColliding)));
        std::string shown;
        host.QueueDialog([&, button](TestDialog& d) {
            shown = d.Text(IDC_JOB_CHECKS_TEXT);
            EXPECT_EQ(d.Caption(), "qvo1");
            EXPECT_EQ(d.Text(IDC_JOB_CHECKS_SAVE), "Save anyway");
            EXPECT_EQ(d.Text(IDC_JOB_CHECKS_CANCEL), "Cancel");
            EXPECT_EQ(d.Focus(), IDC_JOB_CHECKS_CANCEL);
            if (button != 0)
                d.Click(button);
        });
        // Queued for every answer: a save that wrongly went on after Cancel would find a target
        // and leave a file for the tests to notice.
        host.QueueSaveFile(Target());
        Frame().OnCmdMsg(ID_FILE_SAVE_QVO);
        return shown;
    }
    std::string Target() const { return (temp.Path() / "JOB.QVO").string(); }
};

TEST_F(JobCheckPromptTest, SaveAnywayWritesTheJob)
{
    const std::string shown = SaveWith(IDC_JOB_CHECKS_SAVE);
    // The drawing spans x 0..30, so its middle 15 moves to 0, and y 0 moves to 30. Block 2 goes
    // from 0.03125 to -14.96875 and is written as -15, a move of 0.03125 that the text shows as
    // 0.0312.
    EXPECT_EQ(shown,
              "The job file's checks found, with positions written to 3 significant digits:\n\n"
              "- blocks 1 and 2 are written at the same position -15,30\n"
              "- rounding to 3 significant digits moves block 2 by 0.0312, the most of any block "
              "(-14.96875,30 is written as -15,30)");
    ASSERT_EQ(host.Runs().size(), 1u);
    EXPECT_EQ(host.Runs().back().templateId, IDD_JOB_CHECKS);
    EXPECT_EQ(host.SaveRequests().size(), 1u);
    EXPECT_NE(ReadFile(Target()).find("Block_no=3"), std::string::npos);
}

struct CancelCase {
    const char* name;
    int button;  // 0: the box is closed without a button
};

class JobCheckCancel : public JobCheckPromptTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(JobCheckCancel, WritesNothing)
{
    const std::string shown = SaveWith(GetParam().button);
    EXPECT_FALSE(shown.empty());
    EXPECT_TRUE(host.SaveRequests().empty());  // no file dialog either
    EXPECT_FALSE(std::filesystem::exists(Target()));
}

// Enter arrives as IDOK and must also write nothing, so a hasty key press cannot save a job with
// findings.
INSTANTIATE_TEST_SUITE_P(Answers, JobCheckCancel,
                         ::testing::Values(CancelCase{"Cancel", IDC_JOB_CHECKS_CANCEL}, CancelCase{"Enter", IDOK},
                                           CancelCase{"Escape", IDCANCEL}, CancelCase{"Closed", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The centres land on (-3, 28) and (3, 32), which three digits hold exactly, so there is nothing
// to report. Other boxes are not ruled out, only this one.
TEST_F(JobCheckPromptTest, NoBoxWhenNothingIsFound)
{
    Start();
    Open(temp.Write("two.dxf", DrawingText({{2, 1}, {8, 5}})));
    host.QueueSaveFile(Target());
    Frame().OnCmdMsg(ID_FILE_SAVE_QVO);
    for (const auto& run : host.Runs())
        EXPECT_NE(run.templateId, IDD_JOB_CHECKS);
    EXPECT_TRUE(std::filesystem::exists(Target()));
}

// Save qvo in Path Order numbers the blocks along the path: the box names
// them by those numbers.
TEST(JobCheckPrompt, PathOrderNamesThePathNumbers)
{
    ResetJobSettings();
    LayoutType layout;
    // Blocks 1 and 3 of the list are the pair that collides once rounded; block 2 lies well apart.
    for (double x : {-15.0, 10.0, -14.96875}) {
        ImageBlock t;
        t.SetCenter(Point(x, 30));
        layout.AppendBlock(t);
    }
    layout.ResetSequence();
    ImageBlock* a = layout.first_block;
    ImageBlock* b = a->list_next;
    ImageBlock* c = b->list_next;
    // The path: c, a, b.
    layout.start_block = c;
    // The path is linked by hand in both directions, so that its order differs from the list's: c
    // is 1, a is 2 and b is 3.
    c->path_prev = nullptr;
    c->path_next = a;
    a->path_prev = c;
    a->path_next = b;
    b->path_prev = a;
    b->path_next = nullptr;

    TestUiHost host;
    std::vector<std::string> shown;
    // Neither handler clicks a button, so both boxes close unanswered and both calls below return
    // false.
    for (int i = 0; i < 2; ++i)
        host.QueueDialog([&](TestDialog& d) { shown.push_back(d.Text(IDC_JOB_CHECKS_TEXT)); });
    EXPECT_FALSE(ConfirmJobChecks(layout, false));
    EXPECT_FALSE(ConfirmJobChecks(layout, true));
    ASSERT_EQ(shown.size(), 2u);
    // In list order a and c are blocks 1 and 3.
    EXPECT_NE(shown[0].find("- blocks 1 and 3 are written at the same position -15,30\n"), std::string::npos)
        << shown[0];
    // In path order the same two are blocks 2 and 1, named with the lower number first.
    EXPECT_NE(shown[1].find("- blocks 1 and 2 are written at the same position -15,30\n"), std::string::npos)
        << shown[1];
    EXPECT_EQ(layout.GetCount(), 3);  // the job itself is left as it was
    EXPECT_EQ(layout.start_block, c);
}

}  // namespace
