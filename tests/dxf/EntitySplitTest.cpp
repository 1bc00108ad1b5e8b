// A big drawing's entities read in two halves at once give exactly what
// one reader gives: the same entities in the same order, the same counts,
// line count, completeness, log and boxes, whether the second half is taken
// over or thrown away.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dxf/DxfReader.h"
#include "dxf/EntitySplit.h"
#include "geometry/EntityList.h"
#include "platform/PositionalRead.h"
#include "tests/dxf/EntityTrace.h"
#include "tests/dxf/LogCapture.h"
#include "tests/dxf/Preamble.h"

namespace {

constexpr std::int64_t kNeverSplit = std::numeric_limits<std::int64_t>::max();

struct Reading {
    std::vector<std::string> entities;
    BasicKindCounts counts{};
    std::int64_t lines = 0;
    bool complete = false;
    bool sectionRead = false;
    std::string log;
    std::vector<std::string> boxes;
    EntitySplitOutcome outcome = EntitySplitOutcome::NotTried;
};

std::string EntityText(int i, const char* end)
{
    const std::string n = std::to_string(i);
    const std::string e = end;
    switch (i % 4) {
    case 0:
        return "  0" + e + "LINE" + e + "  8" + e + "0" + e + " 10" + e + n + ".5" + e + " 20" + e + "-" + n + e +
               " 11" + e + n + e + " 21" + e + "1e3" + e;
    case 1:
        return "0" + e + "CIRCLE" + e + "10" + e + n + e + "20" + e + "0.25" + e + "40" + e + "2" + e;
    case 2:
        return "0" + e + "ARC" + e + "10" + e + n + e + "20" + e + "3" + e + "40" + e + "1" + e + "50" + e + "0" + e +
               "51" + e + "90" + e;
    default:
        return "0" + e + "TEXT" + e + "1" + e + "label " + n + e + "10" + e + "1" + e + "20" + e + "2" + e;
    }
}

// count entities with the given line end, extra put before entity at (when
// at >= 0), and the ENDSEC unless endsec is false.
std::string Drawing(int count, const char* end, int at = -1, const std::string& extra = "", bool endsec = true)
{
    std::string d = kPreamble;
    for (int i = 0; i < count; ++i) {
        if (i == at)
            d += extra;
        d += EntityText(i, end);
    }
    if (endsec)
        d += "0\nENDSEC\n0\nEOF\n";
    return d;
}

class EntitySplitTest : public LogCapture {
protected:
    std::string Write(const std::string& bytes)
    {
        const std::string path = (std::filesystem::path(folder_) / ("d" + std::to_string(++files_) + ".dxf")).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    Reading Read(const std::string& path, std::int64_t threshold)
    {
        Reading r;
        const std::size_t logBefore = LogText().size();
        const std::size_t boxesBefore = Boxes().size();
        {
            DxfReader reader(path.c_str());
            EntityList list;
            if (reader.IsOpen())
                ReadAllEntities(reader, list, r.counts, {threshold, &r.outcome});
            int walked = 0;
            for (const Entity* e = list.head; e != nullptr; e = e->next, ++walked)
                r.entities.push_back(DescribeEntity(*e));
            EXPECT_EQ(walked, list.count);
            r.lines = reader.LinesRead();
            r.complete = reader.EntitiesComplete();
            r.sectionRead = reader.EntitiesSectionRead();
        }
        r.log = LogText().substr(logBefore);
        for (std::size_t i = boxesBefore; i < Boxes().size(); ++i)
            r.boxes.push_back(Boxes()[i].body);
        return r;
    }

    // Read split (threshold 0) and alone: the same in every respect.
    EntitySplitOutcome ExpectSameAsAlone(const std::string& bytes, const std::string& name)
    {
        const std::string path = Write(bytes);
        const Reading alone = Read(path, kNeverSplit);
        const Reading split = Read(path, 0);
        EXPECT_EQ(alone.outcome, EntitySplitOutcome::NotTried) << name;
        EXPECT_EQ(split.entities, alone.entities) << name;
        EXPECT_EQ(split.counts, alone.counts) << name;
        EXPECT_EQ(split.lines, alone.lines) << name;
        EXPECT_EQ(split.complete, alone.complete) << name;
        EXPECT_EQ(split.sectionRead, alone.sectionRead) << name;
        EXPECT_EQ(split.log, alone.log) << name;
        EXPECT_EQ(split.boxes, alone.boxes) << name;
        return split.outcome;
    }

    // Whether this system reads a drawing in two halves at all.
    bool SplitsHere()
    {
        std::FILE* probe = std::fopen(Write("0\nEOF\n").c_str(), "rb");
        if (probe == nullptr)
            return false;
        std::int64_t size = 0;
        const bool splits = FileSizeOf(PositionalDescriptor(probe), size);
        std::fclose(probe);
        return splits;
    }

    int files_ = 0;
};

TEST_F(EntitySplitTest, CleanDrawingsAreTakenOverWhole)
{
    if (!SplitsHere())
        GTEST_SKIP() << "drawings are read on one thread here";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string longText = "0\nTEXT\n1\n" + std::string(190, 'x') + "\n10\n1\n";
    const Case cases[] = {
        {"lf", Drawing(3000, "\n")},
        {"crlf", Drawing(3000, "\r\n")},
        // Text values near the longest line right where the halves meet.
        {"long_values_at_the_middle", Drawing(3000, "\n", 1500, longText + longText + longText)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpectSameAsAlone(c.bytes, c.name), EntitySplitOutcome::Joined) << c.name;
}

TEST_F(EntitySplitTest, ASecondHalfThatWouldReportIsReadAlone)
{
    if (!SplitsHere())
        GTEST_SKIP() << "drawings are read on one thread here";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"unsupported_kind", Drawing(3000, "\n", 2500, "0\nPOINT\n10\n1\n")},
        {"bad_code_for_kind", Drawing(3000, "\n", 2500, "0\nLINE\n62\n1\n")},
        {"bad_group_number", Drawing(3000, "\n", 2500, "0\nCIRCLE\nten\n1\n")},
        {"no_endsec", Drawing(3000, "\n", -1, "", false)},
        // A "0" value line before a kind's name: not an entity's start.
        {"false_start_at_the_middle", Drawing(3000, "\n", 1500, "0\nTEXT\n1\n0\nLINE\n")},
        // A line longer than a read piece: its rest is read as more lines.
        {"long_line_at_the_middle", Drawing(3000, "\n", 1500, "0\nTEXT\n1\n" + std::string(450, 'x') + "\n")},
        {"error_in_the_first_half", Drawing(3000, "\n", 500, "0\nPOINT\n")},
    };
    for (const Case& c : cases)
        EXPECT_NE(ExpectSameAsAlone(c.bytes, c.name), EntitySplitOutcome::Joined) << c.name;
}

// Drawings cut at every kind of place, the halves meeting anywhere in
// them: each read split is the same as read alone, and many are taken over.
TEST_F(EntitySplitTest, RandomDrawingsReadTheSameSplitOrNot)
{
    std::mt19937 random(2026);
    const char* const ends[] = {"\n", "\r\n"};
    int joined = 0;
    constexpr int kDrawings = 60;
    for (int n = 0; n < kDrawings; ++n) {
        const int count = 1 + static_cast<int>(random() % 3000);
        std::string bytes = Drawing(count, ends[random() % 2], static_cast<int>(random() % (count + 1)),
                                    random() % 3 == 0 ? "0\nLINE\n10\n5\n" : "999\nnote\n");
        if (random() % 4 == 0)
            bytes.resize(random() % bytes.size());
        joined += ExpectSameAsAlone(bytes, "drawing " + std::to_string(n)) == EntitySplitOutcome::Joined;
    }
    if (SplitsHere())
        EXPECT_GT(joined, kDrawings / 4);
    else
        EXPECT_EQ(joined, 0);
}

TEST_F(EntitySplitTest, SmallDrawingsAndStreamsAreNotSplit)
{
    const std::string path = Write(Drawing(3000, "\n"));
    EXPECT_EQ(Read(path, std::int64_t{1} << 40).outcome, EntitySplitOutcome::NotTried);

    // Opened as a stream, not by path: no second thread.
    const std::string bytes = Drawing(3000, "\n");
    MemoryDrawing memory(bytes);
    EntityList list;
    BasicKindCounts counts{};
    EntitySplitOutcome outcome = EntitySplitOutcome::Joined;
    ReadAllEntities(*memory.reader, list, counts, {0, &outcome});
    EXPECT_EQ(outcome, EntitySplitOutcome::NotTried);
    EXPECT_EQ(list.count, 3000);
    EXPECT_TRUE(memory.reader->EntitiesSectionRead());
}

}  // namespace
