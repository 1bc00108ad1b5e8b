// The tolerant finder's cell numbers against the plain quotient, and the
// finder against its plain form where its grid takes its shortcuts: figures
// in file order sharing cells, marks on the edges of cells, and coordinates
// so large that the cells are wider than the tolerance asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "geometry/EntityList.h"
#include "job/FinderBudget.h"
#include "job/GenericList.h"
#include "job/Qvo1Doc.h"
#include "job/TolerantFinder.h"
#include "job/TolerantScan.h"

namespace {

// floor(v / cell) as the cell numbers are defined, said plainly.
std::int64_t PlainCellNumber(double v, double cell)
{
    const double q = std::floor(v / cell);
    if (!(q > -0x1p62))
        return -(std::int64_t{1} << 62);
    if (!(q < 0x1p62))
        return std::int64_t{1} << 62;
    return static_cast<std::int64_t>(q);
}

TEST(CellNumber, AgreesWithTheQuotientsFloor)
{
    // Cells as the finder makes them (four tolerances, or 2^-50 of a
    // coordinate), and some whose reciprocal does not answer.
    const double cells[] = {4e-9,      4.0 * 5.77e-6, 0.1,       1.0 / 3.0, 1.0,   4.0,   1e6,
                            0x1p-1000, 0x1p1000,      0x1p-1020, 0x1p1020,  1e300, 3e-308};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-60, 70);
    long long shortcuts = 0, compared = 0;
    for (const double cell : cells) {
        const CellNumber number(cell);
        const auto check = [&](double v) {
            ++compared;
            const std::int64_t want = PlainCellNumber(v, cell);
            ASSERT_EQ(number(v), want) << "v " << v << " (" << std::hexfloat << v << ") cell " << cell
                                       << std::defaultfloat;
            ASSERT_EQ(number.Divided(v), want) << "v " << v << " cell " << cell;
        };
        for (int k = 0; k < 20000; ++k) {
            // Any magnitude around the cell.
            check(std::ldexp(unit(random), exponent(random)) * cell);
            // Whole multiples of the cell and their neighbours, where the
            // product and the quotient may round to different sides.
            const double whole = std::round(std::ldexp(unit(random), exponent(random) / 2));
            double v = whole * cell;
            for (int step = 0; step < 3; ++step)
                v = std::nextafter(v, -std::numeric_limits<double>::infinity());
            for (int step = 0; step < 7; ++step) {
                check(v);
                v = std::nextafter(v, std::numeric_limits<double>::infinity());
            }
        }
        for (const double v :
             {0.0, -0.0, cell, -cell, 0x1p62 * cell, -0x1p62 * cell, std::numeric_limits<double>::max(),
              -std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
              -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
              std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min()})
            check(v);
        // How often the product alone answers: nearly always for the
        // finder's cells, never for the last four.
        for (int k = 0; k < 1000; ++k) {
            const double v = unit(random) * 1e4 * cell;
            const double p = v * (1.0 / cell);
            shortcuts += std::fabs(p) >= 1.0 && std::fabs(p - std::round(p)) > 1e-6 ? 1 : 0;
        }
    }
    EXPECT_GT(compared, 1'000'000);
    EXPECT_GT(shortcuts, 9000);
}

struct Figure {
    bool line;
    Point a;
    Point b;  // a line's end
};

struct Outcome {
    std::vector<Point> points;
    int left = 0;
    double extents[4] = {};
};

int KeepPoint(void* userData, void* element)
{
    static_cast<std::vector<Point>*>(userData)->push_back(*static_cast<const Point*>(element));
    return 0;
}

template <class Finder>
Outcome RunOn(const std::vector<Figure>& figures, Finder&& find)
{
    EntityList list;
    for (const Figure& f : figures) {
        if (f.line) {
            list.Append(new LineEntity(f.a, f.b));
        } else {
            auto* c = new CircleEntity;
            c->centre = f.a;
            c->radius = 0.25;
            list.Append(c);
        }
    }
    GenericList* points = ListCreate(sizeof(Point), nullptr);
    CQvo1Doc doc;
    find(list, points, doc);
    Outcome out;
    ListVisit(points, KeepPoint, &out.points);
    ListDestroy(points);
    out.left = list.count;
    out.extents[0] = doc.min_x;
    out.extents[1] = doc.min_y;
    out.extents[2] = doc.max_x;
    out.extents[3] = doc.max_y;
    return out;
}

std::string Differs(const Outcome& want, const Outcome& got)
{
    if (want.left != got.left)
        return "left " + std::to_string(want.left) + " against " + std::to_string(got.left);
    if (want.points.size() != got.points.size())
        return "found " + std::to_string(want.points.size()) + " against " + std::to_string(got.points.size());
    for (std::size_t k = 0; k < want.points.size(); ++k) {
        if (want.points[k].x != got.points[k].x || want.points[k].y != got.points[k].y)
            return "point " + std::to_string(k) + " differs";
    }
    for (int k = 0; k < 4; ++k) {
        if (want.extents[k] != got.extents[k])
            return "extents differ";
    }
    return "";
}

