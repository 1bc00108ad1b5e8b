// ExpandDrawing against its plain form (ExpandReference.cpp) on generated
// block graphs: cycles, shared blocks, MINSERTs, depth cuts, layer filters,
// mirrored and unequal scales, mark blocks nested in each other. The
// figures and marks must agree bit for bit.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "dxf/ErrorLog.h"
#include "tests/job/ExpandReference.h"
#include "tests/job/ExpandSupport.h"

namespace {

// Gives one string per figure, loose figures first in list order and then the block marks, so
// comparing two vectors also checks order and count. The %a conversion writes a double in
// hexadecimal without rounding: finite values print alike only when they are the same, and 0 and
// -0 stay apart.
std::vector<std::string> Bits(const ExpandResult& r)
{
    std::vector<std::string> out;
    char t[200];
    for (const Entity* e = r.loose.head; e != nullptr; e = e->next) {
        if (const auto* l = dynamic_cast<const LineEntity*>(e))
            std::snprintf(t, sizeof t, "L %a %a %a %a", l->start.x, l->start.y, l->end.x, l->end.y);
        else if (const auto* a = dynamic_cast<const ArcEntity*>(e))
            std::snprintf(t, sizeof t, "A %a %a %a %a %a", a->centre.x, a->centre.y, a->radius, a->start_angle,
                          a->end_angle);
        else if (const auto* c = dynamic_cast<const CircleEntity*>(e))
            std::snprintf(t, sizeof t, "C %a %a %a", c->centre.x, c->centre.y, c->radius);
        else
            std::snprintf(t, sizeof t, "T");
        out.push_back(t);
    }
    for (const Point& m : r.blockMarks) {
        std::snprintf(t, sizeof t, "M %a %a", m.x, m.y);
        out.push_back(t);
    }
    return out;
}

// The drawing as text, one entity a line, for a failure message.
std::string Describe(const dxf_full::DxfDrawing& d)
{
    std::string out;
    char t[240];
    // The layer and name fields are indexes into d.names; name is looked up only for an insert,
    // and other kinds print a dash.
    auto one = [&](const RawEntity& e) {
        std::snprintf(t, sizeof t,
                      "  kind %d layer %s name %s a (%g,%g) b (%g,%g) rot %g scale %g,%g cells %dx%d z %g flags %d\n",
                      static_cast<int>(e.kind), d.names[e.layer].c_str(),
                      e.kind == RawKind::Insert ? d.names[e.name].c_str() : "-", e.a.x, e.a.y, e.b.x, e.b.y, e.rotation,
                      e.scaleX, e.scaleY, e.columns, e.rows, e.extrusionZ, e.polylineFlags);
        out += t;
    };
    for (const auto& b : d.blocks) {
        out += "block " + d.names[b.name] + "\n";
        for (const RawEntity& e : b.entities)
            one(e);
    }
    out += "model space\n";
    for (const RawEntity& e : d.modelSpace)
        one(e);
    return out;
}

// The drawing (b.d) and its options stay together, since both expanders must be given the same
// pair.
struct Generated {
    DrawingBuilder b;
    ExpandOptions options;
    std::string text;  // how it was made, for the failure message
};

void Generate(std::mt19937& rng, Generated& g)
{
    // Gives 0 to n - 1, so n must be above zero. Each call uses up one number, so an added or
    // removed pick changes the drawings of the later rounds too.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // A repeated entry works as a weight: layer 0 comes up half the time, turn 0 one time in
    // three, scale 1 two times in five.
    const char* layers[] = {"0", "0", "MARKS", "X"};
    const double turns[] = {0, 0, 90, 60, 180, 33};
    const double scales[] = {1, 1, -1, 2, 0.5};
    const int blocks = 1 + pick(6);
    // The blocks are named before any of them gets entities, so an insert may refer to a later
    // block, an earlier one or its own. That is where the cycles and shared blocks come from.
    for (int k = 0; k < blocks; ++k)
        g.b.Block("B" + std::to_string(k), Point(pick(3) * 0.5, 0));
    auto entity = [&](int where) {
        const std::string layer = layers[pick(4)];
        const double x = pick(9) - 4;
        const double y = pick(9) - 4 + (pick(4) == 0 ? 0.125 : 0.0);  // off the grid: the tolerance matters
        switch (pick(9)) {
        case 0:
        case 1:
            g.b.Crosshair(where, x, y, layer);  // two arms and a circle
            break;
        // A cross without a circle, and in the next case a circle without arms: each is only part
        // of what a crosshair puts down.
        case 2:
            g.b.Put(where, g.b.Line(x - 1, y, x + 1, y, layer));
            g.b.Put(where, g.b.Line(x, y - 1, x, y + 1, layer));
            break;
        case 3:
            g.b.Put(where, g.b.Circle(x, y, 0.5, layer));
            break;
        case 4:
            g.b.Put(where, g.b.Arc(x, y, 1, 10, 80, layer));
            break;
        case 5: {
            RawEntity p = g.b.Poly(pick(2) ? RawKind::LwPolyline : RawKind::Polyline,
                                   {{x, y, 0}, {x + 2, y, 1}, {x + 2, y + 2, -0.5}}, pick(2));
            p.layer = g.b.Name(layer);
            // In DXF an extrusion of z -1 turns the x axis round, so a point stored at x 2 lies at
            // -2 in the world.
            if (pick(4) == 0)
                p.extrusionZ = -1;
            g.b.Put(where, p);
            break;
        }
        default: {
            // One name in eight is written in lower case, "b0" for the block "B0", so both forms
            // must treat such a name alike.
            RawEntity e =
                g.b.Insert(pick(8) == 0 ? "b" + std::to_string(pick(blocks)) : "B" + std::to_string(pick(blocks)), x, y,
                           turns[pick(6)], scales[pick(5)], 1, layer);
            // Three times in four y takes the x scale; otherwise it is drawn again, which can give
            // unequal pairs such as 2 and 0.5.
            e.scaleY = pick(4) == 0 ? scales[pick(5)] : e.scaleX;
            if (pick(3) == 0) {
                e.columns = 1 + pick(3);
                e.rows = 1 + pick(2);
                e.columnSpacing = 4;
                e.rowSpacing = 6;
            }
            if (pick(6) == 0)
                e.extrusionZ = -1;
            g.b.Put(where, e);
        }
        }
    };
    // A block gets 0 to 4 entities, so empty blocks occur; model space below gets at least one.
    for (int k = 0; k < blocks; ++k)
        for (int n = pick(5); n > 0; --n)
            entity(k);
    for (int n = 1 + pick(4); n > 0; --n)
        entity(DrawingBuilder::kModel);
    if (pick(3) == 0)
        g.options.layerPatterns = {pick(2) ? "marks" : "[mx]*"};
    if (pick(3) == 0)
        g.options.depthLimit = 1 + pick(3);
    if (pick(4) == 0)
        g.options.tolerance = 0.3;  // marks searched by the tolerant rule
    // Copies multiply with nesting: 3 by 2 cells at three levels already make 6 * 6 * 6 = 216.
    g.options.entityLimit = 1'000'000;
}

TEST(ExpandDifferential, MatchesThePlainFormBitForBit)
{
    SetErrorLogPath("/dev/null");
    // The seed is fixed and the generator runs on from round to round, so a failing round is
    // reached again only by generating the ones before it.
    std::mt19937 rng(20261222);
    int compared = 0;
    int withMarks = 0;
    int withCuts = 0;
    int tolerantMarks = 0;
    for (int round = 0; round < 3000; ++round) {
        Generated g;
        Generate(rng, g);
        ExpandResult fast;
        ExpandDrawing(g.b.d, g.options, fast);
        // A result that is not complete is not compared. The floor on compared at the end allows
        // at most 499 such rounds out of 3000.
        if (!fast.complete)
            continue;
        ExpandResult plain;
        const bool whole = ExpandPlainly(g.b.d, g.options, plain);
        ++compared;
        withMarks += !fast.blockMarks.empty();
        withCuts += !whole;
        tolerantMarks += g.options.tolerance > 0 && !fast.blockMarks.empty();
        ASSERT_EQ(Bits(fast), Bits(plain)) << "round " << round << "\n" << Describe(g.b.d);
        // The figures must agree even after a depth cut, but the skipped counts are held equal
        // only when the plain form reports no cut.
        if (whole) {
            ASSERT_EQ(fast.skipped, plain.skipped) << "round " << round << " depth limit " << g.options.depthLimit
                                                   << " patterns " << g.options.layerPatterns.size() << "\n"
                                                   << Describe(g.b.d);
        }
    }
    std::printf("compared %d drawings, %d with block marks (%d by the tolerant rule), %d with depth cuts\n", compared,
                withMarks, tolerantMarks, withCuts);
    // The generator must reach the cases it is for.
    EXPECT_GT(compared, 2500);
    // Without these floors, a change to Generate that stopped making marks or cuts would leave the
    // test passing on trivial drawings.
    EXPECT_GT(withMarks, 500);
    EXPECT_GT(withCuts, 50);
    EXPECT_GT(tolerantMarks, 100);
    SetErrorLogPath("");
}

}  // namespace
