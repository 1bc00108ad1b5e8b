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
// decimal is no move. Nine digits change a value by at least 5e-10 of it
// whenever they change it by more than such noise.
constexpr double kNoise = 1e-12;

// The value the job file's text of value reads back as, remembered for the
// last value: a column shares its x, a row its y.
class ReadBack {
public:
    explicit ReadBack(int digits) : digits_(digits) {}
    double operator()(double value)
    {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        if (!valid_ || bits != bits_) {
            char text[kJobNumberRoom];
            std::size_t length = FormatJobNumberTo(value, digits_, text);
            while (length > 0 && text[length - 1] == ' ')
                --length;
            double read = std::nan("");
            std::from_chars(text, text + length, read);  // "nan", "inf" too
            written_ = read;
            bits_ = bits;
            valid_ = true;
        }
        return written_;
    }

private:
    int digits_;
    bool valid_ = false;
    std::uint64_t bits_ = 0;
    double written_ = 0.0;
};

struct Place {
    double x, y;
    int block;
};

bool OnTable(const Point& p)
{
    return table_min_x <= p.x && p.x <= table_max_x && table_min_y <= p.y && p.y <= table_max_y;
}

// Sorted by position, so equal positions are neighbours; -0 and 0 are the
// same place for the machine and compare equal here too.
void FindShared(std::vector<Place>& places, JobCheckResult& result)
{
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        if (a.x != b.x)
            return a.x < b.x;
        if (a.y != b.y)
            return a.y < b.y;
        return a.block < b.block;
    });
    for (std::size_t i = 0; i < places.size();) {
        std::size_t j = i + 1;
        while (j < places.size() && places[j].x == places[i].x && places[j].y == places[i].y)
            ++j;
        if (j - i >= 2) {
            SharedJobPosition shared{Point(places[i].x, places[i].y), {}};
            for (std::size_t k = i; k < j; ++k)
                shared.blocks.push_back(places[k].block);
            result.sharedBlocks += static_cast<int>(j - i);
            result.shared.push_back(std::move(shared));
        }
        i = j;
    }
    std::sort(result.shared.begin(), result.shared.end(),
              [](const SharedJobPosition& a, const SharedJobPosition& b) {
                  return a.blocks.front() < b.blocks.front();
              });
}

}  // namespace

JobCheckResult CheckJob(LayoutType& layout)
{
    return CheckJob(layout, job_digits);
}

JobCheckResult CheckJob(LayoutType& layout, int digits)
{
    JobCheckResult result;
    result.digits = std::clamp(digits, kJobDigitsMin, kJobDigitsMax);
    ReadBack readX(result.digits), readY(result.digits);
    std::vector<Place> places;
    ImageBlock* const cursor = layout.current;
    int number = 0;
    for (layout.Rewind(); ImageBlock* block = layout.GetCurrent(); layout.MoveNext()) {
        ++number;
        // The very sums the writer writes.
        const Point intended(block->center.x + global_offset_x, block->center.y + global_offset_y);
        const Point written(readX(intended.x), readY(intended.y));
        if (!OnTable(written))
            result.outside.push_back({number, written});
        if (std::isnan(written.x) || std::isnan(written.y))
            continue;
        places.push_back({written.x, written.y, number});
        if (!std::isfinite(intended.x) || !std::isfinite(intended.y))
            continue;
        const double move = std::hypot(written.x - intended.x, written.y - intended.y);
        const double scale = std::max({1.0, std::fabs(intended.x), std::fabs(intended.y)});
        if (move > kNoise * scale && move > result.largestMove) {
            result.largestMove = move;
            result.movedBlock = number;
            result.movedFrom = intended;
            result.movedTo = written;
        }
    }
    layout.current = cursor;
    result.blocks = number;
    FindShared(places, result);
    return result;
}
