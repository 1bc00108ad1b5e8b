#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "job/JobFileFormat.h"
#include "tests/support/Portable.h"

namespace {

struct Case {
    double value;
    const char* text;
};

// The texts the machine's job files have always carried for "%-4.3g".
const Case kCases[] = {
    {0.25, "0.25"},
    {1.0, "1   "},
    {0.0, "0   "},
    {-0.0, "-0  "},  // the sign of zero is kept, as printf keeps it
    {12.345, "12.3"},
    {-7.5, "-7.5"},
    {123.456, "123 "},
    {0.0001, "0.0001"},
    {0.00012345, "0.000123"},
    {1000.0, "1e+003"},
    {9999.0, "1e+004"},
    {999.0, "999 "},
    {999.5, "1e+003"},  // rounding carries into a fourth digit
    {99.95, "100 "},    // 99.950000000000003: carries, stays fixed
    {0.00001, "1e-005"},
    {0.000099996, "0.0001"},  // rounds up into fixed notation
    {-1000.0, "-1e+003"},
    {1234.0, "1.23e+003"},
    {-0.5, "-0.5"},
    {28.0, "28  "},
    {32.5, "32.5"},
    {1.5e10, "1.5e+010"},
    {1e100, "1e+100"},
    {1.7976931348623157e308, "1.8e+308"},
    {2.2250738585072014e-308, "2.23e-308"},
    {4.9406564584124654e-324, "4.94e-324"},
    {5.0, "5   "},
    {-20.0, "-20 "},
    {0.1, "0.1 "},
    // Values whose decimal image ends in a 5 round away from zero: 10.25 is
    // exact, 12.35 is 12.3499999999999996447 but 12.350000000000000 in 17
    // digits.
    {10.25, "10.3"},
    {-10.25, "-10.3"},
    {12.35, "12.4"},
    {0.125, "0.125"},
    {1.125, "1.13"},
    {2.675, "2.67"},               // 2.67499999999999982: its 17-digit image still ends in ...98
    {1.0049999999999999, "1   "},  // image 1.0049999999999999: rounds down
    {std::numeric_limits<double>::infinity(), "inf "},
    {-std::numeric_limits<double>::infinity(), "-inf"},
    {std::numeric_limits<double>::quiet_NaN(), "nan "},
    {-std::numeric_limits<double>::quiet_NaN(), "nan "},
};

TEST(JobNumber, Table)
{
    for (const Case& c : kCases)
        EXPECT_EQ(FormatJobNumber(c.value), c.text) << "value " << c.value;
}

TEST(JobNumber, Integers)
{
    EXPECT_EQ(FormatJobInt(0), "0");
    EXPECT_EQ(FormatJobInt(-12), "-12");
    EXPECT_EQ(FormatJobInt(2147483647), "2147483647");
    EXPECT_EQ(FormatJobInt(-2147483647 - 1), "-2147483648");
}

// The C library's %-4.3g with its exponent widened to three digits, the way
// the machine's files were written, for values that are not near a decimal
// tie (where only the rounding rule differs).
std::string LibraryText(double value)
{
    std::string text = CLibraryFormat("%-4.3g", value);
    const std::size_t e = text.find('e');
    if (e != std::string::npos && text.size() - (e + 2) < 3)
        text.insert(e + 2, 3 - (text.size() - (e + 2)), '0');
    return text;
}

// Whether the 17-digit image of value has "5000..." or "4999..." after the
// third digit: only there may a correctly rounding library differ.
bool NearTie(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.16e", std::fabs(value));
    const std::string digits = std::string(1, buffer[0]) + std::string(buffer + 2, 16);
    const std::string tail = digits.substr(3);
    return tail.find_first_not_of('0', 1) == std::string::npos ||
           (tail[0] == '4' && tail.find_first_not_of('9', 1) == std::string::npos) || tail[0] == '5';
}

TEST(JobNumber, AgreesWithTheLibraryAwayFromTies)
{
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        if (NearTie(value))
            continue;
        ++compared;
        ASSERT_EQ(FormatJobNumber(value), LibraryText(value)) << "value " << value;
    }
    EXPECT_GT(compared, 150000);
    // Random bit patterns reach subnormals and huge exponents too.
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t b = bits(random);
        double value;
        std::memcpy(&value, &b, sizeof value);
        if (!std::isfinite(value) || NearTie(value))
            continue;
        ASSERT_EQ(FormatJobNumber(value), LibraryText(value)) << "value " << value;
    }
}

}  // namespace
