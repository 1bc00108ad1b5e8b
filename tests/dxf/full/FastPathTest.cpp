// The full reader's quick paths held to its general ones: pairs read by
// Next against NextGeneral on the same bytes (ASCII and binary, whole,
// cut and mutated, in every buffer size), and decimals read by
// ReadFullReal against ParseReal, bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "dxf/DxfNumbers.h"
#include "dxf/full/AsciiPairs.h"
#include "dxf/full/BinaryPairs.h"
#include "dxf/full/FullNumbers.h"
#include "dxf/full/InputBuffer.h"
#include "geometry/ArenaPages.h"
#include "platform/Files.h"
#include "tests/dxf/full/FullReadSupport.h"

namespace {

// ---- decimals ----------------------------------------------------------

// The value line as the reader's buffer holds it: the line end, then
// padding.
bool FullReal(const std::string& text, double& value)
{
    std::string buffer = text + "\n";
    buffer.append(dxf_full::InputBuffer::kPadding, '\0');
    return dxf_full::ReadFullReal(buffer.data(), text.size(), buffer.data() + buffer.size(), value);
}

void ExpectAsGeneral(const std::string& text)
{
    double general = 12345.0;
    double quick = 12345.0;
    const bool generalFound = ParseReal(text.data(), text.data() + text.size(), general);
    const bool quickFound = FullReal(text, quick);
    ASSERT_EQ(quickFound, generalFound) << "<" << text << ">";
    if (generalFound) {
        std::uint64_t a, b;
        std::memcpy(&a, &general, sizeof a);
        std::memcpy(&b, &quick, sizeof b);
        EXPECT_EQ(b, a) << "<" << text << ">: " << quick << " against " << general;
    }
}

TEST(FullRealFastPath, FormsAtTheEdgesOfTheQuickPath)
{
    for (const char* text : {"0",
                             "0.0",
                             "-0.0",
                             "-4410.0",
                             "1234567.0",
                             "7.0.",
                             "7.01",
                             "-0",
                             "4410.0",
                             "4410.00000",
                             "1.0",
                             "1.5",
                             "-1.5",
                             "0.1",
                             "0.3",
                             "2.675",
                             "9999999.9999999",
                             "9999999.0000000",
                             "1234567.1234567",
                             "12345678.0",
                             "1234567.12345678",
                             "1.",
                             "-1.",
                             ".5",
                             "-.5",
                             "+1.0",
                             " 1.0",
                             "1.0 ",
                             "1.0\t",
                             "1e3",
                             "1.0e3",
                             "1.0E-3",
                             "0x10",
                             "inf",
                             "nan",
                             "-",
                             "",
                             ".",
                             "-.",
                             "1.2.3",
                             "1,5",
                             "00000001.0",
                             "0000000.0000001",
                             "9007199254740993",
                             "0.00000000000000000001",
                             "1e400",
                             "-1e-400"})
        ExpectAsGeneral(text);
}

TEST(FullRealFastPath, RandomDecimalsAsTheGeneralRoutine)
{
    std::mt19937_64 random(20261222);
    const char kSigns[] = {'\0', '-', '+'};
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        const char sign = kSigns[random() % 3];
        if (sign != '\0' && random() % 4 == 0)
            text += sign;
        const int whole = static_cast<int>(random() % 10);
        for (int d = 0; d < whole; ++d)
            text += static_cast<char>('0' + random() % 10);
        if (random() % 5 != 0) {
            text += '.';
            const int places = static_cast<int>(random() % 10);
            // Zero fractions often: the case read without a division.
            const bool zeros = random() % 2 == 0;
            for (int d = 0; d < places; ++d)
                text += zeros ? '0' : static_cast<char>('0' + random() % 10);
        }
        if (random() % 50 == 0)
            text.append("e").append(std::to_string(static_cast<int>(random() % 40) - 20));
        ExpectAsGeneral(text);
        if (HasFailure())
            return;
    }
}

// ---- pairs ---------------------------------------------------------------

