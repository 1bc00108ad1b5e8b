// ParseReal's short path for plain decimals against strtod in the "C"
// locale, bit for bit, on many random numbers around its limits (19 digits,
// 2^53, 22 places) and with what may follow a number on a line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "dxf/DxfNumbers.h"
#include "dxf/PlainNumber.h"
#include "platform/CNumber.h"

namespace {

// One parse result reduced to something that compares exactly. Comparing bits rather than doubles
// keeps -0.0 apart from 0.0. When found is false, both producers set bits to 0, so two failures
// compare equal whatever was left in the double.
struct Verdict {
    bool found;
    std::uint64_t bits;
    bool operator==(const Verdict&) const = default;
};

Verdict Library(const std::string& text)
{
    char* end = nullptr;
    const double v = StrtodInCLocale(text.c_str(), &end);
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // strtod leaves end at the start of the text when it converts nothing, so "." and "-" become
    // {false, 0}.
    return {end != text.c_str(), end != text.c_str() ? bits : 0};
}

Verdict Ours(const std::string& text)
{
    double v = 0.0;
    const bool found = ParseReal(text.data(), text.data() + text.size(), v);
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return {found, found ? bits : 0};
}

// Leading zeros are possible, and a count of 0 gives an empty string, which is how numbers such as
// ".5" or a bare sign arise.
std::string Digits(std::mt19937_64& random, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += static_cast<char>('0' + random() % 10);
    return s;
}

TEST(ShortDecimal, AgreesWithStrtodOnRandomDecimals)
{
    // Some tails extend the number and some must be left unread: "e5" scales the value, while "e"
    // without digits and "x" end it.
    static const char* const kTails[] = {"", "\n", "\r\n", " ", "x", "e", "e5", "E-3", ".", ".5", "0x"};
    // The fixed seed and plain modulo draws repeat the same texts in each run, so a failing one
    // can be reproduced.
    std::mt19937_64 random(1729);
    for (int i = 0; i < 400000; ++i) {
        std::string text;
        if (random() % 8 == 0)
            text += random() % 2 == 0 ? "  " : "\t";
        if (random() % 3 == 0)
            text += random() % 2 == 0 ? '-' : '+';
        if (random() % 6 == 0)
            text += std::string(1 + random() % 4, '0');
        // Up to 20 whole digits and 24 places, so the draws fall on both sides of the 19-digit and
        // 22-place limits.
        const int whole = static_cast<int>(random() % 21);
        const int places = static_cast<int>(random() % 25);
        text += Digits(random, whole);
        if (places > 0 || random() % 4 == 0)
            text += '.';
        text += Digits(random, places);
        text += kTails[random() % std::size(kTails)];
        ASSERT_EQ(Ours(text), Library(text)) << '"' << text << '"';
    }
}

TEST(ShortDecimal, AgreesWithStrtodAtItsLimits)
{
    // Neighbours straddle a limit: 9007199254740992 is 2^53, the next integer has no double of its
    // own and must be rounded, and the two long digit runs have 19 and 20 digits.
    const char* const kTexts[] = {
        "9007199254740992",
        "9007199254740993",
        "9007199254740994",
        "900719925474099.3",
        "9007199254740991.5",
        "0.9007199254740993",
        "1234567890123456789",
        "12345678901234567890",
        "0.0000000000000000000001",
        "0.00000000000000000000001",
        "1.0000000000000000000001",
        "4503599627370496.5",
        "0.1",
        "0.2",
        "0.3",
        "2.675",
        "1e22",
        "-0",
        "-0.0",
        "+.5",
        ".",
        "-",
        "5.",
        "00000000000000000001",
        "0000000000000000000.5",
        "123.456e",
        "1.7976931348623157",
    };
    for (const char* text : kTexts)
        EXPECT_EQ(Ours(text), Library(text)) << '"' << text << '"';
}

// The reader's eight-digits-at-a-time form: every plain line it takes gives
// strtod's bits; every other line it leaves alone.
TEST(PlainReal, AgreesWithStrtodOrDeclines)
{
    std::mt19937_64 random(31337);
    // Counts accepted lines, so that a reader declining everything cannot pass.
    int taken = 0;
    for (int i = 0; i < 300000; ++i) {
        std::string text;
        if (random() % 2 == 0)
            text += '-';
        text += Digits(random, static_cast<int>(random() % 9));
        if (random() % 3 != 0)
            text += '.' + Digits(random, static_cast<int>(random() % 9));
        static const char* const kEnds[] = {"\n", "\r\n", "\n", "x\n", "e5\n", " \n"};
        text += kEnds[random() % std::size(kEnds)];
        // The padding is made of digits on purpose: reading past the line end would change the
        // value and show up as a mismatch.
        std::string buffer = text + std::string(kPlainRealReach, '7');  // readable beyond the line
        // A marker value: a declined line must leave it untouched.
        double value = -1.0;
        if (ReadPlainReal(buffer.data(), value)) {
            ++taken;
            std::uint64_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            ASSERT_EQ((Verdict{true, bits}), Library(text)) << '"' << text << '"';
        } else {
            ASSERT_EQ(value, -1.0) << '"' << text << '"';
        }
    }
    EXPECT_GT(taken, 100000);
    // Several of these are valid numbers to strtod, such as "+1" and "1e5"; declining them is
    // still the expected answer here.
    const char* const kDeclined[] = {"+1\n",  " 1\n",   ".5\n", "12345678\n", "1.12345678\n",
                                     "1e5\n", "1.5x\n", "-\n",  "\n",         "0x10\n"};
    for (const char* text : kDeclined) {
        std::string buffer = std::string(text) + std::string(kPlainRealReach, '\n');
        double value = -1.0;
        EXPECT_FALSE(ReadPlainReal(buffer.data(), value)) << '"' << text << '"';
    }
}

}  // namespace
