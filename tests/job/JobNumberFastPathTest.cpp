// FormatJobNumber against the plain form it replaced (the 17-digit image
// from the library's decimal conversion, then string work), kept here as
// the reference: the same text for every value, on millions of random
// values, decimal ties of the image, powers of ten and rounding edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "job/JobFileFormat.h"

namespace reference {
namespace {

constexpr int kSignificant = 3;
// The decimal image the rounding works on: 17 significant digits.
constexpr int kImageDigits = 17;

std::string PadToFour(std::string text)
{
    if (text.size() < 4)
        text.append(4 - text.size(), ' ');
    return text;
}

// Drops trailing zeros of a fraction and then a bare point.
void CropZeros(std::string& text)
{
    if (text.find('.') == std::string::npos)
        return;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
}

}  // namespace

std::string JobNumber(double value)
{
    if (std::isnan(value))
        return PadToFour("nan");
    if (std::isinf(value))
        return PadToFour(value < 0 ? "-inf" : "inf");

    std::string text = std::signbit(value) ? "-" : "";
    const double magnitude = std::fabs(value);

    // digits[0..2] become the three significant digits; exponent is the
    // decimal exponent of digits[0].
    char digits[kSignificant + 1] = {'0', '0', '0', '\0'};
    int exponent = 0;
    if (magnitude != 0.0) {
        // d.dddddddddddddddde±XX, correctly rounded: the 17-digit image.
        char image[64];
        const auto result =
            std::to_chars(image, image + sizeof image, magnitude, std::chars_format::scientific, kImageDigits - 1);
        *result.ptr = '\0';
        char mantissa[kImageDigits];
        mantissa[0] = image[0];
        for (int i = 1; i < kImageDigits; ++i)
            mantissa[i] = image[i + 1];
        exponent = std::atoi(image + kImageDigits + 2);  // after "e"

        for (int i = 0; i < kSignificant; ++i)
            digits[i] = mantissa[i];
        // Half away from zero on the image's next digit.
        if (mantissa[kSignificant] >= '5') {
            int i = kSignificant - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits[0] = '1';  // 999 -> 1000: one decimal place more
                ++exponent;
            }
        }
    }

    if (exponent < -4 || exponent >= kSignificant) {
        std::string mantissa = {digits[0], '.', digits[1], digits[2]};
        CropZeros(mantissa);
        text += mantissa;
        text += exponent < 0 ? "e-" : "e+";
        const int absExponent = std::abs(exponent);
        char expText[8];
        const auto end = std::to_chars(expText, expText + sizeof expText, absExponent).ptr;
        text.append(3 - std::min<std::ptrdiff_t>(3, end - expText), '0');
        text.append(expText, end);
    } else {
        std::string fixed;
        if (exponent >= 0) {
            fixed.assign(digits, digits + exponent + 1);
            fixed += '.';
            fixed.append(digits + exponent + 1, digits + kSignificant);
        } else {
            fixed = "0.";
            fixed.append(-exponent - 1, '0');
            fixed.append(digits, digits + kSignificant);
        }
        CropZeros(fixed);
        text += fixed;
    }
    return PadToFour(text);
}

}  // namespace reference

namespace {

void ExpectSame(double value)
{
    char text[kJobNumberRoom];
    const std::size_t length = FormatJobNumberTo(value, text);
    ASSERT_LE(length, kJobNumberRoom);
    const std::string expected = reference::JobNumber(value);
    ASSERT_EQ(std::string(text, length), expected) << std::hexfloat << value;
    ASSERT_EQ(FormatJobNumber(value), expected) << std::hexfloat << value;
}

TEST(JobNumberFast, RandomValuesOfEveryMagnitude)
{
    std::mt19937_64 random(4711);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 20);
    for (int i = 0; i < 400000; ++i)
        ExpectSame(mantissa(random) * std::pow(10.0, exponent(random)));
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 300000; ++i) {
        const std::uint64_t b = bits(random);
        double value;
        std::memcpy(&value, &b, sizeof value);
        ExpectSame(value);
    }
}

TEST(JobNumberFast, PositionsOfRealJobs)
{
    // Whole numbers, and quarters, eighths and hundredths of them, as
    // positions plus offsets come out.
    for (int k = -100000; k <= 100000; ++k) {
        ExpectSame(k);
        ExpectSame(k / 4.0);
        ExpectSame(k / 8.0);
        ExpectSame(k / 100.0);
        ExpectSame(k * 0.1 - 27.5);
    }
}

// Values whose exact decimal expansion ends in a 5 right after the 17th
// digit: odd multiples of 2^-(17 - e) between 10^e and 10^(e + 1). The
// image rounds them half to even, and so does the fast path. No such tie
// can change the fourth digit (that needs the image to end in a 4 and
// thirteen 9s, and an exact double there would need twice that plus one to
// be a multiple of 5), but the texts must agree all the same.
TEST(JobNumberFast, TiesOfTheDecimalImage)
{
    std::mt19937_64 random(99);
    int ties = 0;
    for (int e = -8; e <= 17; ++e) {
        const double unit = std::ldexp(1.0, e - 17);
        const double low = std::pow(10.0, e), high = std::pow(10.0, e + 1);
        std::uniform_real_distribution<double> where(low / unit, high / unit);
        for (int i = 0; i < 20000; ++i) {
            double odd = std::floor(where(random));
            if (std::fmod(odd, 2.0) == 0.0)
                odd += 1.0;
            if (odd >= 9007199254740992.0)
                continue;  // not an exact double
            ExpectSame(odd * unit);
            ExpectSame(-odd * unit);
            ++ties;
        }
    }
    EXPECT_GT(ties, 300000);
}

TEST(JobNumberFast, PowersOfTenAndRoundingEdges)
{
    for (int e = -330; e <= 310; ++e) {
        const double p = std::pow(10.0, e);
        double up = p, down = p;
        for (int step = 0; step < 4; ++step) {
            ExpectSame(up);
            ExpectSame(down);
            up = std::nextafter(up, std::numeric_limits<double>::infinity());
            down = std::nextafter(down, 0.0);
        }
        // d.dd5 x 10^e and 9.995 x 10^e, where the third digit rounds or carries.
        const int stride = e >= -10 && e <= 20 ? 13 : 331;  // densest where jobs live
        for (int d = 1000; d < 10000; d += stride) {
            double v = (d + 0.5) / 1000.0 * p;
            double w = v;
            for (int step = 0; step < 3; ++step) {
                ExpectSame(v);
                ExpectSame(w);
                v = std::nextafter(v, std::numeric_limits<double>::infinity());
                w = std::nextafter(w, 0.0);
            }
        }
    }
    const double kSpecial[] = {0.0,
                               -0.0,
                               std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::max(),
                               9007199254740992.0,
                               9007199254740991.0,
                               999.5,
                               99.95,
                               9.995,
                               0.0009995,
                               0.00009995,
                               0.000099996,
                               1e-6,
                               1e-7,
                               1e17,
                               1e16};
    for (double v : kSpecial) {
        ExpectSame(v);
        ExpectSame(-v);
    }
}

}  // namespace