struct Seen {
    std::vector<std::string> pairs;
    std::vector<std::string> reports;
};

std::string Describe(dxf_full::PairStatus status, const dxf_full::Pair& p)
{
    std::uint64_t real;
    std::memcpy(&real, &p.real, sizeof real);
    char head[160];
    std::snprintf(head, sizeof head, "%d %d %d %lld %llx %lld |", static_cast<int>(status), p.code,
                  static_cast<int>(p.type), static_cast<long long>(p.line), static_cast<unsigned long long>(real),
                  static_cast<long long>(p.integer));
    std::string out(head);
    if (p.text != nullptr)
        out.append(p.text, p.size);
    return out;
}

template <class Source>
Seen ReadPairs(const std::string& bytes, std::size_t bufferSize, bool quick, bool binary, bool twoByteCodes)
{
    // std::tmpfile may fail on Windows (it wants the drive's root).
    std::FILE* file = OpenBytesAsStream(bytes);
    if (file == nullptr) {
        ADD_FAILURE() << "no stream over the bytes";
        return {};
    }
    dxf_full::DxfDrawing drawing;
    dxf_full::Reporter reporter(drawing);
    dxf_full::InputBuffer in(file, bufferSize);
    Seen seen;
    if (binary) {
        in.Ensure(dxf_full::kBinarySentinelSize);
        in.SetPos(in.Pos() + dxf_full::kBinarySentinelSize);
    }
    auto source = [&] {
        if constexpr (std::is_same_v<Source, dxf_full::BinaryPairs>)
            return dxf_full::BinaryPairs(in, reporter, twoByteCodes);
        else
            return dxf_full::AsciiPairs(in, reporter);
    }();
    dxf_full::Pair pair;
    for (int i = 0; i < 1000000; ++i) {
        const dxf_full::PairStatus status = quick ? source.Next(pair) : source.NextGeneral(pair);
        seen.pairs.push_back(Describe(status, pair));
        if (status != dxf_full::PairStatus::Ok)
            break;
        // The parser converts values from the pair as delivered.
        double real = 0.0;
        std::int32_t integer = 0;
        const bool isReal = source.Real(pair, real);
        const bool isInteger = source.Integer(pair, integer);
        std::uint64_t bits;
        std::memcpy(&bits, &real, sizeof bits);
        char values[96];
        std::snprintf(values, sizeof values, " %d %llx %d %d", isReal, static_cast<unsigned long long>(bits), isInteger,
                      integer);
        seen.pairs.back().append(values);
    }
    char position[64];
    std::snprintf(position, sizeof position, "position %lld %lld", static_cast<long long>(source.Position()),
                  static_cast<long long>(source.BytePosition()));
    seen.pairs.emplace_back(position);
    std::fclose(file);
    for (const dxf_full::ReadReport& r : drawing.reports)
        seen.reports.push_back(
            std::to_string(r.level).append(" ").append(std::to_string(r.line)).append(" ").append(r.text));
    return seen;
}

void ExpectSamePairs(const std::string& bytes, const std::string& what)
{
    const bool binary = bytes.size() >= dxf_full::kBinarySentinelSize &&
                        std::memcmp(bytes.data(), dxf_full::kBinarySentinel, dxf_full::kBinarySentinelSize) == 0;
    for (const std::size_t size : {std::size_t{16}, std::size_t{61}, std::size_t{1} << 18}) {
        for (const bool twoByteCodes : {true, false}) {
            if (!binary && !twoByteCodes)
                continue;
            Seen general, quick;
            if (binary) {
                general = ReadPairs<dxf_full::BinaryPairs>(bytes, size, false, true, twoByteCodes);
                quick = ReadPairs<dxf_full::BinaryPairs>(bytes, size, true, true, twoByteCodes);
            } else {
                general = ReadPairs<dxf_full::AsciiPairs>(bytes, size, false, false, true);
                quick = ReadPairs<dxf_full::AsciiPairs>(bytes, size, true, false, true);
            }
            ASSERT_EQ(quick.pairs, general.pairs) << what << ", buffer " << size;
            ASSERT_EQ(quick.reports, general.reports) << what << ", buffer " << size;
        }
    }
}

