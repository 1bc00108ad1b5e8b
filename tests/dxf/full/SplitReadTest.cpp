// The ENTITIES section read in two halves at once, held to the read by one
// thread: the same drawing, reports and log for every fixture and for
// random drawings, whole, cut and mutated, wherever the split falls.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "dxf/full/FullReader.h"
#include "platform/PositionalRead.h"
#include "tests/dxf/full/FullReadSupport.h"

namespace {

// Equality by representation: 0.0 and -0.0 count as different, and a NaN equals a NaN of the same
// bits. The operator == would answer the other way in both cases, and a split read must not change
// even a sign bit.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// All fields go into one EXPECT, so a failure gives the two drawing lines but not the field that
// differs. Layer and name are compared as indexes, which means something only because
// ExpectSameRead holds the name tables equal too. A field added to RawEntity has to be added here
// by hand, or a difference in it passes unseen.
void ExpectSameEntity(const dxf_full::RawEntity& a, const dxf_full::RawEntity& b, const std::string& where)
{
    EXPECT_TRUE(a.kind == b.kind && a.layer == b.layer && a.name == b.name && a.line == b.line &&
                SameBits(a.a.x, b.a.x) && SameBits(a.a.y, b.a.y) && SameBits(a.b.x, b.b.x) && SameBits(a.b.y, b.b.y) &&
                SameBits(a.radius, b.radius) && SameBits(a.startAngle, b.startAngle) &&
                SameBits(a.endAngle, b.endAngle) && SameBits(a.extrusionX, b.extrusionX) &&
                SameBits(a.extrusionY, b.extrusionY) && SameBits(a.extrusionZ, b.extrusionZ) &&
                SameBits(a.scaleX, b.scaleX) && SameBits(a.scaleY, b.scaleY) && SameBits(a.rotation, b.rotation) &&
                a.columns == b.columns && a.rows == b.rows && SameBits(a.columnSpacing, b.columnSpacing) &&
                SameBits(a.rowSpacing, b.rowSpacing) && a.firstVertex == b.firstVertex &&
                a.vertexCount == b.vertexCount && a.polylineFlags == b.polylineFlags && a.paperSpace == b.paperSpace &&
                a.zNonZero == b.zNonZero)
        << where << ": entity of line " << a.line << " against line " << b.line;
}

// The plain read is the reference. Each size is checked with ASSERT before the loop over it,
// because that macro returns from this function and so keeps the loop from indexing past the
// shorter vector. It leaves only this function: the caller goes on with its next drawing.
void ExpectSameRead(const FullRead& plain, const FullRead& split, const std::string& where)
{
    const dxf_full::DxfDrawing& a = plain.drawing;
    const dxf_full::DxfDrawing& b = split.drawing;
    EXPECT_EQ(split.ok, plain.ok) << where;
    EXPECT_EQ(split.log, plain.log) << where;
    EXPECT_EQ(ReportTexts(b), ReportTexts(a)) << where;
    ASSERT_EQ(b.reports.size(), a.reports.size()) << where;
    for (std::size_t i = 0; i < a.reports.size(); ++i)
        EXPECT_TRUE(b.reports[i].level == a.reports[i].level && b.reports[i].line == a.reports[i].line) << where;
    EXPECT_EQ(b.complete, a.complete) << where;
    EXPECT_EQ(b.sawEntities, a.sawEntities) << where;
    EXPECT_EQ(b.linesRead, a.linesRead) << where;
    EXPECT_EQ(b.stopLine, a.stopLine) << where;
    // The order of the names counts, not just the set, since entities refer to them by index.
    EXPECT_EQ(b.names, a.names) << where;
    EXPECT_EQ(b.modelSpaceCounts, a.modelSpaceCounts) << where;
    EXPECT_EQ(b.paperSpaceCount, a.paperSpaceCount) << where;
    ASSERT_EQ(b.modelSpace.size(), a.modelSpace.size()) << where;
    for (std::size_t i = 0; i < a.modelSpace.size(); ++i)
        ExpectSameEntity(a.modelSpace[i], b.modelSpace[i], where);
    ASSERT_EQ(b.vertices.size(), a.vertices.size()) << where;
    // Vertices are held to the same order because polylines point at them by firstVertex and
    // vertexCount.
    for (std::size_t i = 0; i < a.vertices.size(); ++i)
        EXPECT_TRUE(SameBits(a.vertices[i].x, b.vertices[i].x) && SameBits(a.vertices[i].y, b.vertices[i].y) &&
                    SameBits(a.vertices[i].bulge, b.vertices[i].bulge))
            << where;
    ASSERT_EQ(b.blocks.size(), a.blocks.size()) << where;
    for (std::size_t i = 0; i < a.blocks.size(); ++i) {
        ASSERT_EQ(b.blocks[i].entities.size(), a.blocks[i].entities.size()) << where;
        for (std::size_t j = 0; j < a.blocks[i].entities.size(); ++j)
            ExpectSameEntity(a.blocks[i].entities[j], b.blocks[i].entities[j], where);
    }
}

// The threshold back to its default however a test ends.
struct SplitThreshold {
    // The threshold belongs to the reader as a whole, not to one read. A 0 or -1 left behind would
    // reach the tests that run later in the same process.
    ~SplitThreshold() { dxf_full::SetSplitThreshold(dxf_full::kDefaultSplitThreshold); }
};

// Gives each test a folder of its own, in which Compare writes one drawing after the other to the
// same path and reads it twice.
class SplitRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name in the path keeps tests of this fixture apart when they run as separate
        // processes at the same time.
        folder_ = std::filesystem::temp_directory_path() /
                  ("qvo1_split_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run is no error here, and the files in it are overwritten
        // when written again.
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override
    {
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(folder_, ec);
    }

    // Whether this system reads a drawing in two halves at all: where it
    // cannot read a file by position (Windows), every read is the plain one,
    // and the tests that ask for a join have nothing to check.
    bool SplitsHere() const
    {
        const std::string path = (folder_ / "probe").string();
        // The unnamed stream is destroyed at the end of this statement, so the probe is flushed
        // and closed before fopen opens it.
        std::ofstream(path, std::ios::binary) << "0\nEOF\n";
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            return false;
        // Asked while the file is still open. A negative descriptor stands for no reading by
        // position; a probe that does not open gives false as well, and the tests that need a join
        // are then skipped.
        const bool splits = PositionalDescriptor(file) >= 0;
        std::fclose(file);
        return splits;
    }

    // The bytes read from a file by one thread and split; the split's outcome.
    dxf_full::SplitOutcome Compare(const std::string& bytes, const std::string& where)
    {
        const std::string path = (folder_ / "drawing.dxf").string();
        {
            // The inner block closes the stream before the first read. Otherwise the tail of the
            // drawing could still sit in the stream's buffer.
            std::ofstream out(path, std::ios::binary);
            out << bytes;
        }
        // Declared before the first change of the threshold, so that every way out of this
        // function restores it.
        SplitThreshold restore;
        // With -1 the read stays on one thread, which the check for the outcome None confirms.
        // Without that check two split reads might be compared with each other.
        dxf_full::SetSplitThreshold(-1);
        const FullRead plain = ReadPath(path);
        EXPECT_EQ(dxf_full::LastSplitOutcome(), dxf_full::SplitOutcome::None) << where;
        // With 0 even the small drawings of these tests qualify for a split.
        dxf_full::SetSplitThreshold(0);
        const FullRead split = ReadPath(path);
        // Fetched right after the split read, since the next read sets a new outcome.
        const dxf_full::SplitOutcome outcome = dxf_full::LastSplitOutcome();
        ExpectSameRead(plain, split, where);
        return outcome;
    }

    std::filesystem::path folder_;
};

// Entities of every kept kind and some others, with layers, comments,
// unknown codes, paper space and polylines, in random order.
DxfPairs RandomEntities(std::mt19937& random, int count)
{
    // The values come straight from the generator, without a standard distribution whose results
    // may differ between libraries. Braced lists are evaluated from left to right, so a seed gives
    // the same drawing everywhere.
    DxfPairs pairs;
    // The cast comes before the subtraction because the generator's type is unsigned and would
    // wrap below 1000. A remainder of 0 gives "-1000.5" and 1999 gives "999.5"; halves are exact
    // in binary.
    auto number = [&random] { return std::to_string(static_cast<int>(random() % 2000) - 1000) + ".5"; };
    // Seven layers only, so that the same names keep coming back in both halves.
    auto layer = [&random] { return "L" + std::to_string(random() % 7); };
    for (int i = 0; i < count; ++i) {
        // Twelve equally likely remainders set the weights: three for the plain LINE, two for
        // CIRCLE, one for each other branch. The default branch takes only 11.
        switch (random() % 12) {
        case 0:
        case 1:
        case 2:
            pairs.insert(pairs.end(),
                         {{0, "LINE"}, {8, layer()}, {10, number()}, {20, number()}, {11, number()}, {21, number()}});
            break;
        case 3:
        case 4:
            pairs.insert(pairs.end(), {{0, "CIRCLE"},
                                       {5, "1A"},
                                       {100, "AcDbEntity"},
                                       {8, layer()},
                                       {10, number()},
                                       {20, number()},
                                       {30, "0.0"},
                                       {40, "1.0"}});
            break;
        case 5:
            pairs.insert(pairs.end(), {{0, "ARC"}, {10, number()}, {20, number()}, {40, "2"}, {50, "0"}, {51, "90"}});
            break;
        case 6:
            pairs.insert(pairs.end(), {{0, "LWPOLYLINE"},
                                       {8, layer()},
                                       {90, "2"},
                                       {10, number()},
                                       {20, number()},
                                       {10, number()},
                                       {20, number()},
                                       {42, "0.5"}});
            break;
        case 7:
            // This entity spans four pairs of code 0, so not each such pair in the drawing starts
            // an entity of its own.
            pairs.insert(pairs.end(), {{0, "POLYLINE"},
                                       {66, "1"},
                                       {0, "VERTEX"},
                                       {10, number()},
                                       {20, number()},
                                       {0, "VERTEX"},
                                       {10, number()},
                                       {20, number()},
                                       {0, "SEQEND"}});
            break;
        case 8:
            // The two spellings of the block name make the name tables agree only if both reads
            // treat upper and lower case alike.
            pairs.insert(pairs.end(),
                         {{0, "INSERT"}, {2, random() % 2 ? "MARK" : "mark"}, {10, number()}, {20, number()}});
            break;
        case 9:
            pairs.insert(pairs.end(), {{0, "TEXT"}, {8, layer()}, {10, number()}, {20, number()}, {1, "word"}});
            break;
        case 10:
            pairs.insert(pairs.end(), {{0, "LINE"}, {67, "1"}, {10, number()}, {20, number()}});
            break;
        default:
            pairs.insert(pairs.end(), {{0, "DIMENSION"}, {8, layer()}, {10, number()}});
            break;
        }
    }
    return pairs;
}

// The outcome is ignored and nothing is skipped: a fixture may join, fall back or not be split at
// all, and the reads must agree in each case.
TEST_F(SplitRead, EveryAsciiFixtureReadsAsByOneThread)
{
    int fixtures = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(QVO1_FIXTURES))) {
        if (!entry.is_regular_file() || entry.path().extension() != ".dxf")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator are needed; without them the line would
        // declare a function instead of a string.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Compare(bytes, entry.path().string());
        ++fixtures;
    }
    // Guards against a folder with few or no drawings, where the loop would pass without having
    // compared much.
    EXPECT_GT(fixtures, 20);
}

