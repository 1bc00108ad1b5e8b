#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "job/LayerNameText.h"
#include "job/LayerPattern.h"
#include "job/Utf8.h"
#include "tests/support/WholeFile.h"

namespace {

struct PatternCase {
    const char* pattern;
    const char* name;
    bool matches;
};

const PatternCase kCases[] = {
    {"*", "", true},
    {"*", "anything", true},
    {"", "", true},
    {"", "a", false},
    {"marks", "MARKS", true},
    {"MARKS", "marks", true},
    {"MARK", "MARKS", false},
    {"MARK*", "marks-top", true},
    {"*top", "MARKS-TOP", true},
    {"m?rk", "MIRK", true},
    {"m?rk", "mrk", false},
    {"a*b*c", "aXXbYYc", true},
    {"a*b*c", "aXXbYY", false},
    {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},  // no blow-up
    {"[abc]1", "B1", true},
    {"[a-c]1", "d1", false},
    {"[A-C]1", "b1", true},
    {"[!a-c]1", "d1", true},
    {"[^a-c]1", "a1", false},
    {"[]]", "]", true},
    {"[", "[", true},  // unclosed: an ordinary character
    {"[ab", "[ab", true},
    {"layer ?", "LAYER 7", true},
    {"\xc3\x84*", "\xc3\x84pfel", true},
    // ? and sets take one character, whatever its length in UTF-8.
    {"Ma?e", "Ma\xc3\237e", true},  // Maße
    {"Ma??e", "Ma\xc3\237e", false},
    {"?", "\xe5\xb1\x82", true},  // 层
    {"??", "\xe5\xb1\x82", false},
    {"?", "\xf0\x9f\x98\x80", true},  // a four-byte character
    {"*?", "\xe5\xb1\x82", true},
    {"*\xe5\xb1\x82", "x\xe5\xb1\x82", true},
    {"[\xc3\xa0-\xc3\xbf]", "\xc3\xa9", true},  // [à-ÿ] takes é
    {"[\xc3\xa0-\xc3\xbf]", "\xc3\x89", true},  // ... and É, folded
    {"[\xc3\xa0-\xc3\xbf]", "e", false},
    {"[!\xc3\xa0-\xc3\xbf]", "\xc3\xa9", false},
    {"[!\xc3\xa0-\xc3\xbf]", "\xe5\xb1\x82", true},
    {"[\xd0\xb0-\xd1\x8f]*", "\xd0\x96\xd1\x83\xd0\xba", true},  // [а-я]* takes Жук
    {"[\xe5\xb1\x82x]1", "\xe5\xb1\2021", true},                 // [层x]1
    {"[\xe5\xb1\x82x]1", "\3451", false},
    {"[a-z]", "\xc3\xa9", false},
    // Case beyond ASCII, with no locale.
    {"m\xc3\xa4rke", "M\xc3\x84RKE", true},  // märke, MÄRKE
    {"M\xc3\x84RKE", "m\xc3\xa4rke", true},
    {"m\xc3\xa4rke", "MARKE", false},
    {"\xce\xa9", "\xcf\x89", true},  // Ω, ω
    {"\xcf\x89", "\xce\xa9", true},
    {"\xd0\x96", "\xd0\xb6", true},                                    // Ж, ж
    {"\xd0\x81", "\xd1\x91", true},                                    // Ё, ё
    {"\xc5\x81\xc3\263d\xc5\xba", "\xc5\x82\xc3\223D\xc5\xb9", true},  // Łódź, łÓDŹ
    {"\xcf\x83", "\xcf\x82", true},                                    // σ, final ς
    {"\xce\xa9", "\xd0\x96", false},
    {"ma\xc3\237e", "MASSE", false},  // ß is one letter, not "ss"
    // Bytes outside valid UTF-8 are characters of their own.
    {"Ma?e", "Ma\337e", true},
    {"Ma\337e", "Ma\337e", true},
    {"Ma\337e", "Ma\xc3\237e", false},
    {"Ma\xc3\237e", "Ma\337e", false},
    {"??", "\xc3\x28", true},  // a cut two-byte form: two characters
    {"?", "\xe5\xb1", false},  // cut at the end: two bytes
    {"??", "\xe5\xb1", true},
    {"?", "\xc0\x80", false},          // overlong
    {"?", "\xed\xa0\x80", false},      // a surrogate
    {"?", "\xf4\x90\x80\x80", false},  // past U+10FFFF
    {"*", "\xff\xfe\x80", true},
    {"[\xff]", "\xff", true},
    {"[\xc3", "[\xc3", true},
    {"\xe5", "\xe5\xb1\x82", false},
};

TEST(LayerPattern, Table)
{
    for (const PatternCase& c : kCases)
        EXPECT_EQ(LayerMatches(c.pattern, c.name), c.matches)
            << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

// Every letter of the folded scripts against Python's case folding
// (tests/fixtures/job/layers/make_fixtures.py): a letter matches its folded
// form both ways, and its neighbours and the usual capital offsets only when
// they fold alike.
TEST(LayerPattern, FoldingAsPythonHasIt)
{
    std::map<char32_t, char32_t> folds;
    std::istringstream lines(ReadWhole(std::string(QVO1_JOB_FIXTURES) + "/layers/simple_folding.txt"));
    unsigned from = 0;
    unsigned to = 0;
    std::string line;
    while (std::getline(lines, line)) {
        ASSERT_EQ(std::sscanf(line.c_str(), "%X %X", &from, &to), 2) << line;
        folds[from] = to;
    }
    ASSERT_GT(folds.size(), 300u);
    const auto fold = [&](char32_t c) { return folds.count(c) ? folds[c] : c; };
    const auto text = [](char32_t c) {
        std::string s;
        AppendUtf8(s, c);
        return s;
    };
    const auto folded = [](char32_t c) {
        return (c >= 0x20 && c < 0x180) || c == 0x345 || (c >= 0x370 && c < 0x530) || c == 0x1E9E;
    };
    int checked = 0;
    for (char32_t c = 0x20; c < 0x1E9F; ++c) {
        if (!folded(c))
            continue;
        if (c == '*' || c == '?' || c == '[')
            continue;
        EXPECT_TRUE(LayerMatches(text(c), text(fold(c)))) << std::hex << static_cast<unsigned>(c);
        EXPECT_TRUE(LayerMatches(text(fold(c)), text(c))) << std::hex << static_cast<unsigned>(c);
        for (const int step : {1, -1, 0x20, -0x20, 0x50, -0x50}) {
            const char32_t d = static_cast<char32_t>(static_cast<int>(c) + step);
            if (!folded(d) || d == '*' || d == '?' || d == '[')
                continue;
            EXPECT_EQ(LayerMatches(text(c), text(d)), fold(c) == fold(d))
                << std::hex << static_cast<unsigned>(c) << " " << static_cast<unsigned>(d);
            ++checked;
        }
    }
    EXPECT_GT(checked, 4000);
}

}  // namespace
