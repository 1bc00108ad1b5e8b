#include "job/JobChecks.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "job/ImageBlock.h"
#include "job/JobFileFormat.h"
#include "job/JobSettings.h"
#include "job/LayoutType.h"

namespace {

// A sum of decimal numbers in binary is off its decimal value by a few units
// in the last place (8.645000000000001 for 12.345 - 3.7); writing the
// decimal is no move. A coordinate moved by less than 1e-12 of itself (of
// one unit, below one) counts as such noise: a coordinate of up to eleven
// significant digits that the job's digits cannot hold moves by more.
constexpr double kNoise = 1e-12;

// The value the job file's text of value reads back as. A job repeats its
// coordinates (a column shares its x, the columns of an array their ys), so
// recent values are remembered in a small direct-mapped table.
class ReadBack {
public:
    explicit ReadBack(int digits) : digits_(digits), entries_(kEntries) {}
    double operator()(double value)
    {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        Entry& e = entries_[(bits * 0x9E3779B97F4A7C15u) >> (64 - kEntryBits)];
        if (!e.valid || e.bits != bits) {
            char text[kJobNumberRoom];
            const std::size_t length = FormatJobNumberTo(value, digits_, text);
            e = {true, bits, ReadBackJobText(text, length)};
        }
        return e.written;
    }

private:
    static constexpr int kEntryBits = 12;
    static constexpr std::size_t kEntries = std::size_t{1} << kEntryBits;
    struct Entry {
        bool valid = false;
        std::uint64_t bits = 0;
        double written = 0.0;
    };
    int digits_;
    std::vector<Entry> entries_;
};

using Place = JobCheckCollector::Place;

bool OnTable(const Point& p)
{
    return table_min_x <= p.x && p.x <= table_max_x && table_min_y <= p.y && p.y <= table_max_y;
}

// -0 and 0 are the same place for the machine: one key for both.
std::uint64_t KeyBits(double v)
{
    return std::bit_cast<std::uint64_t>(v == 0.0 ? 0.0 : v);
}

std::uint64_t Mix(std::uint64_t x, std::uint64_t y)
{
    std::uint64_t h = x * 0x9E3779B97F4A7C15u ^ (y + 0x632BE59BD9B4E019u + (x << 6) + (x >> 2));
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9u;
    return h ^ (h >> 29);
}

// Equal written positions by one pass over an open-addressing table of the
// places (no sort: an array of a few hundred thousand blocks costs a few
// milliseconds this way). Groups come out by their first block, each in
// list order, since places are in list order. Places that are not a number
// hold no position. blockOf gives a place's block number.
template <typename BlockOf>
void FindShared(const LargeVector<Place>& places, const BlockOf& blockOf, JobCheckResult& result)
{
    std::size_t size = 16;
    while (size < places.size() * 2)
        size *= 2;
    LargeVector<int> table(size, -1);  // index of the first place at a position
    std::vector<int> groupOf;          // a first place's group in result.shared, once one is shared
    // The slots of the places a few ahead are fetched while this one is
    // placed: a table of a large job is far beyond the caches, and one miss
    // after the other would cost most of the time.
    constexpr std::size_t kAhead = 16;
    const auto slotOf = [&](const Place& p) { return Mix(KeyBits(p.x), KeyBits(p.y)) & (size - 1); };
    std::size_t slots[kAhead];
    for (std::size_t i = 0; i < kAhead && i < places.size(); ++i) {
        slots[i] = slotOf(places[i]);
        __builtin_prefetch(&table[slots[i]]);
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        std::size_t slot = slots[i % kAhead];
        if (i + kAhead < places.size()) {
            const std::size_t ahead = slotOf(places[i + kAhead]);
            slots[i % kAhead] = ahead;
            __builtin_prefetch(&table[ahead]);
        }
        if (std::isnan(p.x) || std::isnan(p.y))
            continue;
        for (;; slot = (slot + 1) & (size - 1)) {
            const int first = table[slot];
            if (first < 0) {
                table[slot] = static_cast<int>(i);
                break;
            }
            const Place& q = places[static_cast<std::size_t>(first)];
            if (q.x == p.x && q.y == p.y) {
                if (groupOf.empty())
                    groupOf.assign(places.size(), -1);
                int& group = groupOf[static_cast<std::size_t>(first)];
                if (group < 0) {
                    group = static_cast<int>(result.shared.size());
                    result.shared.push_back({Point(q.x, q.y), {blockOf(static_cast<std::size_t>(first))}});
                    ++result.sharedBlocks;
                }
                result.shared[static_cast<std::size_t>(group)].blocks.push_back(blockOf(i));
                ++result.sharedBlocks;
                break;
            }
        }
    }
    std::sort(result.shared.begin(), result.shared.end(), [](const SharedJobPosition& a, const SharedJobPosition& b) {
        return a.blocks.front() < b.blocks.front();
    });
}

}  // namespace