TEST_F(SplitRead, RandomDrawingsJoinAndGiveTheSameRead)
{
    if (!SplitsHere())
        GTEST_SKIP() << "drawings are read on one thread here";
    std::mt19937 random(17);
    int joined = 0;
    for (int round = 0; round < 12; ++round) {
        // Rounds 0, 3, 6 and 9 use the two-byte line end, so the split also has to find its place
        // among those.
        const std::string lineEnd = round % 3 == 0 ? "\r\n" : "\n";
        // The drawings grow from 50 entities in round 0 to 490 in round 11.
        const std::string bytes = AsciiDxf(DrawingPairs(RandomEntities(random, 50 + round * 40)), lineEnd);
        joined += Compare(bytes, "round " + std::to_string(round)) == dxf_full::SplitOutcome::Joined ? 1 : 0;
    }
    // Clean drawings are taken over whole: the split path is the one tested.
    EXPECT_GE(joined, 10);
}

TEST_F(SplitRead, CutAndMutatedDrawingsGiveTheSameRead)
{
    if (!SplitsHere())
        GTEST_SKIP() << "drawings are read on one thread here";
    std::mt19937 random(29);
    // Built once, and the faults are then drawn from the same generator. Another entity count
    // would therefore shift the place and kind of every fault below.
    const std::string whole = AsciiDxf(DrawingPairs(RandomEntities(random, 300)));
    int fellBack = 0;
    for (int round = 0; round < 60; ++round) {
        std::string bytes = whole;
        // At most size - 1, so the byte exists for the overwrite. A cut at 0 leaves an empty file,
        // which both reads must treat alike too.
        const std::size_t at = random() % bytes.size();
        switch (round % 4) {
        case 0:
            bytes.resize(at);  // cut anywhere, also inside the second half
            break;
        case 1:
            // The literal has seven characters before its terminating zero, so the remainder never
            // picks that zero. The byte may also be replaced by itself.
            bytes[at] = static_cast<char>("0\n\r x9-"[random() % 7]);
            break;
        case 2:
            // At the start of a pair this is just a comment. Anywhere else it breaks a line in two
            // or puts codes and values out of step.
            bytes.insert(at, "999\ncomment\n");
            break;
        default:
            bytes.insert(at, "  0\nLINE\n");  // a false entity start
            break;
        }
        const dxf_full::SplitOutcome outcome = Compare(bytes, "round " + std::to_string(round));
        fellBack += outcome == dxf_full::SplitOutcome::FellBack ? 1 : 0;
    }
    // Faults in the second half make it be read again by the first thread.
    EXPECT_GT(fellBack, 0);
}

