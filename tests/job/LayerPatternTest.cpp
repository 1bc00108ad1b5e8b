#include <gtest/gtest.h>

#include "job/LayerPattern.h"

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
    {"\xc3\x84*", "\xc3\x84pfel", true},  // 8-bit bytes compare as they stand
};

TEST(LayerPattern, Table)
{
    for (const PatternCase& c : kCases)
        EXPECT_EQ(LayerMatches(c.pattern, c.name), c.matches)
            << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

}  // namespace
