// The token reader against the plain reference reader (fgets with a 200-byte
// buffer, the C library's conversions), over every placement of lines on the reader's internal
// buffer boundaries: the pieces, the tokens, the doubles bit for bit, the
// line count and the log must not depend on where a refill falls.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dxf/DxfReader.h"
#include "dxf/ErrorLog.h"
#include "tests/differential/reference/dxf/PlainReader.h"
#include "tests/dxf/LogCapture.h"
#include "tests/dxf/Preamble.h"
#include "tests/support/Portable.h"

namespace {

// One ReadToken result: the token with its value's bits, or the failure,
// and the line count after it.
std::string Describe(int result, const PlainToken& t, std::int64_t lines)
{
    char text[96];
    if (result != 0) {
        std::snprintf(text, sizeof text, "fail @%" PRId64, lines);
        return text;
    }
    switch (ValueTypeOf(t.code)) {
    case DxfValueType::Text:
        return std::to_string(t.code) + " T:" + t.text + " @" + std::to_string(lines);
    case DxfValueType::Real: {
        std::uint64_t bits;
        std::memcpy(&bits, &t.real, sizeof bits);
        std::snprintf(text, sizeof text, "%d R:%016" PRIx64 " @%" PRId64, t.code, bits, lines);
        return text;
    }
    case DxfValueType::Integer:
        return std::to_string(t.code) + " I:" + std::to_string(t.integer) + " @" + std::to_string(lines);
    case DxfValueType::Invalid:
        break;
    }
    return "invalid";
}

PlainToken Plain(const DxfToken& t)
{
    PlainToken p;
    p.code = t.code;
    switch (ValueTypeOf(t.code)) {
    case DxfValueType::Text:
        p.text = t.value.text;
        break;
    case DxfValueType::Real:
        p.real = t.value.real;
        break;
    case DxfValueType::Integer:
        p.integer = t.value.integer;
        break;
    case DxfValueType::Invalid:
        break;
    }
    return p;
}

struct Transcript {
    std::vector<std::string> tokens;
    std::vector<std::string> log;  // normalized as LogCapture::LogLines gives them

    bool operator==(const Transcript&) const = default;
};

std::vector<std::string> SplitLog(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(NormalizeOrigin(line));
    return lines;
}

class ReadBuffer : public LogCapture {
protected:
    // bufferSize 0: the reader's own size.
    Transcript Read(const std::string& bytes, std::size_t bufferSize)
    {
        CloseErrorLog();
        std::FILE* f = std::fopen(logPath_.c_str(), "w");  // a fresh log per run
        if (f != nullptr)
            std::fclose(f);
        std::string copy = bytes;
        std::FILE* in = OpenBytes(copy);
        EXPECT_NE(in, nullptr);
        Transcript out;
        {
            auto reader = bufferSize == 0 ? std::make_unique<DxfReader>(in, true)
                                          : std::make_unique<DxfReader>(in, true, bufferSize);
            EXPECT_EQ(reader->LinesRead(), kPreambleLines);
            for (;;) {
                const std::int64_t before = reader->LinesRead();
                DxfToken t;
                const int result = reader->ReadToken(t);
                if (result != 0 && reader->LinesRead() == before)
                    break;
                out.tokens.push_back(Describe(result, Plain(t), reader->LinesRead()));
            }
        }
        CloseErrorLog();
        out.log = LogLines();
        return out;
    }