TEST_F(SplitRead, ManyWarningsInTheSecondHalfStayInOrder)
{
    if (!SplitsHere())
        GTEST_SKIP() << "drawings are read on one thread here";
    // Unknown codes in every entity: reported ten times, then counted, in
    // the order of one read.
    DxfPairs entities;
    for (int i = 0; i < 400; ++i)
        entities.insert(entities.end(), {{0, "LINE"}, {10, std::to_string(i)}, {20, "1"}, {1500, "x"}});
    // Code 1500 stands in each of the 400 entities, so both halves hold warnings. The expected
    // outcome is a fall back, and Compare has by then matched the texts, levels and lines of the
    // reports and the log with those of one thread.
    EXPECT_EQ(Compare(AsciiDxf(DrawingPairs(entities)), "warnings"), dxf_full::SplitOutcome::FellBack);
}

}  // namespace

namespace {

// Lines and circles on the given layers (layer "" leaves code 8 out).
DxfPairs PlainEntities(int count, const std::vector<std::string>& layers)
{
    DxfPairs pairs;
    for (int i = 0; i < count; ++i) {
        // Cuts the run into equal stretches, one for each list entry. With 600 entities and 6
        // layers, i = 99 gives 594 / 600 = 0 and i = 100 gives 1. Multiplying first keeps the
        // fraction, and i < count keeps the index in range; the list must not be empty.
        const std::string& layer = layers[static_cast<std::size_t>(i) * layers.size() / count];
        pairs.push_back({0, i % 3 == 0 ? "CIRCLE" : "LINE"});
        if (!layer.empty())
            pairs.push_back({8, layer});
        // The last code follows the kind chosen above: 40, the radius, for a circle and 11, the
        // end x, for a line.
        pairs.insert(pairs.end(), {{10, std::to_string(i)}, {20, "2.5"}, {i % 3 == 0 ? 40 : 11, "1"}});
    }
    return pairs;
}

TEST_F(SplitRead, NamesKnownNewOrNoneAtTheSplitGiveTheSameRead)
{
    if (!SplitsHere())
        GTEST_SKIP() << "drawings are read on one thread here";
    const DxfPairs section = {{0, "SECTION"}, {2, "ENTITIES"}};
    const DxfPairs end = {{0, "ENDSEC"}, {0, "EOF"}};
    // In the list of six layers each lasts 100 entities: C first appears at entity 400, while A
    // comes at 100 and again at 500.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        // Every name known before the section: the indexes are kept.
        {"layer 0 only", AsciiDxf(DrawingPairs(PlainEntities(600, {"0"})))},
        // Names first met in the second half, and one met by both.
        {"new names late", AsciiDxf(DrawingPairs(PlainEntities(600, {"0", "A", "B", "0", "C", "A"})))},
        // No name before the section, none or some in it.
        {"no tables, no layer", AsciiDxf(Concat({section, PlainEntities(600, {""}), end}))},
        {"no tables, layers", AsciiDxf(Concat({section, PlainEntities(600, {"X", "", "Y", "X"}), end}))},
    };
    // A join is demanded as well as equality. After a fall back the names would come from one
    // thread, and the merging of two name tables would go untested.
    for (const auto& c : cases)
        EXPECT_EQ(Compare(c.bytes, c.what), dxf_full::SplitOutcome::Joined) << c.what;
}

