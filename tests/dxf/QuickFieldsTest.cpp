// The entity reader's quick way through an entity's usual pairs, held to the
// plain reference reader (fgets, strtod, one pair after the other): every
// fixture, and many-entity drawings with unusual pairs sown among the usual
// ones and cut anywhere, read with the reader's own buffer and with small
// ones that put refills among the entities. The entities bit for bit, the
// line count and the log must be the reference's.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dxf/ErrorLog.h"
#include "geometry/Entity.h"
#include "geometry/EntityList.h"
#include "tests/differential/reference/dxf/PlainReader.h"
#include "tests/dxf/LogCapture.h"
#include "tests/dxf/Preamble.h"
#include "tests/support/Portable.h"

namespace {

struct Outcome {
    std::vector<PlainFigure> figures;
    std::int64_t lines = 0;
    std::vector<std::string> log;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out)
{
    *out << o.figures.size() << " entities, " << o.lines << " lines, log:";
    for (const std::string& line : o.log)
        *out << "\n  " << line;
}

class QuickFields : public LogCapture {
protected:
    // bufferSize 0: the reader's own size.
    Outcome Read(const std::string& bytes, std::size_t bufferSize)
    {
        CloseErrorLog();
        if (std::FILE* f = std::fopen(logPath_.c_str(), "w"))
            std::fclose(f);  // a fresh log per run
        std::string copy = bytes;
        std::FILE* in = OpenBytes(copy);
        EXPECT_NE(in, nullptr);
        Outcome out;
        {
            auto reader = bufferSize == 0 ? std::make_unique<DxfReader>(in, true)
                                          : std::make_unique<DxfReader>(in, true, bufferSize);
            EntityList list;
            while (Entity* e = reader->NextEntity(list.arena)) {
                list.Append(e);
                out.figures.push_back(FigureOf(*e));
            }
            out.lines = reader->LinesRead();
        }
        CloseErrorLog();
        out.log = LogLines();
        return out;
    }

    static Outcome Model(const std::string& bytes)
    {
        std::string copy = bytes;
        std::FILE* in = OpenBytes(copy);
        EXPECT_NE(in, nullptr);
        PlainReader model(in);
        model.Run();
        std::fclose(in);
        Outcome out;
        out.figures = model.figures;
        out.lines = model.lines;
        std::istringstream text(model.log);
        for (std::string line; std::getline(text, line);)
            out.log.push_back(NormalizeOrigin(line));
        return out;
    }
};

TEST_F(QuickFields, EveryFixtureAsTheReference)
{
    int drawings = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QVO1_FIXTURES)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".dxf")
            continue;
        const std::string bytes = ReadFile(entry.path().string());
        const Outcome model = Model(bytes);
        for (std::size_t size : {std::size_t{0}, std::size_t{700}, std::size_t{1500}})
            EXPECT_EQ(Read(bytes, size), model) << entry.path() << ", buffer of " << size;
        ++drawings;
    }
    EXPECT_GT(drawings, 20);
}

// One pair of an entity: the usual form mostly, now and then one of the forms
// the quick way leaves to the pair-by-pair reading, or that ends the reading.
std::string Pair(std::mt19937& random, const char* code, const std::string& value)
{
    static const char* const kOddCodes[] = {"  ", " ", "0", "00", "         ", "\t"};
    static const char* const kOddValues[] = {
        "1e3",  "+2",  " 3", ".5", "5.", "-0",    "12345678", "1.12345678", "1234567.1234567",
        "0x10", "abc", "",   "-",  "7 ", "1.5\r", "2.5\rz",   "2.5\r\r",    "nan"};
    std::string pair;
    const unsigned odd = random() % 40;
    if (odd == 0)
        pair = kOddCodes[random() % std::size(kOddCodes)];
    pair += odd == 6 ? std::string(1, code[0]) + "x" : std::string(code);  // "8x", "1x"
    pair += odd == 1 ? "\r\n" : "\n";
    if (odd == 2)
        pair += kOddValues[random() % std::size(kOddValues)];
    else if (odd == 3 && code[0] == '8')
        pair += std::string(190 + random() % 30, 'y');  // a layer name that is a piece of its line or two
    else if (odd == 4 && code[0] == '8')
        pair += std::string("A\0B", 3);
    else
        pair += value;
    pair += odd == 5 ? "\r\n" : "\n";
    return pair;
}