DxfPairs RandomPairs(std::mt19937_64& random, int count)
{
    static const int kCodes[] = {0,   1,   2,   5,   8,   10,  20,   30,   40,   62,   70,  90, 100, 102,
                                 160, 290, 310, 330, 370, 999, 1000, 1004, 1071, 1072, 500, -1, 210};
    static const char* kValues[] = {"LINE", "4410.0", "-3",   "0.0", "1",    "",        "AcDbEntity", "{ACAD_REACTORS",
                                    "}",    "1.5e3",  "  12", "1F",  "0A0B", "SECTION", "x y z"};
    DxfPairs pairs;
    for (int i = 0; i < count; ++i)
        pairs.emplace_back(kCodes[random() % std::size(kCodes)], kValues[random() % std::size(kValues)]);
    return pairs;
}

TEST(PairsFastPath, AsciiPairsAsTheGeneralPath)
{
    std::mt19937_64 random(7);
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        const std::string whole = AsciiDxf(RandomPairs(random, 300), lineEnd);
        ExpectSamePairs(whole, std::string("random pairs, line end ") + (lineEnd[0] == '\r' ? "CR" : "LF"));
        // Cut anywhere, and with bytes changed: code lines of other forms
        // (signs, blanks, long digits), line ends mixed, values cut short.
        for (int k = 0; k < 40; ++k) {
            std::string bytes = whole.substr(0, random() % whole.size());
            const char kBytes[] = {' ', '\t', '+', '-', '\r', '\n', '0', '9', 'x', '\0'};
            for (int m = 0; m < 6 && !bytes.empty(); ++m)
                bytes[random() % bytes.size()] = kBytes[random() % sizeof kBytes];
            ExpectSamePairs(bytes, std::string("cut and changed, case ").append(std::to_string(k)));
        }
    }
    ExpectSamePairs("  10\n1.0\n1234567\nx\n0000010\n2.5\n  -5\nnull\n 10 \n3\n", "code lines of other forms");
    ExpectSamePairs("  0\r", "a CR at the very end");
    ExpectSamePairs("999\ncomment\n 10\n1.0", "a comment, then a last line without its end");
}

// Every code, unknown ones and 999 included, in the three-column form that
// is looked up by its bytes once seen and in other forms beside it; each
// line read twice, the second time from what the first one left.
TEST(PairsFastPath, CodeLinesOfEveryCodeAsTheGeneralPath)
{
    const char* const kForms[] = {"%3d", "%d", "%4d", "%03d", "%6d", "%-3d", " %3d"};
    for (const char* form : kForms) {
        for (const char* lineEnd : {"\n", "\r\n"}) {
            std::string bytes;
            for (int pass = 0; pass < 2; ++pass) {
                for (int code = -6; code <= 1080; ++code) {
                    char line[32];
                    std::snprintf(line, sizeof line, form, code);
                    bytes.append(line).append(lineEnd).append(code % 3 == 0 ? "1.5" : "AcDbEntity").append(lineEnd);
                }
            }
            ExpectSamePairs(bytes, std::string("code lines of the form ") + form);
        }
    }
}

// Four bytes that no code line seen before has: the slots nothing was put
// in must match none of them, the bytes they start with least of all.
TEST(PairsFastPath, CodeLinesNeverSeenAsTheGeneralPath)
{
    for (int first = 0; first < 256; ++first) {
        for (const char* rest : {"\0\0\0", "  \n", "0\n\n", "\0\0\n"}) {
            // The first pair is read by the general path, which fills the
            // buffer; its code line is of a form not looked up.
            std::string bytes("0\nSECTION\n");
            bytes += static_cast<char>(first);
            bytes.append(rest, 3).append("\n1.0\n  0\nEOF\n");
            ExpectSamePairs(bytes, "a code line of byte " + std::to_string(first));
            // And after the three-column form of every code was seen.
            std::string after;
            for (int code = 0; code < 1000; ++code) {
                char line[16];
                std::snprintf(line, sizeof line, "%3d\n0\n", code);
                after += line;
            }
            ExpectSamePairs(after + bytes, "after every code, a code line of byte " + std::to_string(first));
        }
    }
}

