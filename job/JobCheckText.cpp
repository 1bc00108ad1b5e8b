// The findings of the job checks in words.
#include <charconv>
#include <string>

#include "job/JobChecks.h"
#include "job/JobSettings.h"

namespace {

// Of each kind this many are named; a job of thousands of colliding blocks
// must not print thousands of lines.
constexpr std::size_t kNamed = 5;
// Limits the block numbers spelled out for one shared position; kNamed limits the positions
// themselves.
constexpr std::size_t kBlocksNamed = 6;

// Shortest text that reads back as the same double; no locale.
std::string Number(double value)
{
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room and its error code is not looked at.
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Three significant digits are enough for the size of a move: 0.000512345 becomes 0.000512.
std::string Distance(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 3).ptr);
}

std::string Position(const Point& p)
{
    return Number(p.x) + "," + Number(p.y);
}

// A position as the drawing and the offset give it: twelve digits show what
// rounding took away without the binary tail of a decimal sum.
std::string Intended(const Point& p)
{
    // With twelve digits 8.645000000000001 comes out as 8.645, where Number would show the whole
    // tail.
    char x[32], y[32];
    const auto endX = std::to_chars(x, x + sizeof x, p.x, std::chars_format::general, 12).ptr;
    const auto endY = std::to_chars(y, y + sizeof y, p.y, std::chars_format::general, 12).ptr;
    return std::string(x, endX) + "," + std::string(y, endY);
}

std::string BlockList(const std::vector<int>& blocks)
{
    const std::size_t named = blocks.size() > kBlocksNamed ? kBlocksNamed : blocks.size();
    std::string text;
    for (std::size_t i = 0; i < named; ++i) {
        // "and" goes before the last number only when no remainder follows: three blocks give "1,
        // 2 and 3", eight give "1, 2, 3, 4, 5, 6 and 2 more".
        if (i > 0)
            text += i + 1 == named && named == blocks.size() ? " and " : ", ";
        text += std::to_string(blocks[i]);
    }
    if (named < blocks.size())
        text += " and " + std::to_string(blocks.size() - named) + " more";
    return text;
}

// Reads the table extents as they are set now, not as they were when the checks ran; the result
// does not carry them, so a change in between would show here.
std::string TableText()
{
    return "x " + Number(table_min_x) + " to " + Number(table_max_x) + ", y " + Number(table_min_y) + " to " +
           Number(table_max_y);
}

}  // namespace

std::vector<std::string> DescribeJobChecks(const JobCheckResult& result)
{
    std::vector<std::string> lines;
    // The shared positions are sorted by their first block, so the ones named are those that start
    // earliest in the job.
    for (std::size_t i = 0; i < result.shared.size() && i < kNamed; ++i) {
        const SharedJobPosition& s = result.shared[i];
        lines.push_back("blocks " + BlockList(s.blocks) + " are written at the same position " + Position(s.written));
    }
    // Seven shared positions give five lines and then "2 more positions"; the block total in
    // brackets covers the named positions too.
    if (result.shared.size() > kNamed) {
        lines.push_back(std::to_string(result.shared.size() - kNamed) + " more positions hold more than one block (" +
                        std::to_string(result.sharedBlocks) + " blocks share positions in all)");
    }
    // Block numbers start at 1, so 0 is free to mean that no block moved.
    if (result.movedBlock != 0) {
        lines.push_back("rounding to " + std::to_string(result.digits) + " significant digits moves block " +
                        std::to_string(result.movedBlock) + " by " + Distance(result.largestMove) +
                        ", the most of any block (" + Intended(result.movedFrom) + " is written as " +
                        Position(result.movedTo) + ")");
    }
    // A single block gets a sentence of its own; several share one line, which states the table
    // extents once.
    if (result.outside.size() == 1) {
        const JobBlockAt& b = result.outside.front();
        lines.push_back("block " + std::to_string(b.block) + " at " + Position(b.written) +
                        " lies outside the table (" + TableText() + ")");
    } else if (!result.outside.empty()) {
        std::string line =
            std::to_string(result.outside.size()) + " blocks lie outside the table (" + TableText() + "): ";
        for (std::size_t i = 0; i < result.outside.size() && i < kNamed; ++i) {
            const JobBlockAt& b = result.outside[i];
            line += (i > 0 ? ", block " : "block ") + std::to_string(b.block) + " at " + Position(b.written);
        }
        if (result.outside.size() > kNamed)
            line += " and " + std::to_string(result.outside.size() - kNamed) + " more";
        lines.push_back(line);
    }
    return lines;
}
