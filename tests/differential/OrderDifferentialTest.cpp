// The indexed exposure order against the visitor that looks at every point,
// on generated point sets full of shared columns, duplicates and ties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "job/ExposureOrder.h"
#include "job/GenericList.h"
#include "job/ImageBlock.h"
#include "job/LayoutType.h"
#include "job/NearestOrder.h"

namespace {

using Rng = std::mt19937_64;
using Order = void (*)(GenericList*, const Point&, ImageBlock&, LayoutType&);

bool SameBits(const Point& p, const Point& q)
{
    return std::memcmp(&p.x, &q.x, sizeof p.x) == 0 && std::memcmp(&p.y, &q.y, sizeof p.y) == 0;
}

std::vector<Point> Blocks(const std::vector<Point>& found, const Point& corner, Order order)
{
    GenericList* points = ListCreate(sizeof(Point), nullptr);
    for (const Point& p : found)
        ListAppend(points, &p);
    ImageBlock templateBlock;
    LayoutType layout;
    order(points, corner, templateBlock, layout);
    EXPECT_EQ(ListCount(points), 0);
    ListDestroy(points);
    std::vector<Point> centres;
    for (layout.Rewind(); ImageBlock* b = layout.GetCurrent(); layout.MoveNext())
        centres.push_back(b->center);
    return centres;
}

// The import's corner: the extents start empty and widen per point.
Point Corner(const std::vector<Point>& found)
{
    Point corner(9999.0, 9999.0);
    for (const Point& p : found) {
        if (p.x < corner.x)
            corner.x = p.x;
        if (p.y < corner.y)
            corner.y = p.y;
    }
    return corner;
}

enum class SetKind { Lattice, Columns, Ties, Rounding, Zeros, Extreme };

std::vector<Point> MakePoints(SetKind kind, Rng& rng)
{
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    std::vector<Point> points;
    switch (kind) {
    case SetKind::Lattice: {
        // A grid with gaps and repeats, pitch inexact in binary.
        const double px = chance(0.5) ? 0.1 : 2.54, py = chance(0.5) ? px : 0.3;
        const int nx = uniform(1, 12), ny = uniform(1, 12);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = chance(0.1) ? 2 : chance(0.15) ? 0 : 1; k > 0; --k)
                    points.push_back(Point(-1.3 + i * px, 0.7 + j * py));
        break;
    }
    case SetKind::Columns: {
        // Few x values, many y: long columns and jumps between them.
        const int columns = uniform(1, 4);
        std::vector<double> xs;
        for (int c = 0; c < columns; ++c)
            xs.push_back(uniform(-20, 20) * 0.5);
        for (int i = uniform(1, 80); i > 0; --i)
            points.push_back(Point(xs[static_cast<std::size_t>(uniform(0, columns - 1))], uniform(-40, 40) * 0.25));
        break;
    }
    case SetKind::Ties: {
        // Points on small integer places: equal distances everywhere.
        for (int i = uniform(1, 60); i > 0; --i)
            points.push_back(Point(uniform(-4, 4), uniform(-4, 4)));
        break;
    }
    case SetKind::Rounding: {
        // Far from the origin with tiny steps: different distances compute
        // equal, and equal ones may not.
        const double base = chance(0.5) ? 1e8 : 3e15;
        for (int i = uniform(1, 60); i > 0; --i)
            points.push_back(Point(base + uniform(-6, 6) * (chance(0.5) ? 0.25 : 1e-8),
                                   -base + uniform(-6, 6) * (chance(0.5) ? 0.5 : 3e-8)));
        break;
    }
    case SetKind::Zeros: {
        // Signed zeros and values whose squares underflow to zero.
        const std::vector<double> values = {0.0, -0.0, 1e-200, -1e-200, 5e-324, 1.0, -1.0};
        for (int i = uniform(1, 40); i > 0; --i)
            points.push_back(Point(values[static_cast<std::size_t>(uniform(0, 6))],
                                   values[static_cast<std::size_t>(uniform(0, 6))]));
        break;
    }
    case SetKind::Extreme: {
        // Squares that overflow, and non-finite places.
        const double inf = std::numeric_limits<double>::infinity();
        const std::vector<double> values = {0.0, 1e300, -1e300, 1e200, 3.0, inf, -inf};
        const bool finite = chance(0.5);
        for (int i = uniform(1, 30); i > 0; --i)
            points.push_back(Point(values[static_cast<std::size_t>(uniform(0, finite ? 4 : 6))],
                                   values[static_cast<std::size_t>(uniform(0, finite ? 4 : 6))]));
        break;
    }
    }
    std::shuffle(points.begin(), points.end(), rng);
    return points;
}