// Values of every length up to a few hundred bytes (many steps of the line
// end search), each line ended by LF, CR LF or CR at random.
TEST(PairsFastPath, LongValuesAndMixedLineEndsAsTheGeneralPath)
{
    std::mt19937_64 random(64);
    const char* const kEnds[] = {"\n", "\n", "\n", "\r\n", "\r"};
    for (int round = 0; round < 6; ++round) {
        std::string bytes;
        for (int i = 0; i < 400; ++i) {
            const int code = i % 7 == 0 ? 0 : 10 + static_cast<int>(random() % 3) * 10;
            std::string c = std::to_string(code);
            bytes += std::string(3 - c.size(), ' ') + c;
            // LF alone in the first rounds.
            bytes += round < 2 ? "\n" : kEnds[random() % std::size(kEnds)];
            const std::size_t length = random() % 4 == 0 ? random() % 300 : random() % 70;
            for (std::size_t k = 0; k < length; ++k)
                bytes += static_cast<char>(k % 9 == 8 ? '.' : '0' + random() % 10);
            bytes += round < 2 ? "\n" : kEnds[random() % std::size(kEnds)];
        }
        ExpectSamePairs(bytes, "long values, round " + std::to_string(round));
    }
}

TEST(PairsFastPath, BinaryPairsAsTheGeneralPath)
{
    std::mt19937_64 random(11);
    for (const bool twoByteCodes : {true, false}) {
        const std::string whole = BinaryDxf(RandomPairs(random, 300), twoByteCodes);
        ExpectSamePairs(whole, "random pairs");
        for (int k = 0; k < 40; ++k) {
            std::string bytes = whole.substr(
                0, dxf_full::kBinarySentinelSize + random() % (whole.size() - dxf_full::kBinarySentinelSize));
            for (int m = 0; m < 4 && bytes.size() > dxf_full::kBinarySentinelSize; ++m)
                bytes[dxf_full::kBinarySentinelSize + random() % (bytes.size() - dxf_full::kBinarySentinelSize)] =
                    static_cast<char>(random() % 256);
            ExpectSamePairs(bytes, std::string("cut and changed, case ").append(std::to_string(k)));
        }
    }
}

TEST(PairsFastPath, FixturesAsTheGeneralPath)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QVO1_FIXTURES) + "/full")) {
        if (entry.path().extension() != ".dxf")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ExpectSamePairs(bytes, entry.path().filename().string());
        ++files;
    }
    EXPECT_GE(files, 10);
}

// ---- compact entities ------------------------------------------------------