std::string Number(std::mt19937& random)
{
    std::string n = random() % 5 == 0 ? "-" : "";
    n += std::to_string(random() % (1u + (random() % 3 == 0 ? 9999999u : 9999u)));
    if (random() % 3 == 0)
        n += "." + std::to_string(random() % 10000);
    return n;
}

// Entities in the usual order of their pairs, with now and then a code out of
// order, an integer, a code no kind knows, or a kind the reader does not read.
std::string RandomEntities(std::mt19937& random, int count)
{
    std::string body;
    for (int i = 0; i < count; ++i) {
        const unsigned kind = random() % 100;
        if (kind < 45) {
            body += Pair(random, "0", "LINE") + Pair(random, "8", "0") + Pair(random, "10", Number(random)) +
                    Pair(random, "20", Number(random)) + Pair(random, "30", "0") + Pair(random, "11", Number(random)) +
                    Pair(random, "21", Number(random)) + Pair(random, "31", "0");
        } else if (kind < 90) {
            body += Pair(random, "0", "CIRCLE") + Pair(random, "8", "0") + Pair(random, "10", Number(random)) +
                    Pair(random, "20", Number(random)) + Pair(random, "30", "0") + Pair(random, "40", Number(random));
        } else if (kind < 95) {
            body += Pair(random, "0", "ARC") + Pair(random, "10", Number(random)) + Pair(random, "40", Number(random)) +
                    Pair(random, "50", Number(random)) + Pair(random, "51", Number(random));
        } else if (kind < 98) {
            body += Pair(random, "0", "TEXT") + Pair(random, "1", "MARK") + Pair(random, "72", "1") +
                    Pair(random, "10", "4");
        } else {
            static const char* const kRare[] = {"62\n1\n",
                                                "100\nAcDbLine\n",
                                                "5\n2F\n",
                                                "39\n1.5\n",
                                                "1071\n3\n",
                                                "0\nPOINT\n",
                                                "999\nnote\n",
                                                "8\n\n",
                                                "0\nAKINDOFTWENTYLETTERS\n",
                                                "0\r\nLINEWITHALONGERNAME\r\n"};
            body += kRare[random() % std::size(kRare)];
        }
    }
    return body;
}

TEST_F(QuickFields, RandomEntitiesAsTheReference)
{
    std::mt19937 random(20261222);
    for (int round = 0; round < 120; ++round) {
        // Rarely anything unusual: long runs of the quick way, then where it stops.
        const std::string body = RandomEntities(random, 50 + static_cast<int>(random() % 400));
        std::string bytes = kPreamble + body + "0\nENDSEC\n0\nEOF\n";
        if (round % 2 == 1)
            bytes.resize(kPreamble.size() + random() % (body.size() + 1));  // cut anywhere
        const Outcome model = Model(bytes);
        ASSERT_EQ(Read(bytes, 0), model) << "round " << round;
        const std::size_t size = 450 + random() % 3000;
        ASSERT_EQ(Read(bytes, size), model) << "round " << round << ", buffer of " << size;
    }
}

// Without anything unusual the whole drawing is read, so every entity went
// the quick way, refills and the buffer's last stretch included.
TEST_F(QuickFields, UsualEntitiesAreReadWhole)
{
    std::mt19937 random(577);
    std::string body;
    for (int i = 0; i < 3000; ++i) {
        body += i % 2 == 0 ? "0\nLINE\n8\n0\n10\n" + Number(random) + "\n20\n" + Number(random) + "\n30\n0\n11\n" +
                                 Number(random) + "\n21\n" + Number(random) + "\n31\n0\n"
                           : "0\nCIRCLE\n8\n0\n10\n" + Number(random) + "\n20\n" + Number(random) + "\n30\n0\n40\n" +
                                 Number(random) + "\n";
    }
    const std::string bytes = kPreamble + body + "0\nENDSEC\n0\nEOF\n";
    const Outcome model = Model(bytes);
    ASSERT_EQ(model.figures.size(), 3000u);
    ASSERT_TRUE(model.log.empty());
    for (std::size_t size : {std::size_t{0}, std::size_t{450}, std::size_t{1000}, std::size_t{4096}})
        EXPECT_EQ(Read(bytes, size), model) << "buffer of " << size;
}

}  // namespace
