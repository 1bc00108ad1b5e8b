// The expansion against ezdxf's own block and polyline expansion, on
// drawings ezdxf wrote (tests/fixtures/job/expand/make_fixtures.py): every
// loose figure is one of ezdxf's, every block mark takes one of ezdxf's
// circles and the two arms through its centre, and nothing of ezdxf's is
// left over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dxf/full/FullReader.h"
#include "job/DrawingExpand.h"

namespace {

// The layout of v depends on kind: a LINE has its two ends, a CIRCLE its centre and radius, an ARC
// the nine numbers of ArcFigure, a MARK its point. SKIP appears only among the expected figures,
// where it is counted.
struct Figure {
    std::string kind;  // LINE, CIRCLE, ARC, SKIP, MARK
    std::vector<double> v;
};

std::string Text(const Figure& f)
{
    // Twelve decimals are finer than the 1e-9 that Near allows, so a difference that fails the
    // match can be seen in the text.
    std::string s = f.kind;
    char n[32];
    for (double x : f.v) {
        std::snprintf(n, sizeof n, " %.12f", x);
        s += n;
    }
    return s;
}

// Declared ahead because Same calls it before its definition.
bool Near(const std::vector<double>& a, const std::vector<double>& b);

// The same figure: an arc's ends may come in either order (ezdxf keeps a
// mirrored arc running clockwise).
bool Same(const Figure& x, const Figure& g)
{
    if (x.kind != g.kind)
        return false;
    if (Near(x.v, g.v))
        return true;
    if (x.kind != "ARC" || x.v.size() != 9)
        return false;
    // Only the ends change places, at 3, 4 and 5, 6; the middle at 7, 8 stays. It tells an arc
    // from the rest of its circle, which has the same centre, radius and ends: from 10 to 80
    // degrees the middle is at 45, the other way round at 225.
    std::vector<double> swapped = x.v;
    std::swap(swapped[3], swapped[5]);
    std::swap(swapped[4], swapped[6]);
    return Near(swapped, g.v);
}

bool Near(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Written as a negated <= so that a NaN on either side counts as a mismatch; a plain >
        // would let it through.
        if (!(std::fabs(a[i] - b[i]) <= 1e-9))
            return false;
    }
    return true;
}

// An arc as its centre, radius, ends and middle, as make_fixtures.py
// writes ezdxf's.
Figure ArcFigure(const ArcEntity& a)
{
    double s = a.start_angle;
    double e = a.end_angle;
    // An arc through zero needs its end a turn later before the middle is taken: 350 to 10 becomes
    // 350 to 370 with its middle at 360, not at 180 on the far side.
    if (e < s)
        e += 360;
    const auto at = [&](double deg) {
        const double r = deg * (3.14159265358979323846 / 180);
        return std::vector<double>{a.centre.x + a.radius * std::cos(r), a.centre.y + a.radius * std::sin(r)};
    };
    const std::vector<double> p = at(s);
    const std::vector<double> q = at(e);
    const std::vector<double> m = at((s + e) / 2);
    return {"ARC", {a.centre.x, a.centre.y, a.radius, p[0], p[1], q[0], q[1], m[0], m[1]}};
}

// Each line of figures.txt holds a drawing's file name, a kind and then numbers; lines for other
// drawings are passed over. A file that can't be opened gives an empty list, which the test
// refuses.
std::vector<Figure> Expected(const std::string& file)
{
    std::ifstream in(std::string(QVO1_JOB_FIXTURES) + "/expand/figures.txt");
    std::vector<Figure> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        Figure f;
        words >> name >> f.kind;
        if (name != file)
            continue;
        for (double x; words >> x;)
            f.v.push_back(x);
        out.push_back(f);
    }
    return out;
}

class ExpandEzdxf : public ::testing::TestWithParam<const char*> {};