double ReadBackJobText(const char* text, std::size_t length)
{
    while (length > 0 && text[length - 1] == ' ')
        --length;
    double read = std::nan("");
    std::from_chars(text, text + length, read);  // "nan", "inf" too
    return read;
}

JobCheckCollector::JobCheckCollector(int digits)
{
    result_.digits = std::clamp(digits, kJobDigitsMin, kJobDigitsMax);
}

void JobCheckCollector::Add(int number, const Point& intended, const Point& written)
{
    result_.blocks = number;
    if (!OnTable(written)) {
        // Off the table once, likely off it often (a drawing in other units).
        if (result_.outside.empty())
            result_.outside.reserve(expected_);
        result_.outside.push_back({number, written});
    }
    // The place's index gives its number while the numbers run 1, 2, 3...
    // as every walk gives them; only other numbers are kept apart.
    if (numbers_.empty() && static_cast<std::size_t>(number) != places_.size() + 1) {
        numbers_.reserve(places_.size() + 1);
        for (std::size_t i = 0; i < places_.size(); ++i)
            numbers_.push_back(static_cast<int>(i + 1));
    }
    if (!numbers_.empty())
        numbers_.push_back(number);
    places_.push_back({written.x, written.y});
    if (std::isnan(written.x) || std::isnan(written.y))
        return;
    if (!std::isfinite(intended.x) || !std::isfinite(intended.y))
        return;
    // Squares order the moves as the distances do; the root is taken once,
    // of the largest. (Beyond 1e150, far off any table, squares overflow:
    // such moves tie and the first one stands.)
    const double dx = written.x - intended.x, dy = written.y - intended.y;
    const double move2 = dx * dx + dy * dy;
    const bool moved = std::fabs(dx) > kNoise * std::max(1.0, std::fabs(intended.x)) ||
                       std::fabs(dy) > kNoise * std::max(1.0, std::fabs(intended.y));
    if (moved && move2 > largest2_) {
        largest2_ = move2;
        result_.movedBlock = number;
        result_.movedFrom = intended;
        result_.movedTo = written;
    }
}

void JobCheckCollector::ReserveFor(const LayoutType& layout)
{
    std::size_t blocks = 0;
    for (const ImageBlock* b = layout.first_block; b != nullptr; b = b->list_next) {
        PrefetchBlocksAhead(b);
        ++blocks;
    }
    places_.reserve(blocks);
    expected_ = blocks;
}

JobCheckResult JobCheckCollector::Finish()
{
    if (result_.movedBlock != 0) {
        result_.largestMove =
            std::hypot(result_.movedTo.x - result_.movedFrom.x, result_.movedTo.y - result_.movedFrom.y);
    }
    if (numbers_.empty())
        FindShared(
            places_, [](std::size_t i) { return static_cast<int>(i + 1); }, result_);
    else
        FindShared(
            places_, [this](std::size_t i) { return numbers_[i]; }, result_);
    places_ = {};
    numbers_ = {};
    return std::move(result_);
}

void CollectJobChecks(LayoutType& layout, JobCheckCollector& collector)
{
    ReadBack readX(collector.Digits()), readY(collector.Digits());
    ImageBlock* const cursor = layout.current;
    int number = 0;
    for (layout.Rewind(); ImageBlock* block = layout.GetCurrent(); layout.MoveNext()) {
        PrefetchBlocksAhead(block);
        ++number;
        // The very sums the writer writes.
        const Point intended(block->center.x + global_offset_x, block->center.y + global_offset_y);
        collector.Add(number, intended, Point(readX(intended.x), readY(intended.y)));
    }
    layout.current = cursor;
}

JobCheckResult CheckJob(LayoutType& layout)
{
    return CheckJob(layout, job_digits);
}

JobCheckResult CheckJob(LayoutType& layout, int digits)
{
    JobCheckCollector collector(digits);
    collector.ReserveFor(layout);
    CollectJobChecks(layout, collector);
    return collector.Finish();
}
