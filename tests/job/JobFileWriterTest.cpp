/*
 * Checks the job text that LayoutType::WriteJob puts on a stream, as exact strings with CRLF line
 * ends. The tests append blocks to the fixture's layout, set their fields directly and compare the
 * captured text, either whole or by searching it for a run of lines. The offsets that shift the
 * written positions are globals, so the fixture resets the job settings before and after each
 * test. The last test compares a complete two-block job with a stored file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "job/ImageBlock.h"
#include "job/JobSettings.h"
#include "job/LayoutType.h"
#include "tests/support/Portable.h"
#include "tests/support/WholeFile.h"

namespace {

std::string Written(LayoutType& layout, const char* jobPath)
{
    return CaptureStream([&](std::FILE* stream) { layout.WriteJob(jobPath, stream); });
}

std::string ReadFixture(const std::string& name)
{
    return ReadWhole(std::string(QVO1_JOB_FIXTURES) + "/" + name);
}

// index3 has to be set before SelectCell, which leaves cell pointing at the character to
// overwrite.
void SetSlot(ImageBlock& b, int slot, char code)
{
    b.plate.index3 = slot;
    b.plate.SelectCell();
    *b.plate.cell = code;
}

struct Writer : ::testing::Test {
    void SetUp() override { ResetJobSettings(); }
    void TearDown() override { ResetJobSettings(); }
    ImageBlock* Add(double x, double y)
    {
        // AppendBlock stores a copy, so the pointer returned is the layout's own block and changes
        // made through it reach the written job; t itself is gone on return.
        ImageBlock t;
        t.SetCenter(Point(x, y));
        layout.AppendBlock(t);
        return layout.last_block;
    }
    // The record of the only block, without the job line.
    std::string Record()
    {
        const std::string all = Written(layout, "J");
        return all.substr(all.find("\r\n") + 2);
    }
    LayoutType layout;
};

TEST_F(Writer, EmptyListGivesTheJobLineOnly)
{
    EXPECT_EQ(Written(layout, "C:\\QVOJOB\\PANEL.QVO"), "Job..=C:\\QVOJOB\\PANEL\r\n");
}

TEST_F(Writer, JobNameIsThePathBeforeItsLastDot)
{
    // The last dot counts wherever it stands: C:\JOBS.V2\PANEL has none in its file name, so it is
    // cut inside the folder name. Only one extension goes, so PANEL.A.QVO keeps PANEL.A.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\QVOJOB\\PANEL.QVO", "C:\\QVOJOB\\PANEL"},
        {"C:\\QVOJOB\\PANEL", "C:\\QVOJOB\\PANEL"},
        {"C:\\JOBS.V2\\PANEL", "C:\\JOBS"},
        {"C:\\QVOJOB\\PANEL.A.QVO", "C:\\QVOJOB\\PANEL.A"},
        {"/home/op/jobs/panel.QVO", "/home/op/jobs/panel"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Written(layout, c.path), std::string("Job..=") + c.name + "\r\n") << c.path;
}

TEST_F(Writer, SequenceYOnlyForTwo)
{
    ImageBlock* b = Add(0, 0);
    for (int sequence : {-1, 0, 1, 2, 3}) {
        b->sequence = sequence;
        const std::string expected = sequence == 2 ? "sequence..=Y\r\n" : "sequence..=X\r\n";
        EXPECT_NE(Record().find(expected), std::string::npos) << sequence;
    }
}

TEST_F(Writer, ControlLinesForCodedSlotsInOrder)
{
    ImageBlock* b = Add(0, 0);
    SetSlot(*b, 2, 'P');
    SetSlot(*b, 0, 'M');
    SetSlot(*b, 7, 'F');
    SetSlot(*b, 5, 'x');  // not a code: no line
    SetSlot(*b, 6, 'S');
    const std::string r = Record();
    // The slots were filled in the order 2, 0, 7, 5, 6, but the lines come in ascending order.
    // Searching for the whole run from sequence to *** leaves no room for an extra line, such as
    // one for slot 5.
    EXPECT_NE(r.find("sequence..=X\r\nxcontrol.=0,1,1,M\r\nxcontrol.=2,1,1,P\r\n"
                     "xcontrol.=6,1,1,S\r\nxcontrol.=7,1,1,F\r\n***\r\n\r\n"),
              std::string::npos)
        << r;
    // SetSlot last chose slot 6, so 7 shows that writing moves the plate's selection and leaves it
    // on the last of the eight slots.
    EXPECT_EQ(b->plate.index3, 7);
}

TEST_F(Writer, CodesBeyondTheEightSlotsAreNotWritten)
{
    ImageBlock* b = Add(0, 0);
    for (int cell = 8; cell < 16; ++cell)
        SetSlot(*b, cell, 'M');
    EXPECT_EQ(Record().find("xcontrol"), std::string::npos);
}

TEST_F(Writer, OnlyThePositionCarriesTheOffset)
{
    ImageBlock* b = Add(2, 1);
    b->step = Point(1.5, 2.5);
    b->x_size = 3;
    b->y_size = 1000;
    b->vac_time = -3;
    b->exp_time = 12;
    b->no_x_steps = 4;
    b->no_y_steps = 0;
    global_offset_x = -2;
    global_offset_y = 27;
    // Centre (2, 1) plus offset (-2, 27) gives 0 and 28, while steps and sizes stay unshifted.
    // Numbers with a fraction format are padded to four characters, and 1000 becomes 1e+003; the
    // integer fields are not padded.
    EXPECT_EQ(Record(),
              "Block_no=1\r\nx_center=0   \r\ny_center=28  \r\nvac_time=-3\r\nexp_time=12\r\n"
              "x_step..=1.5 \r\ny_step..=2.5 \r\nx_size..=3   \r\ny_size..=1e+003\r\n"
              "no_x_steps..=4\r\nno_y_steps..=0\r\nsequence..=X\r\n***\r\n\r\n");
}

TEST_F(Writer, BlocksNumberedInListOrderWhateverThePath)
{
    Add(0, 0);
    Add(1, 0);
    ImageBlock* third = Add(2, 0);
    layout.ResetSequence();
    layout.SetStart(third);
    // Links the third block to the first, so the path runs third, first, second and differs from
    // the list order that the numbers must follow.
    layout.LinkTo(third);
    layout.LinkTo(layout.first_block);
    layout.Rewind();
    layout.MoveNext();
    const std::string all = Written(layout, "J");
    EXPECT_EQ(layout.GetCurrent(), layout.first_block->list_next);  // cursor restored
    const std::size_t one = all.find("Block_no=1\r\nx_center=0   ");
    const std::size_t two = all.find("Block_no=2\r\nx_center=1   ");
    const std::size_t three = all.find("Block_no=3\r\nx_center=2   ");
    EXPECT_NE(one, std::string::npos);
    // npos is the largest size_t, so a block that is not found also breaks this ordering unless it
    // is the last, which has its own check.
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    EXPECT_NE(three, std::string::npos);
}

// Two new blocks, the first with Mask on colour 1 and Pause on colour 3,
// saved under C:\QVOJOB\PANEL.QVO with the global offset (-2, 27).
TEST_F(Writer, TwoBlockJobByteForByte)
{
    ImageBlock* first = Add(2, 1);
    Add(2, 5);
    SetSlot(*first, 0, 'M');
    SetSlot(*first, 2, 'P');
    global_offset_x = -2;
    global_offset_y = 27;
    const std::string expected = ReadFixture("golden/two_blocks.QVO");
    ASSERT_FALSE(expected.empty());
    const std::string actual = Written(layout, "C:\\QVOJOB\\PANEL.QVO");
    if (actual != expected) {
        // Keeps the actual bytes for comparison with the fixture; binary mode stops Windows from
        // changing the line ends.
        std::ofstream(std::string(QVO1_TEST_OUTPUT) + "/two_blocks.QVO", std::ios::binary) << actual;
    }
    EXPECT_EQ(actual, expected);
}

}  // namespace