TEST_P(ExpandEzdxf, MatchesEzdxfsOwnExpansion)
{
    const std::string file = GetParam();
    // Opened in binary mode because one of the fixtures is a binary DXF, whose bytes must not go
    // through line-end translation.
    std::FILE* in = std::fopen((std::string(QVO1_JOB_FIXTURES) + "/expand/" + file).c_str(), "rb");
    ASSERT_NE(in, nullptr);
    dxf_full::DxfDrawing d;
    ASSERT_TRUE(dxf_full::ReadFullDxf(in, d));
    std::fclose(in);
    ASSERT_TRUE(d.complete);
    ExpandResult r;
    ExpandDrawing(d, ExpandOptions(), r);
    EXPECT_TRUE(r.complete);

    std::vector<Figure> got;
    for (const Entity* e = r.loose.head; e != nullptr; e = e->next) {
        if (const auto* l = dynamic_cast<const LineEntity*>(e))
            got.push_back({"LINE", {l->start.x, l->start.y, l->end.x, l->end.y}});
        else if (const auto* a = dynamic_cast<const ArcEntity*>(e))
            got.push_back(ArcFigure(*a));
        else if (const auto* c = dynamic_cast<const CircleEntity*>(e))
            got.push_back({"CIRCLE", {c->centre.x, c->centre.y, c->radius}});
    }
    // The expected figures not yet accounted for. A match removes its entry, so a figure drawn
    // twice must also be expected twice.
    std::vector<Figure> left = Expected(file);
    ASSERT_FALSE(left.empty());
    std::vector<std::string> problems;
    // Removes the first remaining figure that accepts says yes to and tells whether there was one.
    const auto take = [&](auto&& accepts) {
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (accepts(left[i])) {
                left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    };
    // The loose figures go first because their match is exact. An arm is known only by its
    // midpoint, so a mark handled earlier could use up a loose line centred on the same point.
    for (const Figure& g : got) {
        if (!take([&](const Figure& x) { return Same(x, g); }))
            problems.push_back("not ezdxf's: " + Text(g));
    }
    for (const Point& m : r.blockMarks) {
        const std::vector<double> at{m.x, m.y};
        // The kind is tested before v is read, since a SKIP may have no numbers. The radius is not
        // compared.
        const bool circle = take([&](const Figure& x) { return x.kind == "CIRCLE" && Near({x.v[0], x.v[1]}, at); });
        const auto arm = [&](const Figure& x) {
            return x.kind == "LINE" && Near({(x.v[0] + x.v[2]) / 2, (x.v[1] + x.v[3]) / 2}, at);
        };
        // The first take erases its line, so the second must find another one. A line from (1, 2)
        // to (3, 2) is an arm of a mark at (2, 2), whatever its length or direction.
        const bool arms = take(arm) && take(arm);
        if (!circle || !arms)
            problems.push_back("mark without its figures: " + Text({"MARK", at}));
    }
    // What remains is either a SKIP, to be matched by the expander's own count, or a figure that
    // the expansion failed to produce.
    std::int64_t skips = 0;
    for (const Figure& x : left) {
        if (x.kind == "SKIP")
            ++skips;
        else
            problems.push_back("missing: " + Text(x));
    }
    EXPECT_EQ(r.skipped, skips);
    EXPECT_GE(r.blockMarks.size(), 18u);  // every MARK and OFFMARK insert and cell
    if (!problems.empty()) {
        // The full list goes to a file named after the drawing, so that the four runs don't
        // overwrite each other; the failure message shows just the first entry.
        const std::string out = std::string(QVO1_TEST_OUTPUT) + "/" + file + ".problems.txt";
        std::ofstream(out) << [&] {
            std::string s;
            for (const std::string& p : problems)
                s += p + "\n";
            return s;
        }();
        ADD_FAILURE() << problems.size() << " differences, the first: " << problems.front() << " (all in " << out
                      << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Drawings, ExpandEzdxf,
                         ::testing::Values("blocks_R12.dxf", "blocks_R2000.dxf", "blocks_R2018.dxf",
                                           "blocks_R2018_binary.dxf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // GoogleTest does not accept a dot in a parameter name, so
                             // "blocks_R12.dxf" becomes "blocks_R12_dxf".
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '.')
                                     c = '_';
                             return name;
                         });

}  // namespace