// One drawing of each kind the grid treats apart: crosshairs at an origin
// and pitch, their figures in file order (a crosshair's three in a row) or
// shuffled, their arms and centres moved by up to jitter, and now and then
// a circle or line left out or doubled.
struct Lattice {
    const char* name;
    double origin;
    double pitch;
    double jitter;
    double tolerance;
    bool shuffled;
};

void PrintTo(const Lattice& l, std::ostream* os)
{
    *os << l.name;
}

class TolerantLattices : public testing::TestWithParam<Lattice> {};

TEST_P(TolerantLattices, FindWhatThePlainFormFinds)
{
    const Lattice& l = GetParam();
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const auto moved = [&](double v) { return v + unit(random) * l.jitter; };
    std::vector<Figure> figures;
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 40; ++j) {
            const double x = l.origin + i * l.pitch, y = l.origin - j * l.pitch;
            const double arm = l.pitch / 5.0;
            const int odd = static_cast<int>(random() % 16);
            figures.push_back({true, {moved(x - arm), moved(y)}, {moved(x + arm), moved(y)}});
            if (odd != 1)
                figures.push_back({true, {moved(x), moved(y - arm)}, {moved(x), moved(y + arm)}});
            if (odd != 2)
                figures.push_back({false, {moved(x), moved(y)}, {}});
            if (odd == 3)
                figures.push_back({false, {moved(x), moved(y)}, {}});
            if (odd == 4)
                figures.push_back({true, {moved(x - arm), moved(y)}, {moved(x + arm), moved(y)}});
        }
    }
    if (l.shuffled)
        std::shuffle(figures.begin(), figures.end(), random);
    const Outcome want = RunOn(
        figures, [&](EntityList& e, GenericList* p, CQvo1Doc& d) { FindCrosshairsTolerantScan(e, p, d, l.tolerance); });
    const Outcome got = RunOn(
        figures, [&](EntityList& e, GenericList* p, CQvo1Doc& d) { FindCrosshairsTolerant(e, p, d, l.tolerance); });
    // Most marks qualify, so the comparison means something.
    EXPECT_GT(want.points.size(), 1000u);
    EXPECT_EQ(Differs(want, got), "");

    // Its shortcuts against the same search without them: the same
    // crosshairs and the same tests counted, also where the budget stops
    // it part way (at a third of the tests, and just after a crosshair's
    // first line).
    FinderBudget full;
    const Outcome plain = RunOn(figures, [&](EntityList& e, GenericList* p, CQvo1Doc& d) {
        FindCrosshairsTolerantPlain(e, p, d, l.tolerance, &full);
    });
    EXPECT_EQ(Differs(plain, got), "");
    FinderBudget again;
    RunOn(figures,
          [&](EntityList& e, GenericList* p, CQvo1Doc& d) { FindCrosshairsTolerant(e, p, d, l.tolerance, &again); });
    EXPECT_EQ(again.tests, full.tests);
    EXPECT_FALSE(full.exhausted);
    for (const std::int64_t limit : {full.tests / 3, std::int64_t{7}}) {
        FinderBudget plainPart, part;
        plainPart.limit = part.limit = limit;
        const Outcome plainStopped = RunOn(figures, [&](EntityList& e, GenericList* p, CQvo1Doc& d) {
            FindCrosshairsTolerantPlain(e, p, d, l.tolerance, &plainPart);
        });
        const Outcome stopped = RunOn(figures, [&](EntityList& e, GenericList* p, CQvo1Doc& d) {
            FindCrosshairsTolerant(e, p, d, l.tolerance, &part);
        });
        EXPECT_TRUE(part.exhausted) << limit;
        EXPECT_EQ(part.exhausted, plainPart.exhausted) << limit;
        EXPECT_EQ(part.tests, plainPart.tests) << limit;
        EXPECT_EQ(Differs(plainStopped, stopped), "") << limit;
        EXPECT_LT(stopped.points.size(), got.points.size()) << limit;
    }
}

// The tolerance 1e-9 of the largest coordinate, as the import takes it;
// marks exactly on the edges of cells (whole multiples of four
// tolerances); and coordinates near 2^40 with a tolerance of 2^-20, whose
// cells 2^-50 of the largest coordinate makes wider than four tolerances.
const Lattice kLattices[] = {
    {"in_order", 3.0, 10.0, 2e-7, 1e-9 * 400.0, false},
    {"shuffled", 3.0, 10.0, 2e-7, 1e-9 * 400.0, true},
    {"on_cell_edges_in_order", -400.0, 10.0, 0.0, 0.25, false},
    {"on_cell_edges_shuffled", -400.0, 10.0, 0.0, 0.25, true},
    {"near_cell_edges", -400.0, 10.0, 2e-3, 0.25, true},
    {"cells_wider_than_the_tolerance", 0x1p40, 80.0, 0x1p-21, 0x1p-20, false},
    {"cells_wider_than_the_tolerance_shuffled", -0x1p40, 80.0, 0x1p-21, 0x1p-20, true},
};

INSTANTIATE_TEST_SUITE_P(Grids, TolerantLattices, testing::ValuesIn(kLattices),
                         [](const testing::TestParamInfo<Lattice>& info) { return std::string(info.param.name); });

}  // namespace
