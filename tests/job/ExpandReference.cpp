/*
 * Turns a drawing into loose figures and block marks by walking model space and recursing through
 * its inserts. Run sends plain entities to Primitive and inserts to Insert, which calls Block for
 * each array cell; Block either takes over what Search gives or walks its entities and recurses.
 * Primitive hands figures to Put, which applies the frame. Dfs has to visit a block before it is
 * expanded, because Skip and Height rely on the cycle flags it sets.
 */
#include "tests/job/ExpandReference.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "geometry/BulgeArc.h"
#include "geometry/Transform2D.h"
#include "job/CrosshairScan.h"
#include "job/GenericList.h"
#include "job/LayerPattern.h"
#include "job/Qvo1Doc.h"
#include "job/TolerantScan.h"

namespace {

using dxf_full::RawEntity;
using dxf_full::RawKind;

constexpr int kModel = -1;

// a is a line's start, a centre or a text's place; b matters only for lines. block and index name
// the source entity, so that Put can count it when it drops the figure.
struct Fig {
    int kind;  // 0 line, 1 arc, 2 circle, 3 text
    int block;
    int index;
    Point a, b;
    double r = 0, s = 0, e = 0;
};

struct Out {
    std::vector<Fig> figs;
    std::vector<Point> marks;
};

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

class Plain {
public:
    Plain(const dxf_full::DxfDrawing& d, const ExpandOptions& o) : d_(d), o_(o)
    {
        cyclic_.resize(d.blocks.size());
        for (std::size_t b = 0; b < d.blocks.size(); ++b)
            cyclic_[b].assign(d.blocks[b].entities.size(), 0);
        state_.assign(d.blocks.size(), 0);
        limit_ = std::clamp(o.depthLimit, 1, 1000);
    }

    std::string Name(std::uint32_t i) const { return i < d_.names.size() ? d_.names[i] : std::string(); }
    bool Passes(std::uint32_t layer) const
    {
        if (o_.layerPatterns.empty())
            return true;
        for (const std::string& p : o_.layerPatterns)
            if (LayerMatches(p, Name(layer)))
                return true;
        return false;
    }
    // Gives the first block whose name matches without regard to case, or -1. A paper space block
    // ends the search as well, so a later block of the same name is not tried.
    int Target(const RawEntity& e) const
    {
        if (e.name >= d_.names.size())
            return -1;
        for (std::size_t b = 0; b < d_.blocks.size(); ++b) {
            if (Lower(Name(d_.blocks[b].name)) == Lower(Name(e.name)))
                return d_.blocks[b].paperSpace ? -1 : static_cast<int>(b);
        }
        return -1;
    }
    static int Ocs(const RawEntity& e)  // 0 plain, 1 mirrored, 2 other
    {
        // NaN differs from 0.0, so the comparison of extrusionZ with itself is what sends it to 2.
        // A direction of (0, 0, -1) gives 1.
        if (e.extrusionX == 0.0 && e.extrusionY == 0.0 && e.extrusionZ != 0.0 && e.extrusionZ == e.extrusionZ)
            return e.extrusionZ > 0 ? 0 : 1;
        return 2;
    }
    static bool UsesOcs(RawKind k) { return k != RawKind::Line && k != RawKind::Text && k != RawKind::Other; }

    bool Skip(int block, int i, const RawEntity& e) const
    {
        if (e.kind == RawKind::Other || (UsesOcs(e.kind) && Ocs(e) == 2))
            return true;
        if (e.kind == RawKind::Polyline && (e.polylineFlags & (8 | 16 | 64)))
            return true;
        // The sum is taken in 64 bits: 4294967295 + 2 would wrap to 1 in 32 bits and pass, and
        // Primitive would read past the vertices.
        if ((e.kind == RawKind::LwPolyline || e.kind == RawKind::Polyline) &&
            std::uint64_t{e.firstVertex} + e.vertexCount > d_.vertices.size())
            return true;
        if (e.kind == RawKind::Insert && (Target(e) < 0 || (block >= 0 && cyclic_[block][i])))
            return true;
        return false;
    }