// Entity i of a made-up run: plain lines and circles mostly, now and then
// a polyline (its vertices moved at the take-over) or a whole one.
dxf_full::RawEntity Made(int i, std::uint32_t layer, std::uint32_t firstVertex)
{
    // Depends on the arguments alone, so the tests can build an entity twice, once for the
    // container and once for the reference.
    dxf_full::RawEntity e;
    e.kind = i % 3 == 0 ? dxf_full::RawKind::Circle : dxf_full::RawKind::Line;
    e.layer = layer;
    e.line = 10 + 6 * i;
    e.a = {i * 1.5, -i * 0.25};
    e.b = {i * 2.0, 3.0};
    e.radius = i % 3 == 0 ? 0.5 : 0.0;
    if (i % 17 == 5) {
        e.kind = dxf_full::RawKind::LwPolyline;
        e.firstVertex = firstVertex;  // 0 in the second run: plain there
    }
    // Comes after the polyline test and overrules it: at i = 260 both hold, and the entity is an
    // Insert that keeps firstVertex.
    if (i % 23 == 7) {
        e.kind = dxf_full::RawKind::Insert;
        // An insert carries the index twice, as layer and as name, so a take-over that renumbers
        // only one of them is noticed.
        e.name = layer;
        e.scaleX = 2.0;
    }
    return e;
}