std::string Bits(const dxf_full::RawEntity& e)
{
    std::string out;
    const auto put = [&out](const auto& v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(e.kind), put(e.layer), put(e.name), put(e.line), put(e.a.x), put(e.a.y), put(e.b.x), put(e.b.y);
    put(e.radius), put(e.startAngle), put(e.endAngle), put(e.extrusionX), put(e.extrusionY), put(e.extrusionZ);
    put(e.scaleX), put(e.scaleY), put(e.rotation), put(e.columns), put(e.rows), put(e.columnSpacing);
    put(e.rowSpacing), put(e.firstVertex), put(e.vertexCount), put(e.polylineFlags), put(e.paperSpace);
    put(e.zNonZero);
    return out;
}

TEST(CompactEntities, GiveBackEveryFieldBitForBit)
{
    std::mt19937_64 random(3);
    const double kValues[] = {0.0, -0.0, 1.0, -1.0, 0.5, 1e300};
    std::vector<dxf_full::RawEntity> plain;
    dxf_full::RawEntities compact;
    for (int i = 0; i < 5000; ++i) {
        dxf_full::RawEntity e;
        e.kind = static_cast<dxf_full::RawKind>(random() % 8);
        e.layer = static_cast<std::uint32_t>(random() % 5);
        e.line = static_cast<std::int64_t>(random());
        e.a = Point(kValues[random() % 6], kValues[random() % 6]);
        e.b = Point(kValues[random() % 6], kValues[random() % 6]);
        e.radius = kValues[random() % 6];
        e.paperSpace = random() % 2 == 0;
        e.zNonZero = random() % 2 == 0;
        // Mostly plain; else one field of the rest changed, to a -0.0 often.
        double* const reals[] = {&e.startAngle, &e.endAngle, &e.extrusionX, &e.extrusionY,    &e.extrusionZ,
                                 &e.scaleX,     &e.scaleY,   &e.rotation,   &e.columnSpacing, &e.rowSpacing};
        std::int32_t* const integers[] = {&e.columns, &e.rows, &e.polylineFlags};
        std::uint32_t* const indexes[] = {&e.name, &e.firstVertex, &e.vertexCount};
        switch (random() % 4) {
        case 0:
            *reals[random() % std::size(reals)] = kValues[random() % 6];
            break;
        case 1:
            *integers[random() % std::size(integers)] = static_cast<std::int32_t>(random() % 3);
            break;
        case 2:
            *indexes[random() % std::size(indexes)] = static_cast<std::uint32_t>(random() % 3);
            break;
        default:
            break;
        }
        plain.push_back(e);
        compact.push_back(e);
    }
    ASSERT_EQ(compact.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(Bits(compact[i]), Bits(plain[i])) << "entity " << i;
    std::size_t i = 0;
    for (const dxf_full::RawEntity& e : compact)
        ASSERT_EQ(Bits(e), Bits(plain[i++]));
    EXPECT_EQ(i, plain.size());
    EXPECT_EQ(Bits(compact.back()), Bits(plain.back()));
    // Into one place, as the expansion reads them: a plain entity after a
    // whole one must not keep the whole one's fields.
    dxf_full::RawEntity scratch;
    bool fresh = true;
    for (std::size_t k = 0; k < plain.size(); ++k) {
        const dxf_full::RawEntity& e = compact.At(k, scratch, fresh);
        ASSERT_EQ(Bits(e), Bits(plain[k])) << "entity " << k;
        // What a caller may do with scratch between two entities, now and
        // then.
        if (k % 3 == 0) {
            scratch.rotation = 45.0;
            fresh = false;
        }
    }
}

bool SystemTakesPagesBack()
{
    std::vector<unsigned char> memory(std::size_t{1} << 20, 1);
    return ReturnPages(memory.data(), memory.size()) > 0;
}

// A walk that gives back what it passed (as the expansion does) still reads
// every entity after as it was put, plain and whole ones alike, read on one
// thread or taken over from a second half; and the memory does go back.
TEST(CompactEntities, GivenBackAsWalkedTheRestReadsTheSame)
{
    const auto make = [](std::size_t i) {
        dxf_full::RawEntity e;
        e.kind = i % 3 == 2 ? dxf_full::RawKind::Circle : dxf_full::RawKind::Line;
        e.layer = static_cast<std::uint32_t>(i % 7 + 1);
        e.line = static_cast<std::int64_t>(i) * 12 + 5;
        e.a = Point(static_cast<double>(i) + 0.25, -static_cast<double>(i));
        e.b = Point(1.5, static_cast<double>(i % 1000));
        e.radius = i % 3 == 2 ? 0.125 : 0.0;
        if (i % 997 == 0)
            e.startAngle = 30.0;  // kept whole
        return e;
    };
    constexpr std::size_t kEntities = 150000;
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split ? "taken over from a second half" : "read on one thread");
        std::vector<dxf_full::RawEntity> plain;
        dxf_full::RawEntities compact;
        compact.reserve(3 * kEntities);
        const std::size_t first = split ? kEntities / 3 : kEntities;
        for (std::size_t i = 0; i < first; ++i) {
            plain.push_back(make(i));
            compact.push_back(plain.back());
        }
        if (split) {
            dxf_full::RawEntities second;
            const std::size_t from = kEntities;
            ASSERT_TRUE(compact.Lend(second, from));
            for (std::size_t i = first; i < kEntities; ++i) {
                dxf_full::RawEntity e = make(i);
                second.push_back(e);
                plain.push_back(e);
            }
            compact.TakeOver(second, from, 0, {}, 0);
        }
        ASSERT_EQ(compact.size(), plain.size());
        dxf_full::RawEntity scratch;
        bool fresh = true;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            compact.GiveBackBefore(i);
            ASSERT_EQ(Bits(compact.At(i, scratch, fresh)), Bits(plain[i])) << "entity " << i;
            // The entity just read stays readable up to the next step.
            ASSERT_EQ(Bits(compact[i]), Bits(plain[i])) << "entity " << i;
        }
        // All but the last step's MiB and a page or two of the plain
        // entries (some 56 bytes each), where the system takes pages back.
        if (SystemTakesPagesBack()) {
            EXPECT_GT(compact.GivenBack(), plain.size() * 40 - (std::size_t{3} << 20));
        }
    }
}

}  // namespace