    // state_ is 0 for an unvisited block, 1 while it is on the current path and 2 when done. An
    // insert of a block in state 1 closes a cycle: with A inserting B and B inserting A, a walk
    // from A flags only the insert in B.
    void Dfs(int b)
    {
        state_[b] = 1;
        const auto& es = d_.blocks[b].entities;
        for (std::size_t i = 0; i < es.size(); ++i) {
            if (es[i].kind != RawKind::Insert)
                continue;
            const int t = Target(es[i]);
            if (t < 0)
                continue;
            if (state_[t] == 1)
                cyclic_[b][i] = 1;
            else if (state_[t] == 0)
                Dfs(t);
        }
        // Counting waits until the loop above has set this block's cycle flags, because Skip reads
        // them.
        for (std::size_t i = 0; i < es.size(); ++i)
            if (Skip(b, static_cast<int>(i), es[i]))
                Counted(b, static_cast<int>(i));
        state_[b] = 2;
    }

    // Counts the nested levels from b down: 1 without live inserts, 3 for a block that inserts a
    // block that inserts another. The recursion ends only because Skip leaves out the flagged
    // inserts.
    int Height(int b) const
    {
        int h = 1;
        const auto& es = d_.blocks[b].entities;
        for (std::size_t i = 0; i < es.size(); ++i)
            if (es[i].kind == RawKind::Insert && !Skip(b, static_cast<int>(i), es[i]))
                h = std::max(h, Height(Target(es[i])) + 1);
        return h;
    }

    void Counted(int block, int index) { skipped_.insert({block, index}); }

    void Put(Fig f, const Transform2D& t, Out& out)
    {
        if (f.kind == 0) {
            f.a = t.Apply(f.a);
            f.b = t.Apply(f.b);
        } else if (f.kind == 3) {
            f.a = t.Apply(f.a);
        } else {
            if (!t.similar) {
                Counted(f.block, f.index);
                return;
            }
            f.a = t.Apply(f.a);
            f.r = f.r * t.scale;
            // A mirror reverses the direction of travel, so the ends swap: with angle 0, an arc
            // from 30 to 90 becomes -90 to -30 before wrapping. A frame that neither turns nor
            // mirrors leaves the angles exactly as read.
            if (f.kind == 1 && (t.angle != 0.0 || t.mirrored)) {
                const double s = f.s, e = f.e;
                f.s = WrapDegrees(t.mirrored ? t.angle - e : s + t.angle);
                f.e = WrapDegrees(t.mirrored ? t.angle - s : e + t.angle);
            }
        }
        out.figs.push_back(f);
    }

    void Primitive(const RawEntity& e, int block, int index, const Transform2D& t0, Out& out)
    {
        const Transform2D t = UsesOcs(e.kind) && Ocs(e) == 1 ? Compose(t0, Transform2D::MirrorX()) : t0;
        Fig f{3, block, index, e.a, e.b};
        switch (e.kind) {
        case RawKind::Line:
            f.kind = 0;
            return Put(f, t, out);
        case RawKind::Text:
            return Put(f, t, out);
        case RawKind::Circle:
        case RawKind::Arc:
            f.kind = e.kind == RawKind::Arc ? 1 : 2;
            f.r = e.radius;
            f.s = e.startAngle;
            f.e = e.endAngle;
            return Put(f, t, out);
        default:
            break;
        }
        const std::uint32_t n = e.vertexCount;
        if (n < 2)
            return;
        // Bit 1 closes the polyline: 4 vertices then give 4 segments, the last from vertex 3 to (3
        // + 1) % 4 = 0.
        const std::uint32_t segs = n - 1 + ((e.polylineFlags & 1) ? 1 : 0);
        for (std::uint32_t k = 0; k < segs; ++k) {
            const auto& v = d_.vertices[e.firstVertex + k];
            const auto& w = d_.vertices[e.firstVertex + (k + 1) % n];
            Fig s{0, block, index, Point(v.x, v.y), Point(w.x, w.y)};
            // Infinity and NaN fail the subtraction test, so such a bulge is drawn as a straight
            // line, like a bulge of 0.
            if (v.bulge != 0.0 && v.bulge - v.bulge == 0.0) {
                if (s.a == s.b)
                    continue;
                // The arc is worked out before t applies, so in a frame that is not similar Put
                // drops this segment while the straight ones of the same polyline stay.
                const BulgeArcGeometry g = BulgeArc(s.a, s.b, v.bulge);
                s = Fig{1, block, index, g.centre, Point(), g.radius, g.startAngle, g.endAngle};
            }
            Put(s, t, out);
        }
    }

