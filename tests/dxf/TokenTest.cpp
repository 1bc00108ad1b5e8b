/*
 * Feeds small in-memory drawings to DxfReader and checks the tokens, line counts, warnings and
 * message boxes that come out. The table cases append a body to a fixed preamble, which the reader
 * consumes while it is constructed, then drain the rest through ReadAll and compare it as text
 * made by Describe. The remaining tests cover the push-back slot, end of file, closing, very long
 * lines, the source line counter shared between readers, and stream ownership. Line counts are
 * pieces of at most 199 characters, so one long physical line can count several times.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "dxf/ErrorLog.h"
#include "tests/dxf/LogCapture.h"
#include "tests/dxf/Preamble.h"
#include "tests/support/Portable.h"

namespace {

std::string Describe(const DxfToken& t)
{
    char buf[80];
    switch (ValueTypeOf(t.code)) {
    case DxfValueType::Text:
        return std::to_string(t.code) + " T:" + t.value.text;
    case DxfValueType::Real:
        // 17 significant digits tell any two doubles apart, and %g drops trailing zeros, which is
        // why "1.0" is expected as "10 R:1".
        std::snprintf(buf, sizeof buf, "%d R:%.17g", t.code, t.value.real);
        return buf;
    case DxfValueType::Integer:
        return std::to_string(t.code) + " I:" + std::to_string(t.value.integer);
    case DxfValueType::Invalid:
        break;
    }
    return std::to_string(t.code) + " invalid";
}

// Every ReadToken result until the stream is used up: "-1" for a failure.
std::vector<std::string> ReadAll(DxfReader& reader)
{
    std::vector<std::string> out;
    // The bound keeps a reader that never reports the end from hanging the test.
    for (int guard = 0; guard < 100000; ++guard) {
        const std::int64_t before = reader.LinesRead();
        DxfToken t;
        if (reader.ReadToken(t) == 0) {
            out.push_back(Describe(t));
            continue;
        }
        // A failure that consumed no line means the stream is used up. A failure that did consume
        // one is a bad pair, recorded as "-1", and reading goes on. "10\n" alone thus gives one
        // "-1" for the missing value, and the next call ends the loop.
        if (reader.LinesRead() == before)
            break;
        out.push_back("-1");
    }
    return out;
}

// One body to be read after the preamble, with all that reading it should produce. A warning that
// quotes a line including its line end covers two log entries, the second being just ">".
struct TokenCase {
    const char* name;
    std::string body;
    std::vector<std::string> tokens;
    std::vector<std::string> log;  // normalized log lines
    std::int64_t lines;            // lines read after the preamble
};

// 25 letters, longer than the 19 characters a text value keeps. This and kWarn must stay above
// kTokenCases, which uses both while it is initialized.
const std::string k25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
const std::string kWarn = "WARNING in token.cpp line N: ";

// A code line without a number uses up one line, so its value line is read as the next code; an
// invalid code or a bad value uses up both lines. Codes are expected to wrap to 32 bits:
// 4294967295 becomes -1, and -4294967286 becomes 2^32 - 4294967286 = 10, a real. Integer values
// saturate instead, so 99999999999 gives 2147483647.
const TokenCase kTokenCases[] = {
    {"real_after_blanks", "  10\n1.5\n", {"10 R:1.5"}, {}, 2},
    {"integer", "62\n7\n", {"62 I:7"}, {}, 2},
    {"text", "0\nSECTION\n", {"0 T:SECTION"}, {}, 2},
    {"crlf_lines", "  0\r\nLINE\r\n 10\r\n2.5\r\n 70\r\n-3\r\n", {"0 T:LINE", "10 R:2.5", "70 I:-3"}, {}, 6},
    {"only_one_cr_removed", "1\nab\r\r\n", {"1 T:ab\r"}, {}, 2},
    {"cr_without_lf_removed", "1\nab\r", {"1 T:ab"}, {}, 2},
    {"leading_blanks_kept", "1\n  lead\n", {"1 T:  lead"}, {}, 2},
    {"text_cut_to_19", "1\n" + k25 + "\n", {"1 T:" + k25.substr(0, 19)}, {}, 2},
    {"text_of_19_kept", "1\n" + k25.substr(0, 19) + "\n", {"1 T:" + k25.substr(0, 19)}, {}, 2},
    {"empty_text", "1\n\n", {"1 T:"}, {}, 2},
    {"last_line_without_end", "1\nabc", {"1 T:abc"}, {}, 2},
    {"code_90_invalid", "90\n5\n0\nEOF\n", {"-1", "0 T:EOF"}, {kWarn + "Invalid group number 90"}, 4},
    {"code_100_invalid", "100\nAcDbLine\n", {"-1"}, {kWarn + "Invalid group number 100"}, 2},
    {"code_280_invalid", "280\n1\n", {"-1"}, {kWarn + "Invalid group number 280"}, 2},
    {"code_1080_invalid", "1080\n1\n", {"-1"}, {kWarn + "Invalid group number 1080"}, 2},
    {"code_range_edges",
     "9\na\n59\n1\n79\n2\n210\n3\n239\n4\n999\nb\n1009\nc\n1010\n5\n1059\n6\n1060\n7\n1079\n8\n",
     {"9 T:a", "59 R:1", "79 I:2", "210 R:3", "239 R:4", "999 T:b", "1009 T:c", "1010 R:5", "1059 R:6", "1060 I:7",
      "1079 I:8"},
     {},
     22},
    {"invalid_range_edges",
     "80\n1\n209\n1\n240\n1\n998\n1\n",
     {"-1", "-1", "-1", "-1"},
     {kWarn + "Invalid group number 80", kWarn + "Invalid group number 209", kWarn + "Invalid group number 240",
      kWarn + "Invalid group number 998"},
     8},
    // The code line's end stays inside the brackets; the pairing then shifts.
    {"letters_in_code_line", "ABC\n10\n1.0\n", {"-1", "10 R:1"}, {kWarn + "Invalid Group number <ABC", ">"}, 3},
    {"bad_real", "10\nabc\n", {"-1"}, {kWarn + "Invalid floating <abc", ">"}, 2},
    {"bad_integer", "70\nxyz\n", {"-1"}, {kWarn + "Invalid integer <xyz", ">"}, 2},
    {"percent_in_bad_value", "10\n%s%n\n", {"-1"}, {kWarn + "Invalid floating <%s%n", ">"}, 2},
    {"negative_codes", "-1\nfoo\n-5\nbar\n", {"-1 T:foo", "-5 T:bar"}, {}, 4},
    {"huge_codes_saturate",
     "99999999999\nabc\n-99999999999\ndef\n4294967295\nghi\n",
     {"-1 T:abc", "-1 T:def", "-1 T:ghi"},
     {},
     6},
    {"negated_modulo", "-4294967286\n2.5\n", {"10 R:2.5"}, {}, 2},
    {"numbers_out_of_range",
     "10\n1e999\n20\n-1e999\n70\n99999999999\n71\n-99999999999\n40\n1e-400\n",
     {"10 R:inf", "20 R:-inf", "70 I:2147483647", "71 I:-2147483648", "40 R:0"},
     {},
     10},
    {"number_forms",
     "10\n  +7\n20\n0x10\n70\n0x10\n30\nnan\n40\n-.5e1xyz\n71\n  +12abc\n",
     {"10 R:7", "20 R:16", "70 I:0", "30 R:nan", "40 R:-5", "71 I:12"},
     {},
     12},
    // A C string ends at the NUL: the rest of the line is not seen.
    {"nul_in_text", std::string("1\nab\0cd\n", 8), {"1 T:ab"}, {}, 2},
    {"nul_in_real",
     std::string("10\n1.5\0"
                 "99\n",
                 9),
     {"10 R:1.5"},
     {},
     2},
    // The NUL hides the whole code line; "1.5" then reads as code 1.
    {"nul_code_line",
     std::string("\0"
                 "10\n1.5\nx\n",
                 10),
     {"-1", "1 T:x"},
     {kWarn + "Invalid Group number <>"},
     3},
    {"end_after_code_line", "10\n", {"-1"}, {}, 1},
    {"empty_body", "", {}, {}, 0},
    {"blank_code_line", "\n10\n1.5\n", {"-1", "10 R:1.5"}, {kWarn + "Invalid Group number <", ">"}, 3},
    // 196 blanks, "10", "\n": 199 bytes, one piece.
    {"line_of_199_is_one_piece", std::string(196, ' ') + "10\n1.5\n", {"10 R:1.5"}, {}, 2},
    // 199 blanks fill the first piece; "10\n" is then a line of its own.
    {"long_line_is_two_pieces",
     std::string(199, ' ') + "10\n" + "1.5\n" + "x\n",
     {"-1", "10 R:1.5", "-1"},
     {kWarn + "Invalid Group number <" + std::string(199, ' ') + ">", kWarn + "Invalid Group number <x", ">"},
     4},
    // 198 blanks and "10\n": the first piece ends after the "1".
    {"piece_cuts_a_number",
     std::string(198, ' ') + "10\n" + "x\n",
     {"1 T:0", "-1"},
     {kWarn + "Invalid Group number <x", ">"},
     3},
    // 250 letters: 199 go into the text, the other 51 are the next code line.
    {"long_text_line",
     "1\n" + std::string(250, 'A') + "\n",
     {"1 T:" + std::string(19, 'A'), "-1"},
     {kWarn + "Invalid Group number <" + std::string(51, 'A'), ">"},
     3},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TokenCase. Without it, failures would print the parameter as raw bytes.
void PrintTo(const TokenCase& c, std::ostream* os)
{
    *os << c.name;
}

class TokenReader : public LogCapture, public ::testing::WithParamInterface<TokenCase> {};

}  // namespace

TEST_P(TokenReader, Reads)
{
    const TokenCase& c = GetParam();
    MemoryDrawing drawing(kPreamble + c.body);
    ASSERT_TRUE(drawing.reader->IsOpen());
    // No token has been requested yet, so this confirms that construction read exactly the
    // preamble. The line count below relies on that when it subtracts kPreambleLines.
    ASSERT_EQ(drawing.reader->LinesRead(), kPreambleLines);
    EXPECT_EQ(ReadAll(*drawing.reader), c.tokens);
    EXPECT_EQ(drawing.reader->LinesRead() - kPreambleLines, c.lines);
    // Compared after ReadAll has drained the body, since the warnings are logged while tokens are
    // read.
    EXPECT_EQ(LogLines(), c.log);
    // Bad tokens are logged as warnings and show no box.
    EXPECT_TRUE(Boxes().empty());
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TokenReader, ::testing::ValuesIn(kTokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks both ends of each code range and the codes just outside them, for example 59 and 60 where
// reals turn into integers, and 79 and 80 where integers turn invalid. Negative codes count as
// text down to INT32_MIN, whereas codes from 1080 up are invalid.
TEST(ValueType, ByCode)
{
    const struct {
        std::int32_t code;
        DxfValueType type;
    } cases[] = {
        {INT32_MIN, DxfValueType::Text}, {-1, DxfValueType::Text},      {0, DxfValueType::Text},
        {9, DxfValueType::Text},         {10, DxfValueType::Real},      {59, DxfValueType::Real},
        {60, DxfValueType::Integer},     {79, DxfValueType::Integer},   {80, DxfValueType::Invalid},
        {90, DxfValueType::Invalid},     {100, DxfValueType::Invalid},  {209, DxfValueType::Invalid},
        {210, DxfValueType::Real},       {239, DxfValueType::Real},     {240, DxfValueType::Invalid},
        {998, DxfValueType::Invalid},    {999, DxfValueType::Text},     {1009, DxfValueType::Text},
        {1010, DxfValueType::Real},      {1059, DxfValueType::Real},    {1060, DxfValueType::Integer},
        {1079, DxfValueType::Integer},   {1080, DxfValueType::Invalid}, {INT32_MAX, DxfValueType::Invalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueTypeOf(c.code), c.type) << c.code;
}

class TokenPushBack : public LogCapture {};

// A pushed-back token is handed out by the next ReadToken without touching the stream, so the line
// count stands still. The call after that continues with the pair that follows and adds its two
// lines.
TEST_F(TokenPushBack, DeliveredOnceWithoutReading)
{
    MemoryDrawing drawing(kPreamble + "0\nLINE\n10\n1.0\n");
    DxfReader& r = *drawing.reader;
    DxfToken t;
    ASSERT_EQ(r.ReadToken(t), 0);
    const std::int64_t lines = r.LinesRead();
    r.PushBack(t);
    DxfToken again;
    ASSERT_EQ(r.ReadToken(again), 0);
    EXPECT_EQ(r.LinesRead(), lines);
    EXPECT_EQ(Describe(again), "0 T:LINE");
    ASSERT_EQ(r.ReadToken(again), 0);
    EXPECT_EQ(Describe(again), "10 R:1");
    EXPECT_EQ(r.LinesRead(), lines + 2);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(LogText(), "");
}

// There is room for one pushed-back token. A second push reports an error with a box and replaces
// the first token, so the first is lost and reading resumes with "10 R:1".
TEST_F(TokenPushBack, SecondPushBackShowsBoxAndKeepsOnlySecond)
{
    MemoryDrawing drawing(kPreamble + "0\nLINE\n10\n1.0\n");
    DxfReader& r = *drawing.reader;
    DxfToken first, second;
    ASSERT_EQ(r.ReadToken(first), 0);
    ASSERT_EQ(r.ReadToken(second), 0);
    r.PushBack(first);
    r.PushBack(second);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"ERROR in token.cpp line N: Token already Pushed!!"}));
    ASSERT_EQ(Boxes().size(), 1u);
    // The source line is the 22 preamble lines plus two pairs of two lines, which makes 26.
    EXPECT_EQ(NormalizeOrigin(Boxes()[0].body),
              "ERROR in token.cpp line N: Token already Pushed!!\nSource line = 26\n");
    DxfToken t;
    ASSERT_EQ(r.ReadToken(t), 0);
    EXPECT_EQ(Describe(t), "10 R:1");
    EXPECT_EQ(r.ReadToken(t), -1);  // the first token is gone; the file is at its end
}

// The code is stored before the value line is read. A missing value therefore fails the call yet
// still overwrites the 7 with 42, and the end of the file causes no warning.
TEST_F(TokenPushBack, EndOfFileAfterCodeLineLeavesCode)
{
    MemoryDrawing drawing(kPreamble + "42\n");
    DxfToken t;
    t.code = 7;
    EXPECT_EQ(drawing.reader->ReadToken(t), -1);
    EXPECT_EQ(t.code, 42);
    EXPECT_EQ(LogText(), "");
}

// After Close, ReadToken fails like at the end of a file.
TEST_F(TokenPushBack, ClosedReaderReadsNothing)
{
    MemoryDrawing drawing(kPreamble + "0\nLINE\n");
    drawing.reader->Close();
    EXPECT_FALSE(drawing.reader->IsOpen());
    DxfToken t;
    EXPECT_EQ(drawing.reader->ReadToken(t), -1);
    drawing.reader->Close();  // twice is harmless
}

TEST_F(TokenPushBack, MegabyteLineIsReadInPieces)
{
    // 1,000,000 letters and a line end: ceil(1000001 / 199) = 5026 pieces.
    MemoryDrawing drawing(kPreamble + "1\n" + std::string(1000000, 'A') + "\n");
    const std::vector<std::string> tokens = ReadAll(*drawing.reader);
    // The extra 1 is the code line "1"; the 5026 pieces of the long line follow it.
    EXPECT_EQ(drawing.reader->LinesRead(), kPreambleLines + 1 + 5026);
    ASSERT_FALSE(tokens.empty());
    EXPECT_EQ(tokens.front(), "1 T:" + std::string(19, 'A'));
    // Every further piece is a code line without digits; only the last
    // holds the line end, which splits its warning over two log lines.
    EXPECT_EQ(tokens.size(), 1u + 5025u);
    const std::vector<std::string> log = LogLines();
    // 5025 warnings make 5026 log lines, because the last one is split in two.
    ASSERT_EQ(log.size(), 5026u);
    EXPECT_EQ(log[0], "WARNING in token.cpp line N: Invalid Group number <" + std::string(199, 'A') + ">");
    // The first 5025 pieces hold 5025 * 199 = 999,975 letters, which leaves 25 for the last piece.
    EXPECT_EQ(log[5024], "WARNING in token.cpp line N: Invalid Group number <" + std::string(25, 'A'));
    EXPECT_EQ(log[5025], ">");
}

// The current source line is shared by all readers and keeps its last value when a reader is
// destroyed, so later reports can still name a line.
TEST_F(TokenPushBack, CounterOutlivesTheReader)
{
    {
        MemoryDrawing drawing(kPreamble + "0\nEOF\n");
        DxfToken t;
        ASSERT_EQ(drawing.reader->ReadToken(t), 0);
        // 22 preamble lines plus the two lines of the EOF pair.
        EXPECT_EQ(CurrentSourceLine(), 24);
    }
    EXPECT_EQ(CurrentSourceLine(), 24);
    LOG_PROBLEM(1, "after the reader");
    // This count has to come before the empty drawing below is opened, since that shows section
    // error boxes of its own.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].body.find("\nSource line = 24\n"), std::string::npos);

    // A newer reader publishes its own count from zero; an older one going
    // away does not take it over.
    auto older = std::make_unique<MemoryDrawing>("");
    // Built after the older reader, so its 22 preamble lines are now the published count.
    MemoryDrawing newer(kPreamble);
    EXPECT_EQ(CurrentSourceLine(), 22);
    // Held by pointer so that it can be destroyed first; plain locals would go in reverse order,
    // the newer before the older.
    older.reset();
    EXPECT_EQ(CurrentSourceLine(), 22);
}

// With false as the second argument the caller keeps ownership: destroying the reader must leave
// the stream usable, and the test closes it itself.
TEST_F(TokenPushBack, StreamNotOwnedStaysOpen)
{
    std::string bytes = kPreamble + "0\nEOF\n";
    std::FILE* f = OpenBytes(bytes);
    ASSERT_NE(f, nullptr);
    {
        DxfReader reader(f, false);
        EXPECT_TRUE(reader.IsOpen());
    }
    // Still a valid stream: the reader did not close it.
    EXPECT_EQ(std::fseek(f, 0, SEEK_SET), 0);
    EXPECT_EQ(std::fgetc(f), '0');
    std::fclose(f);
}
