/*
 * Builds DXF fragments as plain strings: the entity functions format their coordinates with Num
 * and lay them out through Pairs, so their results can be joined with +.
 */
#include "tests/support/DrawingText.h"

#include <cstdio>

std::string Pairs(const std::vector<std::pair<int, std::string>>& pairs)
{
    std::string text;
    for (const auto& [code, value] : pairs)
        text += std::to_string(code) + "\n" + value + "\n";
    return text;
}

std::string Num(double v)
{
    // The longest result, such as -1.7976931348623157e+308, has 24 characters, so it fits with its
    // null.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

std::string Line(double x1, double y1, double x2, double y2)
{
    return Pairs({{0, "LINE"}, {8, "0"}, {10, Num(x1)}, {20, Num(y1)}, {11, Num(x2)}, {21, Num(y2)}});
}

std::string Circle(double x, double y)
{
    return Pairs({{0, "CIRCLE"}, {8, "0"}, {10, Num(x)}, {20, Num(y)}, {40, "0.5"}});
}

std::string Mark(double x, double y)
{
    return Line(x - 1, y, x + 1, y) + Line(x, y - 1, x, y + 1) + Circle(x, y);
}