    bool PassesIn(int inh, std::uint32_t layer) const { return Name(layer) == "0" ? inh != 0 : Passes(layer); }

    // What one insert of block b gives in the frame t, with `levels` levels left.
    void Block(int b, const Transform2D& t, int inh, int levels, Out& out, bool own = true)
    {
        // The block is searched as a whole only when its full height fits in the levels left, so
        // not with 2 levels left and a height of 3. Search calls back with own false, which keeps
        // it from searching the same block forever.
        if (own && levels >= Height(b) && Height(b) <= limit_) {
            Out flats;
            if (Search(b, inh, flats)) {
                for (const Fig& f : flats.figs)
                    Put(f, t, out);
                for (const Point& m : flats.marks)
                    out.marks.push_back(t.Apply(m));
                return;
            }
        }
        const auto& es = d_.blocks[b].entities;
        for (std::size_t i = 0; i < es.size(); ++i) {
            const RawEntity& e = es[i];
            if (Skip(b, static_cast<int>(i), e))
                continue;
            if (e.kind != RawKind::Insert) {
                if (PassesIn(inh, e.layer))
                    Primitive(e, b, static_cast<int>(i), t, out);
                continue;
            }
            if (levels - 1 <= 0) {
                cut_ = true;
                continue;
            }
            // An insert on a rejected layer is still entered, since its block may hold entities on
            // layers that pass; only those on layer 0 take the 0 handed down.
            Insert(e, t, Name(e.layer) == "0" ? inh : (Passes(e.layer) ? 1 : 0), levels - 1, out);
        }
    }

    void Insert(const RawEntity& e, const Transform2D& t, int childInh, int levels, Out& out)
    {
        const int b = Target(e);
        const Transform2D outer = Ocs(e) == 1 ? Compose(t, Transform2D::MirrorX()) : t;
        const Point base = d_.blocks[b].base;
        const Transform2D turn = Transform2D::Rotate(e.rotation);
        // The base moves to the origin first, then come scale and rotation. With base (1, 0),
        // scale 2 and 90 degrees, (3, 0) goes to (2, 0), (4, 0) and (0, 4).
        const Transform2D inner = Compose(
            turn, Compose(Transform2D::Scale(e.scaleX, e.scaleY), Transform2D::Translate(Point(-base.x, -base.y))));
        for (int row = 0; row < std::max(1, e.rows); ++row)
            for (int col = 0; col < std::max(1, e.columns); ++col) {
                // The cell offset is turned but not scaled: a spacing of 5 stays 5 in a block
                // scaled by 2.
                const Point off = turn.Apply(Point(col * e.columnSpacing, row * e.rowSpacing));
                Block(b, Compose(outer, Compose(Transform2D::Translate(e.a + off), inner)), childInh, levels, out);
            }
    }