TEST(RawEntitiesLoan, TakenOverRunReadsAsIfPushedInOrder)
{
    const struct {
        // The owner keeps the places below lentFrom and the borrower gets the rest. In the third
        // case that is 40 places for 90 entities and 60 for 120.
        std::size_t room, lentFrom;
        int first, second;
        bool remap;
    } cases[] = {
        {400, 200, 150, 180, false},  // a gap between the runs
        {400, 200, 200, 200, true},   // both runs fill their room
        {100, 40, 90, 120, true},     // both runs overflow their room: kept whole beyond it
        {400, 200, 0, 50, false},     // an empty first run
        {400, 200, 60, 0, true},      // an empty second run
    };
    for (const auto& c : cases) {
        const std::string where = "case lent from " + std::to_string(c.lentFrom) + " first " + std::to_string(c.first) +
                                  " second " + std::to_string(c.second);
        dxf_full::RawEntities reference;
        dxf_full::RawEntities mine;
        // Lend gives away part of this reserved room, so the reserve has to come first.
        mine.reserve(c.room);
        // Declared after its lender, so it is destroyed before the room it borrows.
        dxf_full::RawEntities lent;
        ASSERT_TRUE(mine.Lend(lent, c.lentFrom)) << where;
        const std::int64_t lineShift = 1000;
        const std::uint32_t vertexShift = 7;
        // Maps the borrower's indexes to the owner's: 1 becomes 5, 2 becomes 3, 3 becomes 4 and 0
        // stays. An empty list leaves the indexes as they are.
        const std::vector<std::uint32_t> names =
            c.remap ? std::vector<std::uint32_t>{0, 5, 3, 4} : std::vector<std::uint32_t>{};
        for (int i = 0; i < c.first; ++i) {
            mine.push_back(Made(i, static_cast<std::uint32_t>(i % 4), 1));
            reference.push_back(Made(i, static_cast<std::uint32_t>(i % 4), 1));
        }
        for (int i = 0; i < c.second; ++i) {
            const auto layer = static_cast<std::uint32_t>(i % 4);
            lent.push_back(Made(i, layer, 0));
            dxf_full::RawEntity e = Made(i, c.remap ? names[layer] : layer, vertexShift);
            // Only polylines have their vertices shifted; the others must come through with 0.
            if (e.kind != dxf_full::RawKind::LwPolyline)
                e.firstVertex = 0;
            e.line += lineShift;
            reference.push_back(e);
        }
        mine.TakeOver(lent, c.lentFrom, lineShift, names, vertexShift);
        // Entities put after the run, past the room too.
        for (int i = 0; i < 300; ++i) {
            // In the first three cases these go beyond the reserved room, for instance 150 + 180 +
            // 300 = 630 against 400. The last two end at 350 and 360, inside it.
            mine.push_back(Made(i, 1, 2));
            reference.push_back(Made(i, 1, 2));
        }
        // The lines from here on use both copy and both move operations, with the last move
        // assigned over a container that already holds entities. Comparing the source too shows
        // that copying left it whole.
        const dxf_full::RawEntities copied = mine;
        dxf_full::RawEntities taken = copied;
        dxf_full::RawEntities moved(std::move(taken));
        dxf_full::RawEntities assigned;
        assigned = copied;
        assigned = std::move(moved);
        for (const dxf_full::RawEntities* got : std::vector<const dxf_full::RawEntities*>{&mine, &copied, &assigned}) {
            ASSERT_EQ(got->size(), reference.size()) << where;
            for (std::size_t i = 0; i < reference.size(); ++i)
                ExpectSameEntity((*got)[i], reference[i], where + " entity " + std::to_string(i));
        }
    }
}

TEST(RawEntitiesLoan, EndedLoanLeavesTheRoomToItsOwner)
{
    dxf_full::RawEntities mine;
    mine.reserve(100);
    {
        dxf_full::RawEntities lent;
        ASSERT_TRUE(mine.Lend(lent, 10));
        for (int i = 0; i < 30; ++i)
            lent.push_back(Made(i, 2, 0));
        // A second loan, or one beyond the room, is refused.
        dxf_full::RawEntities other;
        // Both reasons hold at once here: a loan is running, and 100 is the very end of the room.
        EXPECT_FALSE(mine.Lend(other, 100));
    }
    // Called once the borrower is gone. The owner may then fill the places from 10 on, where 30
    // entities of layer 2 were written; its own have layer 1, so one left over would show in the
    // comparison.
    mine.EndLoan();
    dxf_full::RawEntities reference;
    for (int i = 0; i < 250; ++i) {
        mine.push_back(Made(i, 1, 3));
        reference.push_back(Made(i, 1, 3));
    }
    ASSERT_EQ(mine.size(), reference.size());
    for (std::size_t i = 0; i < reference.size(); ++i)
        ExpectSameEntity(mine[i], reference[i], "entity " + std::to_string(i));
}

}  // namespace