    Transcript Model(const std::string& bytes)
    {
        std::string copy = bytes;
        std::FILE* in = OpenBytes(copy);
        EXPECT_NE(in, nullptr);
        PlainReader model(in);
        model.ReadSections();
        EXPECT_EQ(model.lines, kPreambleLines);
        Transcript out;
        for (;;) {
            const std::int64_t before = model.lines;
            PlainToken t;
            const int result = model.ReadToken(t);
            if (result != 0 && model.lines == before)
                break;
            out.tokens.push_back(Describe(result, t, model.lines));
        }
        out.log = SplitLog(model.log);
        std::fclose(in);
        return out;
    }
};

// A body that puts every kind of line next to a boundary somewhere.
const std::string kEdgeBody = std::string("10\n1234.5678\n") +          // a number to split
                              "20\r\n-0.000125\r\n" +                   // CR LF to split
                              "1\n" + std::string(198, 'a') + "\n" +    // a line of 199 bytes: one piece
                              "1\n" + std::string(199, 'b') + "\n" +    // 200 bytes: two pieces
                              "30\n123456789012345678901234567890\n" +  // more digits than the short path takes
                              "40\n1e5\n70\n-42\n" + std::string("1\nx\0y\n", 7) +  // a NUL
                              "999\n" + std::string(190, 'c') + "\n" +  // the lines above also scanned whole
                              "62\n7\n0\nEOF";                          // no line end at the end

TEST_F(ReadBuffer, EdgeBodyAtEveryOffsetOfTheRefill)
{
    const std::string bytes = kPreamble + kEdgeBody;
    const Transcript model = Model(bytes);
    ASSERT_EQ(model, Read(bytes, 0));
    ASSERT_GT(model.tokens.size(), 10u);
    ASSERT_FALSE(model.log.empty());
    // Sizes from the smallest up to past the end: the first refill falls on
    // every byte of the body once.
    for (std::size_t size = 200; size <= bytes.size() + 1; ++size)
        ASSERT_EQ(Read(bytes, size), model) << "buffer of " << size << " bytes";
}

TEST_F(ReadBuffer, SmallBuffersAreRaisedToOnePiece)
{
    const std::string bytes = kPreamble + "1\n" + std::string(250, 'c') + "\n10\n2.5\n";
    const Transcript model = Model(bytes);
    for (std::size_t size : {0u, 1u, 8u, 199u, 200u})
        EXPECT_EQ(Read(bytes, size), model) << size;
}

// Random drawings of short and long lines, blank and CR LF ends, NULs,
// numbers of every form and codes of every range.
std::string RandomBody(std::mt19937& random, int mostPairs = 60)
{
    static const char* const kCodes[] = {"0",   "  8",  " 10",  "20", "11", "40",   "62", "70", "1",
                                         "999", "1010", "1071", "90", "-1", "  +5", "x",  "",   "4294967306"};
    static const char* const kValues[] = {"LINE",
                                          "CIRCLE",
                                          "0",
                                          "1.5",
                                          "-2.25",
                                          "123456.789",
                                          ".5",
                                          "5.",
                                          "-0",
                                          "0x1A",
                                          "1e-3",
                                          "nan",
                                          "abc",
                                          " 7",
                                          "\t3.25",
                                          "99999999999",
                                          "0.30000000000000004",
                                          "1234567890123456789",
                                          "12345678901234567890",
                                          "9007199254740993",
                                          "1.2.3",
                                          "+.75e2"};
    std::uniform_int_distribution<int> kind(0, 9);
    std::string body;
    const int pairs = std::uniform_int_distribution<int>(1, mostPairs)(random);
    for (int i = 0; i < pairs; ++i) {
        const int k = kind(random);
        std::string line;
        if (k == 0)
            line = std::string(std::uniform_int_distribution<int>(190, 420)(random), 'L');
        else if (k == 1)
            line = std::string("1\0z", 3);
        else
            line = (i % 2 == 0 ? kCodes[random() % std::size(kCodes)] : kValues[random() % std::size(kValues)]);
        body += line;
        body += random() % 4 == 0 ? "\r\n" : "\n";
    }
    if (random() % 3 == 0)
        body.pop_back();  // the last line without its end
    return body;
}

TEST_F(ReadBuffer, RandomDrawingsWithSmallBuffers)
{
    std::mt19937 random(20241222);
    for (int round = 0; round < 300; ++round) {
        const std::string bytes = kPreamble + RandomBody(random);
        const Transcript model = Model(bytes);
        ASSERT_EQ(Read(bytes, 0), model) << "round " << round;
        const std::size_t size = std::uniform_int_distribution<std::size_t>(200, 320)(random);
        ASSERT_EQ(Read(bytes, size), model) << "round " << round << ", buffer of " << size;
    }
}

// Pairs on either side of the bounds of the one-pass reading of the usual
// pairs (blanks and digits of a code, digits of a plain decimal, line ends,
// text lengths), each among plain pairs and far from the buffer's end, so
// the quick way is tried on every one of them.
struct PairCase {
    const char* name;
    std::string pair;
};

const PairCase kPairCases[] = {
    {"code_zero", "0\nLINE\n"},
    {"code_four_digits", "1010\n2.5\n"},
    {"code_five_digits", "10010\n2.5\n"},
    {"code_leading_zeros", "0010\n2.5\n"},
    {"eight_blanks", "        10\n2.5\n"},
    {"nine_blanks", "         10\n2.5\n"},
    {"code_cr_lf", "20\r\n2.5\n"},
    {"code_lone_cr", "20\rx\n2.5\n"},
    {"code_trailing_text", "20x\n2.5\n"},
    {"code_tab", "\t20\n2.5\n"},
    {"code_sign", "+20\n2.5\n"},
    {"integer_code", "70\n-42\n"},
    {"seven_and_seven_digits", "10\n1234567.1234567\n"},
    {"eight_whole_digits", "10\n12345678\n"},
    {"eight_places", "10\n1.12345678\n"},
    {"minus_zero", "10\n-0\n"},
    {"minus_alone", "10\n-\n"},
    {"point_last", "10\n5.\n"},
    {"point_first", "10\n.5\n"},
    {"value_cr_lf", "10\n-2.25\r\n"},
    {"value_lone_cr", "10\n-2.25\rz\n"},
    {"value_plus", "10\n+1\n"},
    {"value_blank", "10\n 1\n"},
    {"value_exponent", "10\n1e5\n"},
    {"value_hex", "10\n0x10\n"},
    {"value_trailing_text", "10\n1.5abc\n"},
    {"value_empty", "10\n\n"},
    {"text_empty", "8\n\n"},
    {"text_cr_only", "8\n\r\n"},
    {"text_19", "8\n" + std::string(19, 't') + "\n"},
    {"text_20", "8\n" + std::string(20, 't') + "\n"},
    {"text_198_cr_lf", "1\n" + std::string(197, 'u') + "\r\n"},
    {"text_198_then_cr_lf", "1\n" + std::string(198, 'u') + "\r\n"},
    {"text_199", "1\n" + std::string(199, 'v') + "\n"},
    {"text_nul", "1\n" + std::string("ab\0cd", 5) + "\n"},
    {"invalid_code", "300\n1\n"},
};

class PlainPairs : public ReadBuffer, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PlainPairs, AgreeWithTheReference)
{
    std::string plain;
    for (int i = 0; i < 40; ++i)
        plain += "10\n" + std::to_string(i) + ".5\n8\nLAYER\n";
    const std::string bytes = kPreamble + plain + GetParam().pair + plain + "0\nEOF\n";
    const Transcript model = Model(bytes);
    ASSERT_GT(model.tokens.size(), 160u);
    EXPECT_EQ(Read(bytes, 0), model);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainPairs, ::testing::ValuesIn(kPairCases),
                         [](const ::testing::TestParamInfo<PairCase>& i) { return std::string(i.param.name); });

// Bodies long enough that most pairs lie far from the buffer's end, where
// the usual pairs are read in one pass, with buffers that put refills among
// them.
TEST_F(ReadBuffer, LongRandomDrawings)
{
    std::mt19937 random(20261222);
    for (int round = 0; round < 60; ++round) {
        const std::string bytes = kPreamble + RandomBody(random, 3000);
        const Transcript model = Model(bytes);
        ASSERT_EQ(Read(bytes, 0), model) << "round " << round;
        const std::size_t size = std::uniform_int_distribution<std::size_t>(400, 2000)(random);
        ASSERT_EQ(Read(bytes, size), model) << "round " << round << ", buffer of " << size;
    }
}

}  // namespace
