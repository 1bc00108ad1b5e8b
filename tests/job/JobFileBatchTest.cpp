// A job of thousands of blocks, written in batches, against the plain
// line-by-line writer it replaced: the same bytes, whatever the record
// lengths and wherever a batch ends, in memory and through a safe save to a
// file (where writeback is started after every batch); and the plate left on
// slot 7.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "job/ImageBlock.h"
#include "job/JobFileFormat.h"
#include "job/JobSettings.h"
#include "job/LayoutType.h"
#include "job/SafeSave.h"
#include "platform/Files.h"
#include "tests/support/Portable.h"
#include "tests/support/WholeFile.h"

namespace {

// The line end is written out as CR LF, so the expected bytes are the same on every system.
void Line(std::string& out, const char* key, const std::string& value)
{
    out += key;
    out += value;
    out += "\r\n";
}

// The writer as it was: one call per piece of every line.
std::string PlainJob(LayoutType& layout, const std::string& jobName)
{
    // jobName goes into the header as given, so callers pass the path without its .QVO ending. The
    // walk moves the layout's cursor but only reads the plates.
    std::string out;
    Line(out, "Job..=", jobName);
    int number = 1;
    for (layout.Rewind(); ImageBlock* b = layout.GetCurrent(); layout.MoveNext()) {
        Line(out, "Block_no=", FormatJobInt(number++));
        // The offset is added before rounding: a centre at 20 with offset -12.625 is 7.375,
        // written 7.38.
        Line(out, "x_center=", FormatJobNumber(b->center.x + global_offset_x));
        Line(out, "y_center=", FormatJobNumber(b->center.y + global_offset_y));
        Line(out, "vac_time=", FormatJobInt(b->vac_time));
        Line(out, "exp_time=", FormatJobInt(b->exp_time));
        Line(out, "x_step..=", FormatJobNumber(b->step.x));
        Line(out, "y_step..=", FormatJobNumber(b->step.y));
        Line(out, "x_size..=", FormatJobNumber(b->x_size));
        Line(out, "y_size..=", FormatJobNumber(b->y_size));
        Line(out, "no_x_steps..=", FormatJobInt(b->no_x_steps));
        Line(out, "no_y_steps..=", FormatJobInt(b->no_y_steps));
        // Only 2 gives Y; the 0, 1 and 3 that the test also draws give X.
        Line(out, "sequence..=", b->sequence == 2 ? "Y" : "X");
        // Only slots 0 to 7 are written. The test fills all 16, so a code taken from the upper
        // half would show up as a difference.
        for (int slot = 0; slot < 8; ++slot) {
            const char code = b->plate.cells[slot];
            // An M in slot 3 becomes "xcontrol.=3,1,1,M"; a slot with any other character gets no
            // line, which varies the record length.
            if (code == 'F' || code == 'M' || code == 'P' || code == 'S')
                Line(out, "xcontrol.=", FormatJobInt(slot) + ",1,1," + code);
        }
        Line(out, "***", "");
        out += "\r\n";
    }
    return out;
}

std::string Written(LayoutType& layout, const char* jobPath)
{
    return CaptureStream([&](std::FILE* stream) { layout.WriteJob(jobPath, stream); });
}

TEST(JobFileBatch, ThousandsOfBlocksAsThePlainWriterGivesThem)
{
    ResetJobSettings();
    global_offset_x = -12.625;
    global_offset_y = 27.1;
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> place(-5000.0, 5000.0);
    LayoutType layout;
    for (int i = 0; i < 20000; ++i) {
        ImageBlock t;
        // Every third x is a whole number, so short and long texts mix.
        t.SetCenter(Point(i % 3 == 0 ? std::floor(place(random)) : place(random), place(random)));
        layout.AppendBlock(t);
        ImageBlock& b = *layout.last_block;
        b.vac_time = static_cast<int>(random() % 2000) - 1000;
        // The lowest int, written as a difference because 2147483648 does not fit an int literal.
        b.exp_time = i % 5 == 0 ? -2147483647 - 1 : static_cast<int>(random() % 100);
        b.step = Point(place(random) / 1000.0, i % 7 == 0 ? 1e-7 : 0.0);
        b.x_size = i % 11 == 0 ? 1e300 : 0.25;
        b.y_size = i % 13 == 0 ? -0.0 : 0.25;
        b.no_x_steps = static_cast<int>(random() % 100000);
        b.no_y_steps = i;
        b.sequence = static_cast<int>(random() % 4);
        // Index 0 to 6 stays short of the literal's terminator; '.' and 'x' stand for slots
        // without a code.
        for (int slot = 0; slot < 16; ++slot)
            b.plate.cells[slot] = "FMPS.xF"[random() % 7];
    }
    const std::string expected = PlainJob(layout, "/jobs/BIG");
    // Above 3 MiB, about 157 bytes a block; a smaller job might never cross a batch end and would
    // prove little.
    ASSERT_GT(expected.size(), 3u << 20);  // several batches
    EXPECT_EQ(Written(layout, "/jobs/BIG.QVO"), expected);

    const std::string folder = MakeTempFolder("qvo1-batch-");
    ASSERT_FALSE(folder.empty());
    const std::string target = JoinPath(folder, "BIG.QVO");
    std::string message;
    EXPECT_EQ(SaveJobSafely(layout, target, message), 0) << message;
    // The header holds the job's full path without .QVO, so the expected text is built again for
    // this folder.
    EXPECT_EQ(ReadWhole(target), PlainJob(layout, JoinPath(folder, "BIG")));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    for (layout.Rewind(); ImageBlock* b = layout.GetCurrent(); layout.MoveNext()) {
        // PlainJob never sets index3 or cell, so these values are what the real writer left after
        // its last slot.
        ASSERT_EQ(b->plate.index3, 7);
        ASSERT_EQ(b->plate.cell, b->plate.cells + 7);
    }
    ResetJobSettings();
}

}  // namespace
