/*
 * Checks text-to-number parsing of doubles, 32-bit integers and group codes over pointer ranges.
 * Doubles are held to the C library's strtod bit for bit, and to a few fixed values that do not
 * depend on it. Integers and group codes are held to tables of expected results, since long may be
 * wider than 32 bits on the host. Output variables start with a marker value wherever a failed
 * parse must leave them alone.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dxf/DxfNumbers.h"

namespace {

bool Real(const std::string& s, double& v)
{
    // The end comes from size(), so the parser gets a range and not a C string, and an empty input
    // arrives as first == last.
    return ParseReal(s.data(), s.data() + s.size(), v);
}

// Bit patterns, so that -0.0, NaN signs and subnormals all count.
std::uint64_t Bits(double d)
{
    std::uint64_t b;
    // Copying the bytes is the defined way to read a double's representation; a pointer cast would
    // break the aliasing rules.
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Several entries sit on rounding edges. 9007199254740993 is 2^53 + 1, a tie that goes to the even
// 9007199254740992. 1.7976931348623158e308 still rounds to the largest double, while
// 1.7976931348623159e308 overflows to infinity.
const char* const kRealInputs[] = {
    "1.5",
    "  -2.25e3x",
    "\t\v\f\r 3",
    "+7",
    "  +7",
    ".5",
    "5.",
    "-.5e-1",
    "1,5",
    "0",
    "-0",
    "0.1",
    "0.30000000000000004",
    "123456789012345678901234567890",
    "1e",
    "1e+",
    "1e-",
    "1ex",
    "2.2250738585072011e-308",
    "4.9e-324",
    "2.4703282292062327e-324",
    "1e-400",
    "-1e-400",
    "1.7976931348623157e308",
    "1.7976931348623158e308",
    "1.7976931348623159e308",
    "1e999",
    "-1e999",
    "1e99999999999999999999",
    "inf",
    "-Infinity",
    "INFINITY",
    "infinit",
    "nan",
    "-nan",
    "NaN(123)",
    "nan(",
    "nan(abc_9)",
    "0x10",
    "0X1.8p1",
    "-0x1p-1080",
    "0x1p99999",
    "0x",
    "0xg",
    "0x.",
    "0x.8",
    "0x1p",
    "1.5\r\n",
    "3.25\n",
    "00012",
    "0.000001e6",
    "9007199254740993",
    "1.00000000000000011102230246251565404236316680908203125",
    // No number.
    "",
    " ",
    "\n",
    "abc",
    ".",
    "-",
    "+",
    "+-1",
    "--1",
    "-+1",
    ".e5",
    "e5",
    "x1",
    "- 1",
};

class RealMatchesStrtod : public ::testing::TestWithParam<const char*> {};

}  // namespace

// Nothing in this program calls setlocale, so strtod is the "C" locale's.
TEST_P(RealMatchesStrtod, SameValueAndSameVerdict)
{
    const std::string input = GetParam();
    char* end = nullptr;
    errno = 0;
    const double expected = std::strtod(input.c_str(), &end);
    // strtod sets end back to the start of the input when it converts nothing, which tells "abc"
    // apart from a real zero such as "0".
    const bool expectFound = end != input.c_str();
    double got = -12345.0;
    EXPECT_EQ(Real(input, got), expectFound);
    // Comparing doubles directly would fail for every NaN and would let -0.0 pass as 0.0.
    if (expectFound)
        EXPECT_EQ(Bits(got), Bits(expected)) << got << " vs " << expected;
    else
        EXPECT_EQ(got, -12345.0);  // untouched
}

INSTANTIATE_TEST_SUITE_P(Inputs, RealMatchesStrtod, ::testing::ValuesIn(kRealInputs));

TEST(ParseReal, KnownValues)
{
    double v = 0;
    // Overflow still counts as a number found: the call returns true and yields a signed infinity.
    // Underflow in the last case does the same with zero.
    ASSERT_TRUE(Real("1e999", v));
    EXPECT_EQ(v, HUGE_VAL);
    ASSERT_TRUE(Real("-1e999", v));
    EXPECT_EQ(v, -HUGE_VAL);
    ASSERT_TRUE(Real("0x10", v));
    EXPECT_EQ(v, 16.0);
    ASSERT_TRUE(Real("  +7", v));
    EXPECT_EQ(v, 7.0);
    ASSERT_TRUE(Real("nan", v));
    EXPECT_TRUE(std::isnan(v));
    ASSERT_TRUE(Real("1e-400", v));
    EXPECT_EQ(v, 0.0);
}

// The range is not NUL-terminated: nothing past `last` is read.
TEST(ParseReal, StopsAtEndOfRange)
{
    const char text[] = "12345";
    double v = 0;
    // Digits continue past the end given here, so an overrun would show as 123 or more instead of
    // 12.
    ASSERT_TRUE(ParseReal(text, text + 2, v));
    EXPECT_EQ(v, 12.0);
    std::int32_t i = 0;
    ASSERT_TRUE(ParseInteger(text, text + 3, i));
    EXPECT_EQ(i, 123);
    ASSERT_TRUE(ParseGroupCode(text, text + 1, i));
    EXPECT_EQ(i, 1);
}

TEST(ParseReal, IndependentOfTheUserLocale)
{
    // Where a comma-decimal locale exists, switch to it for this test only.
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"};
    // Copied into a string because a later setlocale call may overwrite the buffer it returns.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* used = nullptr;
    for (const char* name : candidates)
        if (std::setlocale(LC_ALL, name) != nullptr) {
            // The first installed name wins, so the comma locales are tried before C.UTF-8, which
            // keeps the decimal point.
            used = name;
            break;
        }
    double v = 0;
    const bool found = Real("1.5", v);
    double w = 0;
    const bool foundBig = Real("1e999", w);  // through the C library fallback
    // Restored before any check or the skip, because GTEST_SKIP returns from the test and would
    // leave the locale changed for later ones.
    std::setlocale(LC_ALL, saved.c_str());
    if (used == nullptr)
        GTEST_SKIP() << "no other locale installed";
    EXPECT_TRUE(found);
    EXPECT_EQ(v, 1.5);
    EXPECT_TRUE(foundBig);
    EXPECT_EQ(w, HUGE_VAL);
}

namespace {
// When found is false, value is ignored and the output must keep its marker. PrintTo is found by
// argument-dependent lookup, so it must stay in this struct's namespace.
struct IntCase {
    const char* input;
    bool found;
    std::int32_t value;
};

// Readable, stable test names: the input with blanks as _ and line ends escaped.
void PrintTo(const IntCase& c, std::ostream* os)
{
    *os << '[';
    for (const char* p = c.input; *p; ++p) {
        if (*p == '\n')
            *os << "\\n";
        else if (*p == '\r')
            *os << "\\r";
        else if (*p == ' ')
            *os << '_';
        else
            *os << *p;
    }
    *os << ']';
}

// strtoul with a 32-bit unsigned long, read back as signed.
const IntCase kGroupCodes[] = {
    {"0", true, 0},
    {"  10", true, 10},
    {"10\n", true, 10},
    {"  +7", true, 7},
    {"-1", true, -1},
    {"-0", true, 0},
    {"1079", true, 1079},
    {"2147483647", true, 2147483647},
    {"2147483648", true, INT32_MIN},
    {"4294967295", true, -1},
    {"4294967296", true, -1},    // saturates
    {"99999999999", true, -1},   // saturates
    {"-99999999999", true, -1},  // saturates before the sign
    {"-4294967295", true, 1},    // negated modulo 2^32
    {"-2147483648", true, INT32_MIN},
    {"-2147483649", true, 2147483647},
    {"0x10", true, 0},
    {"12abc", true, 12},
    {"00000000000000000000000000010", true, 10},
    {"99999999999999999999999999999999999999999", true, -1},
    {"", false, 0},
    {"\n", false, 0},
    {"abc", false, 0},
    {"-", false, 0},
    {"+-1", false, 0},
    {"- 1", false, 0},
};

// strtol with a 32-bit long: clamped.
const IntCase kIntegers[] = {
    {"7", true, 7},
    {"  -7\r\n", true, -7},
    {"  +7", true, 7},
    {"2147483647", true, INT32_MAX},
    {"2147483648", true, INT32_MAX},
    {"99999999999", true, INT32_MAX},
    {"-2147483648", true, INT32_MIN},
    {"-2147483649", true, INT32_MIN},
    {"-99999999999", true, INT32_MIN},
    {"0x10", true, 0},
    {"1.9", true, 1},
    {"", false, 0},
    {"x7", false, 0},
    {"--7", false, 0},
};

class GroupCode : public ::testing::TestWithParam<IntCase> {};
class Integer : public ::testing::TestWithParam<IntCase> {};
}  // namespace

TEST_P(GroupCode, AsThirtyTwoBitStrtoul)
{
    const IntCase& c = GetParam();
    // No row expects 4242, so a write on failure or a missing write on success both show.
    std::int32_t v = 4242;
    EXPECT_EQ(ParseGroupCode(c.input, c.input + std::strlen(c.input), v), c.found);
    EXPECT_EQ(v, c.found ? c.value : 4242);
}

// Out of range, the two parsers part ways: "2147483648" clamps to INT32_MAX here but wraps to
// INT32_MIN as a group code.
TEST_P(Integer, AsThirtyTwoBitStrtol)
{
    const IntCase& c = GetParam();
    std::int32_t v = 4242;
    EXPECT_EQ(ParseInteger(c.input, c.input + std::strlen(c.input), v), c.found);
    EXPECT_EQ(v, c.found ? c.value : 4242);
}

INSTANTIATE_TEST_SUITE_P(Inputs, GroupCode, ::testing::ValuesIn(kGroupCodes));
INSTANTIATE_TEST_SUITE_P(Inputs, Integer, ::testing::ValuesIn(kIntegers));
