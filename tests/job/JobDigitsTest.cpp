// Job file numbers at more than the machine's three digits: "%-4.Ng" with
// three-digit exponents, rounded half away from zero on the 17-digit image,
// and the three-digit texts unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "job/ImageBlock.h"
#include "job/JobFileFormat.h"
#include "job/JobSettings.h"
#include "job/LayoutType.h"
#include "tests/support/Portable.h"

namespace {

struct DigitsCase {
    double value;
    int digits;
    const char* text;
};

const DigitsCase kCases[] = {
    {12.345, 6, "12.345"},
    {12.345, 4, "12.35"},  // image 12.345000000000001: rounds up
    {1.0, 6, "1   "},      // padded to four, as at three digits
    {0.0, 9, "0   "},
    {-0.0, 6, "-0  "},
    {0.25, 9, "0.25"},
    {1000.0, 6, "1000"},  // fixed up to exponent N - 1
    {1000.0, 4, "1000"},
    {10000.0, 4, "1e+004"},
    {123456.7, 6, "123457"},
    {999999.5, 6, "1e+006"},  // carries into a seventh digit
    {1234567.0, 6, "1.23457e+006"},
    {-1234567.0, 7, "-1234567"},
    {0.00001, 6, "1e-005"},
    {0.000123456789, 9, "0.000123456789"},
    {0.0000123456789, 9, "1.23456789e-005"},
    {2.675, 9, "2.675"},
    {1.00005, 5, "1.0001"},  // the image ends in ...500000: away from zero
    {-1.00005, 5, "-1.0001"},
    {147.654321, 6, "147.654"},
    {117.6543215, 9, "117.654321"},              // its image is 117.65432149999999
    {0.0009765625, 6, "0.000976563"},            // 2^-10, an exact tie: away from zero
    {-1.234567891e-308, 9, "-1.23456789e-308"},  // the longest text of all
    {std::nan(""), 6, "nan "},
    {-INFINITY, 9, "-inf"},
    // Outside 3..9 the nearest of the two.
    {12.345, 2, "12.3"},
    {12.3456789012, 12, "12.3456789"},
};

TEST(JobDigits, Table)
{
    for (const DigitsCase& c : kCases) {
        char text[kJobNumberRoom];
        const std::size_t length = FormatJobNumberTo(c.value, c.digits, text);
        ASSERT_LE(length, kJobNumberRoom);
        EXPECT_EQ(std::string(text, length), c.text) << c.value << " at " << c.digits;
        EXPECT_EQ(FormatJobNumber(c.value, c.digits), c.text);
    }
}

TEST(JobDigits, ThreeDigitsAreTheMachineFormat)
{
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-8, 8);
    for (int i = 0; i < 100000; ++i) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        ASSERT_EQ(FormatJobNumber(v, 3), FormatJobNumber(v)) << v;
    }
}

// The C library's "%-4.Ng" with the exponent widened to three digits, away
// from the decimal ties where only the rounding rule differs.
std::string LibraryText(double value, int digits)
{
    const std::string format = "%-4." + std::to_string(digits) + "g";
    std::string text = CLibraryFormat(format.c_str(), value);
    const std::size_t e = text.find('e');
    if (e != std::string::npos && text.size() - (e + 2) < 3)
        text.insert(e + 2, 3 - (text.size() - (e + 2)), '0');
    return text;
}

bool NearTie(double value, int digits)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.16e", std::fabs(value));
    const std::string image = std::string(1, buffer[0]) + std::string(buffer + 2, 16);
    const std::string tail = image.substr(static_cast<std::size_t>(digits));
    return tail[0] == '5' || (tail[0] == '4' && tail.find_first_not_of('9', 1) == std::string::npos);
}

TEST(JobDigits, AgreesWithTheLibraryAwayFromTies)
{
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int digits = kJobDigitsMin; digits <= kJobDigitsMax; ++digits) {
        int compared = 0;
        for (int i = 0; i < 30000; ++i) {
            const double value = mantissa(random) * std::pow(10.0, exponent(random));
            if (NearTie(value, digits))
                continue;
            ++compared;
            ASSERT_EQ(FormatJobNumber(value, digits), LibraryText(value, digits)) << value << " at " << digits;
        }
        EXPECT_GT(compared, 25000);
    }
}

std::string Written(LayoutType& layout)
{
    return CaptureStream([&](std::FILE* stream) { layout.WriteJob("J", stream); });
}

struct WriterDigits : ::testing::Test {
    void SetUp() override { ResetJobSettings(); }
    void TearDown() override { ResetJobSettings(); }
    LayoutType layout;
};

// More digits for positions, pitches and sizes; the integers, keys and lines
// stay as they are.
TEST_F(WriterDigits, SixDigitRecord)
{
    ImageBlock t;
    t.SetCenter(Point(12.3456789, 1));
    t.step = Point(0.1234567, 2.5);
    t.x_size = 1234.5678;
    t.y_size = 1234567.0;
    layout.AppendBlock(t);
    global_offset_y = 100.0456789;
    job_digits = 6;
    EXPECT_EQ(Written(layout),
              "Job..=J\r\n"
              "Block_no=1\r\n"
              "x_center=12.3457\r\n"
              "y_center=101.046\r\n"
              "vac_time=1\r\n"
              "exp_time=1\r\n"
              "x_step..=0.123457\r\n"
              "y_step..=2.5 \r\n"
              "x_size..=1234.57\r\n"
              "y_size..=1.23457e+006\r\n"
              "no_x_steps..=1\r\n"
              "no_y_steps..=1\r\n"
              "sequence..=X\r\n"
              "***\r\n"
              "\r\n");
    ResetJobSettings();
    EXPECT_EQ(job_digits, 3);
}

}  // namespace