TEST(OrderAgainstVisitor, SameBlocksInTheSameOrder)
{
    const SetKind kinds[] = {SetKind::Lattice,  SetKind::Columns, SetKind::Ties,
                             SetKind::Rounding, SetKind::Zeros,   SetKind::Extreme};
    for (SetKind kind : kinds) {
        for (int seed = 0; seed < 1500; ++seed) {
            Rng rng(static_cast<std::uint64_t>(seed) * 7919u + static_cast<std::uint64_t>(kind));
            const std::vector<Point> found = MakePoints(kind, rng);
            // The import's corner, and now and then any other start.
            Point corner = Corner(found);
            if (seed % 5 == 1 && !found.empty())
                corner = found[static_cast<std::size_t>(seed) % found.size()];
            if (seed % 5 == 2)
                corner = Point(std::round(corner.x) + 0.5, corner.y);
            const std::vector<Point> want = Blocks(found, corner, AppendInExposureOrder);
            const std::vector<Point> got = Blocks(found, corner, AppendInNearestOrder);
            ASSERT_EQ(want.size(), found.size());
            ASSERT_EQ(got.size(), want.size()) << "kind " << static_cast<int>(kind) << " seed " << seed;
            for (std::size_t i = 0; i < want.size(); ++i) {
                ASSERT_TRUE(SameBits(want[i], got[i]))
                    << "kind " << static_cast<int>(kind) << " seed " << seed << ": block " << i << " is (" << got[i].x
                    << ", " << got[i].y << ") instead of (" << want[i].x << ", " << want[i].y << ")";
            }
        }
    }
}

// Found order decides between equally near points, in and out of a column.
TEST(OrderAgainstVisitor, TiesGoToThePointFoundFirst)
{
    const std::vector<std::vector<Point>> cases = {
        {{0, 0}, {0, 4}, {4, 8}, {4, 0}},
        {{0, 0}, {0, 4}, {4, 0}, {4, 8}},
        {{0, 2}, {0, -2}, {0, 0}, {3, 0}, {-3, 0}},
        {{5, 5}, {0, 0}, {5, 5}, {5, 5}, {-0.0, 1}},
    };
    for (const auto& found : cases) {
        const Point corner = Corner(found);
        const std::vector<Point> want = Blocks(found, corner, AppendInExposureOrder);
        const std::vector<Point> got = Blocks(found, corner, AppendInNearestOrder);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_TRUE(SameBits(want[i], got[i])) << "block " << i;
    }
}

// Sets large enough for a deep tree, many sort passes and the column links
// over long runs: a shuffled lattice of exact pitch with repeats and gaps
// (ties everywhere), long columns whose places differ in their last bits
// only, and scattered points with coordinates of every magnitude and sign.
TEST(OrderAgainstVisitor, LargeSets)
{
    for (int seed = 0; seed < 6; ++seed) {
        Rng rng(static_cast<std::uint64_t>(seed) * 104729u + 11u);
        auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        std::vector<Point> found;
        switch (seed % 3) {
        case 0:
            for (int i = 0; i < 50; ++i)
                for (int j = 0; j < 50; ++j)
                    for (int k = uniform(0, 9) == 0 ? 2 : uniform(0, 9) < 3 ? 0 : 1; k > 0; --k)
                        found.push_back(Point(-25.0 + i, 3.0 + j));
            break;
        case 1:
            for (int i = 0; i < 2500; ++i)
                found.push_back(Point(1000.0 + uniform(-6, 6) * 0x1p-40, 5.0 + uniform(-3000, 3000) * 0x1p-48));
            break;
        default:
            for (int i = 0; i < 2500; ++i) {
                const double scale = std::ldexp(1.0, uniform(-30, 30));
                found.push_back(
                    Point(uniform(-1000, 1000) * scale, uniform(-1000, 1000) * (uniform(0, 1) ? scale : 1.0)));
            }
            break;
        }
        std::shuffle(found.begin(), found.end(), rng);
        const Point corner = Corner(found);
        const std::vector<Point> want = Blocks(found, corner, AppendInExposureOrder);
        const std::vector<Point> got = Blocks(found, corner, AppendInNearestOrder);
        ASSERT_EQ(got.size(), want.size()) << "seed " << seed;
        for (std::size_t i = 0; i < want.size(); ++i)
            ASSERT_TRUE(SameBits(want[i], got[i])) << "seed " << seed << ": block " << i;
    }
}

}  // namespace