    // The block in its own frame handed to the scan; true (with what is left
    // and the marks) when it holds crosshairs.
    bool Search(int b, int inh, Out& flats)
    {
        Out all;
        Block(b, Transform2D(), inh, limit_, all, false);
        EntityList list;
        std::vector<std::pair<const Entity*, std::size_t>> made;
        for (std::size_t k = 0; k < all.figs.size(); ++k) {
            const Fig& f = all.figs[k];
            Entity* e = nullptr;
            // Only lines and circles go to the finder; arcs and texts have no entry in made and so
            // pass on to flats untouched.
            if (f.kind == 0) {
                e = new LineEntity(f.a, f.b);
            } else if (f.kind == 2) {
                auto* c = new CircleEntity;
                c->centre = f.a;
                e = c;
            }
            if (e != nullptr) {
                list.Append(e);
                made.push_back({e, k});
            }
        }
        GenericList* points = ListCreate(sizeof(Point), nullptr);
        CQvo1Doc doc;
        if (o_.tolerance > 0)
            FindCrosshairsTolerantScan(list, points, doc, o_.tolerance);
        else
            FindCrosshairs(list, points, doc);
        std::vector<Point> found;
        while (void* p = ListFirst(points)) {
            found.push_back(*static_cast<Point*>(p));
            ListRemove(points, p);
        }
        ListDestroy(points);
        // Marks of inner blocks in all are not lost here, because Block then walks the entities
        // itself and finds them again.
        if (found.empty())
            return false;
        std::set<std::size_t> gone;
        // A figure the finder used is no longer in the list. Only addresses are compared, because
        // e may not point to a live entity.
        for (const auto& [e, k] : made) {
            bool alive = false;
            for (const Entity* x = list.head; x != nullptr && !alive; x = x->next)
                alive = x == e;
            if (!alive)
                gone.insert(k);
        }
        for (std::size_t k = 0; k < all.figs.size(); ++k)
            if (!gone.count(k))
                flats.figs.push_back(all.figs[k]);
        flats.marks = found;
        flats.marks.insert(flats.marks.end(), all.marks.begin(), all.marks.end());
        return true;
    }

    bool Run(ExpandResult& r)
    {
        r.blockDefinitions = static_cast<std::int64_t>(d_.blocks.size());
        const Transform2D top = Transform2D::Scale(o_.scale, o_.scale);
        Out out;
        for (std::size_t i = 0; i < d_.modelSpace.size(); ++i) {
            const RawEntity& e = d_.modelSpace[i];
            if (e.paperSpace)
                continue;
            if (Skip(kModel, static_cast<int>(i), e)) {
                Counted(kModel, static_cast<int>(i));
                continue;
            }
            if (e.kind == RawKind::Insert) {
                // Earlier walks have left every block at 0 or 2, so each block is walked once at
                // most.
                if (state_[Target(e)] == 0)
                    Dfs(Target(e));
                Insert(e, top, Passes(e.layer) ? 1 : 0, limit_, out);
            } else if (Passes(e.layer)) {
                Primitive(e, kModel, static_cast<int>(i), top, out);
            }
        }
        for (const Fig& f : out.figs) {
            Entity* e;
            if (f.kind == 0) {
                e = new LineEntity(f.a, f.b);
            } else if (f.kind == 1) {
                auto* a = new ArcEntity;
                a->centre = f.a;
                a->radius = f.r;
                a->start_angle = f.s;
                a->end_angle = f.e;
                e = a;
            } else if (f.kind == 2) {
                auto* c = new CircleEntity;
                c->centre = f.a;
                c->radius = f.r;
                e = c;
            } else {
                e = new Entity;
            }
            r.loose.Append(e);
        }
        r.blockMarks = out.marks;
        r.skipped = static_cast<std::int64_t>(skipped_.size());
        return !cut_;
    }

private:
    const dxf_full::DxfDrawing& d_;
    const ExpandOptions& o_;
    std::vector<std::vector<char>> cyclic_;
    std::vector<int> state_;
    std::set<std::pair<int, int>> skipped_;
    int limit_;
    bool cut_ = false;
};

}  // namespace

bool ExpandPlainly(const dxf_full::DxfDrawing& d, const ExpandOptions& o, ExpandResult& r)
{
    return Plain(d, o).Run(r);
}