namespace {

// The pages a walk hands on go to the next taker at once, who writes all
// over them (as the figures' arena does) while the walk goes on: every
// entity still to come reads as it was put, none of the records' pages stay
// taken once they end, and a cleared list writes only its own memory.
TEST(CompactEntities, PagesHandedOnDuringAWalkAreTheNextTakersOnly)
{
    ReleaseKeptPages();
    KeepHandedOnPages();
    const std::size_t takenBefore = TakenPageBytes();
    constexpr std::size_t kEntities = 200000;
    const auto make = [](std::size_t i) {
        dxf_full::RawEntity e;
        e.kind = i % 3 == 2 ? dxf_full::RawKind::Circle : dxf_full::RawKind::Line;
        e.layer = static_cast<std::uint32_t>(i % 5);
        e.line = static_cast<std::int64_t>(i) * 8 + 3;
        e.a = Point(static_cast<double>(i) * 0.5, 2.0);
        e.b = Point(-1.0, static_cast<double>(i % 777));
        e.radius = i % 3 == 2 ? 0.75 : 0.0;
        if (i % 1009 == 0)
            e.rotation = 10.0;  // kept whole
        return e;
    };
    std::vector<void*> taken;
    {
        dxf_full::RawEntities compact;
        for (std::size_t i = 0; i < kEntities; ++i)
            compact.push_back(make(i));
        EXPECT_GT(TakenPageBytes(), takenBefore);
        dxf_full::RawEntity scratch;
        bool fresh = true;
        for (std::size_t i = 0; i < kEntities; ++i) {
            compact.GiveBackBefore(i);
            while (KeptPageBytes() > 0) {
                taken.push_back(TakePages(kLargePage));
                std::memset(taken.back(), 0xA5, kLargePage);
            }
            ASSERT_EQ(Bits(compact.At(i, scratch, fresh)), Bits(make(i))) << "entity " << i;
        }
        if (PartsHandOn()) {
            EXPECT_GE(taken.size(), 3u);
            EXPECT_GE(compact.GivenBack(), std::size_t{6} << 20);
        }
        // Cleared, the list writes anew into memory of its own.
        compact.clear();
        for (std::size_t i = 0; i < 1000; ++i)
            compact.push_back(make(kEntities - i));
        for (void* page : taken)
            ASSERT_EQ(*static_cast<const unsigned char*>(page), 0xA5);
        for (std::size_t i = 0; i < 1000; ++i)
            ASSERT_EQ(Bits(compact[i]), Bits(make(kEntities - i))) << "entity " << i;
    }
    for (void* page : taken)
        HandOnPages(page, kLargePage);
    EXPECT_EQ(TakenPageBytes(), takenBefore);
    ReleaseKeptPages();
}

}  // namespace
