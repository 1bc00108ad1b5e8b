// Expansion of the full reader's drawing into the finder's figures.
//
// Bounded work
// ------------
// Nothing is emitted before it is counted. For every block (and each of the
// two ways its layer-"0" entities can stand towards the layer filter) the
// number of figures one insert of it emits is worked out once, children
// first, with saturating arithmetic; an insert counts its columns times rows
// times that. A model-space entity whose count would take the total past the
// entity limit stops the expansion before any of it is emitted, so a
// MINSERT of 100000 x 100000 costs one multiplication. Each block also keeps
// the list of its entities that emit anything at all ("plan"): an insert
// whose block emits nothing is never walked, whatever its columns and rows,
// so the work of an expansion is proportional to what it emits.
//
// The block graph is walked depth first with a stack of our own (a chain of
// a hundred thousand blocks must not exhaust the call stack). An insert of
// a block that is still open on that stack closes a cycle: it is marked,
// reported once per block and never followed, so what remains is acyclic.
// Nesting: a model-space insert is at depth 1. A block of height h (1 plus
// the tallest of its inserted blocks) inserted at depth k lies wholly within
// the depth limit L when k + h - 1 <= L, which is the usual case and lets
// the counts above stand; otherwise the counts and plans are redone for the
// levels that remain (memoised per level) and the inserts past L are cut.
//
// Mark blocks
// -----------
// A block of height <= L whose expansion is small is expanded once in its own
// coordinates (its nested mark blocks giving their marks as below) and handed
// to the finder. When crosshairs are found there, the block keeps what the
// finder left and the crosshair centres; every insert then emits those, the
// centres transformed like any point. Marks are a block's own crosshairs in
// the order found, then those of its nested mark blocks in insert order.
// Layer "0" entities take the insert's layer; whether that layer passes the
// filter is decided per insert, so each block is searched at most twice
// (once for each answer).
#include "job/DrawingExpand.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dxf/ErrorLog.h"
#include "geometry/BulgeArc.h"
#include "geometry/Transform2D.h"
#include "job/CrosshairIndex.h"
#include "job/GenericList.h"
#include "job/LayerNameText.h"
#include "job/LayerPattern.h"
#include "job/Qvo1Doc.h"
#include "job/TolerantFinder.h"

namespace {

using dxf_full::BlockDefinition;
using dxf_full::DxfDrawing;
using dxf_full::RawEntity;
using dxf_full::RawKind;

using Count = std::uint64_t;
constexpr Count kMany = std::numeric_limits<Count>::max();

Count SatAdd(Count a, Count b)
{
    Count s;
    return __builtin_add_overflow(a, b, &s) ? kMany : s;
}

Count SatMul(Count a, Count b)
{
    Count p;
    return __builtin_mul_overflow(a, b, &p) ? kMany : p;
}

// A block searched for marks is expanded in full first and handed to the
// finder, whose cost on adversarial figures grows up to quadratically (a
// million figures of one fuzz input took 48 s, 15000 collinear lines 0.2 s).
// A mark block is a handful of figures. So a block is searched only up to
// 8192 figures, and the searches of one drawing stop (with a warning) past
// 2^22 figures or 2^29 figures squared in all: a hundred thousand mark
// blocks are all searched, while a drawing of large adversarial blocks
// spends well under a second. Larger blocks are still expanded whole, their
// nested mark blocks giving their marks.
constexpr Count kMarkSearchLimit = Count{1} << 13;
constexpr Count kMarkSearchBudget = Count{1} << 22;
constexpr Count kMarkSearchSquares = Count{1} << 29;

constexpr std::uint32_t kModel = std::numeric_limits<std::uint32_t>::max();

enum class ItemKind : std::uint8_t { Line, Arc, Circle, Text };

// One figure on its way out, with the entity of the file it came from (so a
// figure left out can be counted once per entity).
struct Item {
    ItemKind kind = ItemKind::Text;
    std::uint32_t block = kModel;
    std::uint32_t index = 0;
    Point a;  // line start; arc, circle centre; text position
    Point b;  // line end
    double radius = 0.0;
    double start = 0.0;
    double end = 0.0;
};

// What a mark block emits per insert, in block coordinates, and the figures
// its expansion left out (counted when an insert uses it: a search of a
// layer answer no insert has must not count them).
struct Flats {
    std::vector<Item> items;
    std::vector<Point> marks;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> skips;
};

class Sink {
public:
    virtual ~Sink() = default;
    virtual bool Put(const Item& item) = 0;  // false: out of memory
    virtual void Mark(const Point& p) = 0;
    // A figure left out; false when the sink does not keep it (it is then
    // counted at once).
    virtual bool Skip(std::uint32_t, std::uint32_t) { return false; }
    // True the first time a mark block's flats reach this sink: their
    // left-out figures are taken once, not at every insert.
    bool FirstUse(std::uint32_t block, int inh) { return used_.insert(std::uint64_t{block} * 2 + inh).second; }

private:
    std::unordered_set<std::uint64_t> used_;
};

class ResultSink final : public Sink {
public:
    explicit ResultSink(ExpandResult& r) : result_(r) {}

    // Figures are made in the list's arena (one allocation per chunk, not
    // per figure); a chunk that cannot be had stops the expansion as a
    // failed allocation of one figure did.
    bool Put(const Item& it) override
    {
        EntityArena& arena = result_.loose.arena;
        FigureScale& scale = result_.scale;
        Entity* e = nullptr;
        try {
            switch (it.kind) {
            case ItemKind::Line:
                e = arena.Make<LineEntity>(it.a, it.b);
                scale.Take(it.a);
                scale.Take(it.b);
                break;
            case ItemKind::Arc: {
                auto* arc = arena.Make<ArcEntity>();
                arc->centre = it.a;
                arc->radius = it.radius;
                arc->start_angle = it.start;
                arc->end_angle = it.end;
                e = arc;
                scale.Take(it.a);
                break;
            }
            case ItemKind::Circle: {
                auto* circle = arena.Make<CircleEntity>();
                circle->centre = it.a;
                circle->radius = it.radius;
                e = circle;
                scale.Take(it.a);
                scale.TakeRadius(it.radius);
                break;
            }
            case ItemKind::Text:
                e = arena.Make<Entity>();
                break;
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        result_.loose.Append(e);
        return true;
    }

    void Mark(const Point& p) override { result_.blockMarks.push_back(p); }

private:
    ExpandResult& result_;
};

class FlatSink final : public Sink {
public:
    bool Put(const Item& it) override
    {
        flats.items.push_back(it);
        return true;
    }
    void Mark(const Point& p) override { flats.marks.push_back(p); }
    bool Skip(std::uint32_t block, std::uint32_t index) override
    {
        flats.skips.emplace_back(block, index);
        return true;
    }

    Flats flats;
};

enum class Ocs { Plain, MirrorX, Other };

// The object coordinate system of an extrusion in the z direction: (0, 0, 1)
// is the plane itself, (0, 0, -1) the plane seen from below (x mirrored, as
// CAD programs write mirrored arcs). Anything else is not in the plane.
Ocs OcsOf(const RawEntity& e)
{
    if (e.extrusionX == 0.0 && e.extrusionY == 0.0) {
        if (e.extrusionZ > 0.0)
            return Ocs::Plain;
        if (e.extrusionZ < 0.0)
            return Ocs::MirrorX;
    }
    return Ocs::Other;
}

bool UsesOcs(RawKind k)
{
    return k == RawKind::Arc || k == RawKind::Circle || k == RawKind::LwPolyline || k == RawKind::Polyline ||
           k == RawKind::Insert;
}

struct BlockState {
    std::uint8_t walk = 0;  // 0 not seen, 1 open on the walk, 2 finished
    bool cycleReported = false;
    int height = 1;
    std::vector<std::uint8_t> cyclic;       // per entity: an insert that closes a cycle
    std::vector<std::uint8_t> skipCounted;  // per entity: already counted in skipped
    Count size[2] = {0, 0};                 // figures + marks one insert emits (upper bound)
    Count lines[2] = {0, 0};                // of those, lines and circles (upper bounds): a
    Count circles[2] = {0, 0};              // search needs two lines and a circle
    std::vector<std::uint32_t> plan[2];     // entities that emit anything
    std::shared_ptr<const Flats> flats[2];  // set for blocks that give marks of their own
};

class Expander {
public:
    // giveBack: d's model space, given back as it is walked (or null).
    Expander(const DxfDrawing& d, const ExpandOptions& o, ExpandResult& r, dxf_full::RawEntities* giveBack = nullptr)
        : d_(d), o_(o), r_(r), giveBack_(giveBack), blocks_(d.blocks.size()), modelSkip_(d.modelSpace.size(), 0)
    {
        limit_ = o.entityLimit < 0 ? 0 : static_cast<Count>(o.entityLimit);
        // The loose list counts in an int.
        limit_ = std::min<Count>(limit_, static_cast<Count>(std::numeric_limits<int>::max()));
        // The expansion recurses once per level: keep the stack small whatever
        // the caller asks for (a drawing nested 1000 deep is not a drawing).
        depthLimit_ = std::clamp(o.depthLimit, 1, 1000);
        filter_ = !o.layerPatterns.empty();
        top_ = Transform2D::Scale(o.scale, o.scale);
    }

    void Run();

private:
    const std::string& Name(std::uint32_t i) const
    {
        static const std::string empty;
        return i < d_.names.size() ? d_.names[i] : empty;
    }
    bool IsLayerZero(std::uint32_t layer) const { return Name(layer) == "0"; }
    bool LayerPasses(std::uint32_t layer);
    // Whether an entity of a block passes, its layer "0" standing for the
    // insert's layer, whose answer is inh.
    bool PassesInBlock(int inh, std::uint32_t layer) { return IsLayerZero(layer) ? inh != 0 : LayerPasses(layer); }
    int ChildInh(int inh, std::uint32_t layer, bool inBlock)
    {
        return (inBlock && IsLayerZero(layer)) ? inh : (LayerPasses(layer) ? 1 : 0);
    }
    int Target(const RawEntity& e);
    bool StaticSkip(std::uint32_t block, std::uint32_t index, const RawEntity& e);
    Count PrimitiveCount(const RawEntity& e) const;
    Count Cells(const RawEntity& e) const
    {
        return static_cast<Count>(std::max(1, e.columns)) * static_cast<Count>(std::max(1, e.rows));
    }
    void CountSkipped(std::uint32_t block, std::uint32_t index);
    void Walk(std::uint32_t root);
    void Finish(std::uint32_t block);
    void MakePlan(std::uint32_t block, int inh);
    void SearchMarks(std::uint32_t block, int inh);
    Count CutSize(std::uint32_t block, int inh, int levels);
    void ReportDepthCut(std::uint32_t block, int levels);

    void EmitBody(std::uint32_t block, const Transform2D& t, int inh, int levels, Sink& sink, bool ownFlats);
    void EmitInsert(const RawEntity& e, const Transform2D& t, int childInh, int levels, Sink& sink);
    void EmitPrimitive(const RawEntity& e, std::uint32_t owner, std::uint32_t index, const Transform2D& t, Sink& sink);
    void EmitItem(Item it, const Transform2D& t, Sink& sink);
    void Stop(const std::string& message);

    const DxfDrawing& d_;
    const ExpandOptions& o_;
    ExpandResult& r_;
    dxf_full::RawEntities* giveBack_;
    std::vector<BlockState> blocks_;
    std::vector<std::uint8_t> modelSkip_;
    std::vector<std::int8_t> layerPasses_;    // per name: -1 not yet known
    std::optional<LayerNameText> layerText_;  // set with the first layer asked about
    std::vector<std::int32_t> target_;        // per name: block index, -1 none, -2 not yet known
    std::vector<std::uint8_t> missingReported_;
    std::unordered_map<std::string, std::uint32_t> byName_;
    // Per block, layer answer and levels left, for blocks taller than that:
    // the count and the plan of the entities that still emit.
    struct Cut {
        Count size = 0;
        std::vector<std::uint32_t> plan;
    };
    std::unordered_map<std::uint64_t, Cut> cuts_;
    const Cut& CutOf(std::uint32_t block, int inh, int levels);
    Transform2D top_;
    Count limit_ = 0;
    Count emitted_ = 0;
    Count searched_ = 0;
    Count searchedSquares_ = 0;
    int depthLimit_ = 64;
    bool filter_ = false;
    bool stopped_ = false;
    bool depthReported_ = false;
    bool budgetReported_ = false;
};

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& ch : out) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return out;
}

bool Expander::LayerPasses(std::uint32_t layer)
{
    if (!filter_)
        return true;
    if (layerPasses_.empty()) {
        layerPasses_.assign(d_.names.size() + 1, -1);
        layerText_.emplace(d_.acadVersion, d_.codePage);
    }
    const std::size_t slot = layer < d_.names.size() ? layer : d_.names.size();
    if (layerPasses_[slot] < 0) {
        // The patterns are typed as UTF-8: the name is matched as text.
        const std::string name = layerText_->Text(Name(layer));
        bool pass = false;
        for (const std::string& pattern : o_.layerPatterns)
            pass = pass || LayerMatches(pattern, name);
        layerPasses_[slot] = pass ? 1 : 0;
    }
    return layerPasses_[slot] != 0;
}

int Expander::Target(const RawEntity& e)
{
    if (target_.empty()) {
        target_.assign(d_.names.size(), -2);
        missingReported_.assign(d_.names.size(), 0);
        for (std::uint32_t b = 0; b < d_.blocks.size(); ++b)
            byName_.emplace(Lower(Name(d_.blocks[b].name)), b);  // the first definition stands
    }
    if (e.name >= d_.names.size())
        return -1;
    std::int32_t& t = target_[e.name];
    if (t == -2) {
        const auto found = byName_.find(Lower(Name(e.name)));
        t = found == byName_.end() ? -1 : static_cast<std::int32_t>(found->second);
        if (t < 0 && !missingReported_[e.name]) {
            missingReported_[e.name] = 1;
            LOG_PROBLEM(0, "Block \"%s\" is not defined; its inserts are left out", Name(e.name).c_str());
        }
    }
    // Paper-space layouts are not part of the model.
    if (t >= 0 && d_.blocks[static_cast<std::size_t>(t)].paperSpace)
        return -1;
    return t;
}

// Entities left out whatever insert they stand under.
bool Expander::StaticSkip(std::uint32_t block, std::uint32_t index, const RawEntity& e)
{
    if (e.kind == RawKind::Other)
        return true;
    if (UsesOcs(e.kind) && OcsOf(e) == Ocs::Other)
        return true;
    if (e.kind == RawKind::Polyline && (e.polylineFlags & (8 | 16 | 64)) != 0)
        return true;
    if ((e.kind == RawKind::LwPolyline || e.kind == RawKind::Polyline) &&
        static_cast<std::uint64_t>(e.firstVertex) + e.vertexCount > d_.vertices.size())
        return true;
    if (e.kind == RawKind::Insert) {
        if (Target(e) < 0)
            return true;
        if (block != kModel && blocks_[block].cyclic[index])
            return true;
    }
    return false;
}

Count Expander::PrimitiveCount(const RawEntity& e) const
{
    switch (e.kind) {
    case RawKind::Line:
    case RawKind::Arc:
    case RawKind::Circle:
    case RawKind::Text:
        return 1;
    case RawKind::LwPolyline:
    case RawKind::Polyline:
        if (e.vertexCount < 2)
            return 0;
        return e.vertexCount - 1 + ((e.polylineFlags & 1) ? 1 : 0);
    default:
        return 0;
    }
}

void Expander::CountSkipped(std::uint32_t block, std::uint32_t index)
{
    std::uint8_t& counted = block == kModel ? modelSkip_[index] : blocks_[block].skipCounted[index];
    if (!counted) {
        counted = 1;
        ++r_.skipped;
    }
}

void Expander::Walk(std::uint32_t root)
{
    struct Frame {
        std::uint32_t block;
        std::uint32_t next;
    };
    std::vector<Frame> stack;
    auto open = [&](std::uint32_t b) {
        BlockState& s = blocks_[b];
        s.walk = 1;
        s.cyclic.assign(d_.blocks[b].entities.size(), 0);
        s.skipCounted.assign(d_.blocks[b].entities.size(), 0);
        stack.push_back(Frame{b, 0});
    };
    open(root);
    while (!stack.empty()) {
        const std::uint32_t b = stack.back().block;
        const std::vector<RawEntity>& entities = d_.blocks[b].entities;
        if (stack.back().next < entities.size()) {
            const std::uint32_t i = stack.back().next++;
            const RawEntity& e = entities[i];
            if (e.kind != RawKind::Insert)
                continue;
            const int t = Target(e);
            if (t < 0)
                continue;
            BlockState& child = blocks_[static_cast<std::size_t>(t)];
            if (child.walk == 1) {
                blocks_[b].cyclic[i] = 1;
                if (!child.cycleReported) {
                    child.cycleReported = true;
                    LOG_PROBLEM(1, "Block \"%s\" inserts itself; the insert is left out",
                                Name(d_.blocks[static_cast<std::size_t>(t)].name).c_str());
                }
            } else if (child.walk == 0) {
                open(static_cast<std::uint32_t>(t));
            }
            continue;
        }
        stack.pop_back();
        Finish(b);
    }
}

void Expander::Finish(std::uint32_t b)
{
    BlockState& s = blocks_[b];
    const std::vector<RawEntity>& entities = d_.blocks[b].entities;
    s.height = 1;
    for (std::uint32_t i = 0; i < entities.size(); ++i) {
        const RawEntity& e = entities[i];
        if (StaticSkip(b, i, e)) {
            CountSkipped(b, i);
            continue;
        }
        if (e.kind == RawKind::Insert) {
            const int h = blocks_[static_cast<std::size_t>(Target(e))].height;
            s.height = std::max(s.height, h < std::numeric_limits<int>::max() ? h + 1 : h);
        }
    }
    s.walk = 2;
    if (!filter_) {
        // Every layer passes: both answers give the same expansion.
        MakePlan(b, 1);
        SearchMarks(b, 1);
        s.size[0] = s.size[1];
        s.lines[0] = s.lines[1];
        s.circles[0] = s.circles[1];
        s.plan[0] = s.plan[1];
        s.flats[0] = s.flats[1];
        return;
    }
    for (int inh = 0; inh < 2; ++inh) {
        MakePlan(b, inh);
        SearchMarks(b, inh);
    }
}

void Expander::MakePlan(std::uint32_t b, int inh)
{
    BlockState& s = blocks_[b];
    const std::vector<RawEntity>& entities = d_.blocks[b].entities;
    Count size = 0;
    Count lines = 0;
    Count circles = 0;
    s.plan[inh].clear();
    for (std::uint32_t i = 0; i < entities.size(); ++i) {
        const RawEntity& e = entities[i];
        if (StaticSkip(b, i, e))
            continue;
        Count n;
        if (e.kind == RawKind::Insert) {
            const BlockState& child = blocks_[static_cast<std::size_t>(Target(e))];
            const int childInh = ChildInh(inh, e.layer, true);
            n = SatMul(Cells(e), child.size[childInh]);
            lines = SatAdd(lines, SatMul(Cells(e), child.lines[childInh]));
            circles = SatAdd(circles, SatMul(Cells(e), child.circles[childInh]));
        } else {
            n = PassesInBlock(inh, e.layer) ? PrimitiveCount(e) : 0;
            if (e.kind == RawKind::Circle)
                circles = SatAdd(circles, n);
            else if (e.kind != RawKind::Arc && e.kind != RawKind::Text)
                lines = SatAdd(lines, n);  // polyline segments may be lines
        }
        if (n == 0)
            continue;
        size = SatAdd(size, n);
        s.plan[inh].push_back(i);
    }
    s.size[inh] = size;
    s.lines[inh] = lines;
    s.circles[inh] = circles;
}

void Expander::SearchMarks(std::uint32_t b, int inh)
{
    BlockState& s = blocks_[b];
    if (s.height > depthLimit_ || s.lines[inh] < 2 || s.circles[inh] < 1 || s.size[inh] > kMarkSearchLimit)
        return;
    const Count square = s.size[inh] * s.size[inh];  // <= 2^26, no overflow
    if (searched_ + s.size[inh] > kMarkSearchBudget || searchedSquares_ + square > kMarkSearchSquares) {
        if (!budgetReported_) {
            budgetReported_ = true;
            LOG_PROBLEM(0,
                        "The drawing's blocks are too many or too large to be searched for marks of their "
                        "own; the rest are expanded as they stand");
        }
        return;
    }
    searched_ += s.size[inh];
    searchedSquares_ += square;

    FlatSink sink;
    sink.flats.items.reserve(s.size[inh]);
    EmitBody(b, Transform2D(), inh, depthLimit_, sink, false);
    int lines = 0;
    int circles = 0;
    for (const Item& it : sink.flats.items) {
        lines += it.kind == ItemKind::Line;
        circles += it.kind == ItemKind::Circle;
    }
    if (lines < 2 || circles < 1)
        return;

    // Only lines and circles take part; the finder asks nothing of the rest.
    EntityList list;
    std::vector<const Entity*> made(sink.flats.items.size(), nullptr);
    for (std::uint32_t k = 0; k < sink.flats.items.size(); ++k) {
        const Item& it = sink.flats.items[k];
        if (it.kind == ItemKind::Line) {
            made[k] = list.arena.Make<LineEntity>(it.a, it.b);
        } else if (it.kind == ItemKind::Circle) {
            auto* c = list.arena.Make<CircleEntity>();
            c->centre = it.a;
            c->radius = it.radius;
            made[k] = c;
        } else {
            continue;
        }
        list.Append(const_cast<Entity*>(made[k]));
    }
    GenericList* points = ListCreate(sizeof(Point), nullptr);
    if (points == nullptr)
        return;
    CQvo1Doc scratch;  // the finder widens its extents; they mean nothing here
    if (o_.tolerance > 0.0)
        FindCrosshairsTolerant(list, points, scratch, o_.tolerance);
    else
        FindCrosshairsIndexed(list, points, scratch);
    std::vector<Point> found;
    while (void* p = ListFirst(points)) {
        found.push_back(*static_cast<const Point*>(p));
        ListRemove(points, p);
    }
    ListDestroy(points);
    if (found.empty())
        return;

    // The finder only takes entities out, so what is left is a subsequence
    // of `made` in the same order. (A removed entity's address cannot come
    // back: nothing is allocated after them.)
    auto flats = std::make_shared<Flats>();
    const Entity* left = list.head;
    for (std::uint32_t k = 0; k < sink.flats.items.size(); ++k) {
        if (made[k] != nullptr) {
            if (made[k] != left)
                continue;
            left = left->next;
        }
        flats->items.push_back(sink.flats.items[k]);
    }
    flats->marks = std::move(found);
    flats->marks.insert(flats->marks.end(), sink.flats.marks.begin(), sink.flats.marks.end());
    flats->skips = std::move(sink.flats.skips);
    s.size[inh] = flats->items.size() + flats->marks.size();
    s.lines[inh] = 0;
    s.circles[inh] = 0;
    for (const Item& it : flats->items) {
        s.lines[inh] += it.kind == ItemKind::Line;
        s.circles[inh] += it.kind == ItemKind::Circle;
    }
    s.flats[inh] = std::move(flats);
}

// What one insert of the block emits when only `levels` levels of nesting are
// left (1: the block's own entities, none of its inserts).
Count Expander::CutSize(std::uint32_t b, int inh, int levels)
{
    if (levels <= 0)
        return 0;
    if (levels >= blocks_[b].height)
        return blocks_[b].size[inh];
    return CutOf(b, inh, levels).size;
}

// A block taller than the levels left, once per (block, answer, levels): an
// insert of it walks only the entities that still emit, so a block of many
// inserts that lie wholly past the limit costs nothing per insert.
const Expander::Cut& Expander::CutOf(std::uint32_t b, int inh, int levels)
{
    const std::uint64_t key = (static_cast<std::uint64_t>(b) * 2 + static_cast<std::uint64_t>(inh)) *
                                  static_cast<std::uint64_t>(depthLimit_ + 1) +
                              static_cast<std::uint64_t>(levels);
    if (const auto found = cuts_.find(key); found != cuts_.end())
        return found->second;
    Cut cut;
    const std::vector<RawEntity>& entities = d_.blocks[b].entities;
    for (const std::uint32_t i : blocks_[b].plan[inh]) {
        const RawEntity& e = entities[i];
        Count n;
        if (e.kind == RawKind::Insert) {
            if (levels - 1 <= 0) {
                CountSkipped(b, i);  // past the limit
                continue;
            }
            n = SatMul(Cells(e),
                       CutSize(static_cast<std::uint32_t>(Target(e)), ChildInh(inh, e.layer, true), levels - 1));
        } else {
            n = PrimitiveCount(e);
        }
        if (n == 0)
            continue;
        cut.size = SatAdd(cut.size, n);
        cut.plan.push_back(i);
    }
    return cuts_.emplace(key, std::move(cut)).first->second;
}

// Names the first insert, down the tallest branch, that lies past the depth
// limit; once per drawing.
void Expander::ReportDepthCut(std::uint32_t b, int levels)
{
    if (depthReported_)
        return;
    depthReported_ = true;
    while (true) {
        const std::vector<RawEntity>& entities = d_.blocks[b].entities;
        bool descended = false;
        for (std::uint32_t i = 0; i < entities.size() && !descended; ++i) {
            const RawEntity& e = entities[i];
            if (e.kind != RawKind::Insert || StaticSkip(b, i, e))
                continue;
            const auto child = static_cast<std::uint32_t>(Target(e));
            if (blocks_[child].height <= levels - 1)
                continue;
            if (levels - 1 <= 0) {
                CountSkipped(b, i);
                LOG_PROBLEM(1, "Block \"%s\" is nested deeper than %d levels; the insert is left out",
                            Name(d_.blocks[child].name).c_str(), depthLimit_);
                return;
            }
            b = child;
            --levels;
            descended = true;
        }
        if (!descended)
            return;
    }
}

void Expander::EmitItem(Item it, const Transform2D& t, Sink& sink)
{
    switch (it.kind) {
    case ItemKind::Line:
        it.a = t.Apply(it.a);
        it.b = t.Apply(it.b);
        break;
    case ItemKind::Text:
        it.a = t.Apply(it.a);
        break;
    case ItemKind::Arc:
    case ItemKind::Circle:
        // Under unequal scales a circle is an ellipse, which the finder
        // cannot use.
        if (!t.similar) {
            if (!sink.Skip(it.block, it.index))
                CountSkipped(it.block, it.index);
            return;
        }
        it.a = t.Apply(it.a);
        it.radius = it.radius * t.scale;
        if (it.kind == ItemKind::Arc && (t.angle != 0.0 || t.mirrored)) {
            const double s = it.start;
            const double e = it.end;
            // Mirrored, the arc runs the other way: its ends swap.
            it.start = WrapDegrees(t.mirrored ? t.angle - e : s + t.angle);
            it.end = WrapDegrees(t.mirrored ? t.angle - s : e + t.angle);
        }
        break;
    }
    if (!sink.Put(it))
        Stop("Not enough memory to expand the drawing");
}

void Expander::EmitPrimitive(const RawEntity& e, std::uint32_t owner, std::uint32_t index, const Transform2D& t,
                             Sink& sink)
{
    // Most entities lie in the plane itself: t as it stands, not a copy.
    Transform2D mirrored;
    const bool mirror = UsesOcs(e.kind) && OcsOf(e) == Ocs::MirrorX;
    if (mirror)
        mirrored = Compose(t, Transform2D::MirrorX());
    const Transform2D& placed = mirror ? mirrored : t;
    Item it;
    it.block = owner;
    it.index = index;
    switch (e.kind) {
    case RawKind::Line:
        it.kind = ItemKind::Line;
        it.a = e.a;
        it.b = e.b;
        EmitItem(it, placed, sink);
        return;
    case RawKind::Text:
        it.kind = ItemKind::Text;
        it.a = e.a;
        EmitItem(it, placed, sink);
        return;
    case RawKind::Circle:
        it.kind = ItemKind::Circle;
        it.a = e.a;
        it.radius = e.radius;
        EmitItem(it, placed, sink);
        return;
    case RawKind::Arc:
        it.kind = ItemKind::Arc;
        it.a = e.a;
        it.radius = e.radius;
        it.start = e.startAngle;
        it.end = e.endAngle;
        EmitItem(it, placed, sink);
        return;
    case RawKind::LwPolyline:
    case RawKind::Polyline: {
        const std::uint32_t n = e.vertexCount;
        if (n < 2)
            return;
        const std::uint32_t segments = n - 1 + ((e.polylineFlags & 1) ? 1 : 0);
        for (std::uint32_t k = 0; k < segments && !stopped_; ++k) {
            const dxf_full::RawVertex& v = d_.vertices[e.firstVertex + k];
            const dxf_full::RawVertex& w = d_.vertices[e.firstVertex + (k + 1) % n];
            const Point p(v.x, v.y);
            const Point q(w.x, w.y);
            Item seg;
            if (v.bulge == 0.0 || !std::isfinite(v.bulge)) {
                seg.kind = ItemKind::Line;
                seg.a = p;
                seg.b = q;
            } else if (p == q) {
                continue;  // an arc without a chord has no centre
            } else {
                const BulgeArcGeometry arc = BulgeArc(p, q, v.bulge);
                seg.kind = ItemKind::Arc;
                seg.a = arc.centre;
                seg.radius = arc.radius;
                seg.start = arc.startAngle;
                seg.end = arc.endAngle;
            }
            seg.block = owner;
            seg.index = index;
            EmitItem(seg, placed, sink);
        }
        return;
    }
    default:
        return;
    }
}

void Expander::EmitInsert(const RawEntity& e, const Transform2D& t, int childInh, int levels, Sink& sink)
{
    const auto b = static_cast<std::uint32_t>(Target(e));
    const Transform2D outer = OcsOf(e) == Ocs::MirrorX ? Compose(t, Transform2D::MirrorX()) : t;
    // translate(-base), scale, rotate; each cell then moves by the insertion
    // point plus its column and row offset, turned with the insert.
    const Point base = d_.blocks[b].base;
    const Transform2D turn = Transform2D::Rotate(e.rotation);
    const Transform2D inner =
        Compose(turn, Compose(Transform2D::Scale(e.scaleX, e.scaleY), Transform2D::Translate(Point(-base.x, -base.y))));
    const std::int32_t rows = std::max(1, e.rows);
    const std::int32_t columns = std::max(1, e.columns);
    // Row by row, each row column by column.
    for (std::int32_t row = 0; row < rows && !stopped_; ++row) {
        for (std::int32_t col = 0; col < columns && !stopped_; ++col) {
            const Point offset = turn.Apply(Point(col * e.columnSpacing, row * e.rowSpacing));
            const Transform2D cell = Compose(outer, Compose(Transform2D::Translate(e.a + offset), inner));
            EmitBody(b, cell, childInh, levels, sink, true);
        }
    }
}

void Expander::EmitBody(std::uint32_t b, const Transform2D& t, int inh, int levels, Sink& sink, bool ownFlats)
{
    const BlockState& s = blocks_[b];
    const bool whole = levels >= s.height;
    if (ownFlats && whole && s.flats[inh]) {
        const Flats& f = *s.flats[inh];
        for (const Item& it : f.items) {
            if (stopped_)
                return;
            EmitItem(it, t, sink);
        }
        for (const Point& m : f.marks)
            sink.Mark(t.Apply(m));
        if (!f.skips.empty() && sink.FirstUse(b, inh)) {
            for (const auto& [block, index] : f.skips) {
                if (!sink.Skip(block, index))
                    CountSkipped(block, index);
            }
        }
        return;
    }
    // Past the depth limit only the entities that still emit are walked.
    const std::vector<std::uint32_t>& plan = whole ? s.plan[inh] : CutOf(b, inh, levels).plan;
    const std::vector<RawEntity>& entities = d_.blocks[b].entities;
    for (const std::uint32_t i : plan) {
        if (stopped_)
            return;
        const RawEntity& e = entities[i];
        if (e.kind == RawKind::Insert)
            EmitInsert(e, t, ChildInh(inh, e.layer, true), levels - 1, sink);
        else
            EmitPrimitive(e, b, i, t, sink);
    }
}

void Expander::Stop(const std::string& message)
{
    if (stopped_)
        return;
    stopped_ = true;
    r_.complete = false;
    r_.error = message;
    LOG_PROBLEM(1, "%s", message.c_str());
}

void Expander::Run()
{
    r_.blockDefinitions = static_cast<std::int64_t>(d_.blocks.size());
    ResultSink sink(r_);
    // Plain entities are made one at a time in the same place, writing only
    // their own fields there.
    RawEntity scratch;
    bool fresh = true;
    for (std::uint32_t i = 0; i < d_.modelSpace.size() && !stopped_; ++i) {
        if (giveBack_ != nullptr)
            giveBack_->GiveBackBefore(i);
        const RawEntity& e = d_.modelSpace.At(i, scratch, fresh);
        if (e.paperSpace)
            continue;
        if (StaticSkip(kModel, i, e)) {
            CountSkipped(kModel, i);
            continue;
        }
        Count n;
        int childInh = 0;
        std::uint32_t b = 0;
        if (e.kind == RawKind::Insert) {
            b = static_cast<std::uint32_t>(Target(e));
            if (blocks_[b].walk == 0)
                Walk(b);
            childInh = ChildInh(0, e.layer, false);
            if (blocks_[b].height > depthLimit_)
                ReportDepthCut(b, depthLimit_);
            n = depthLimit_ >= 1 ? SatMul(Cells(e), CutSize(b, childInh, depthLimit_)) : 0;
        } else {
            n = LayerPasses(e.layer) ? PrimitiveCount(e) : 0;
        }
        if (n == 0)
            continue;
        if (SatAdd(emitted_, n) > limit_) {
            char message[512];
            // A binary drawing numbers its entities by byte offset.
            const char* at = d_.binary ? "byte" : "line";
            if (e.kind == RawKind::Insert)
                std::snprintf(message, sizeof message,
                              "The insert of block \"%s\" at %s %lld takes the expansion past %lld "
                              "entities; it stops there",
                              Name(e.name).c_str(), at, static_cast<long long>(e.line), static_cast<long long>(limit_));
            else
                std::snprintf(message, sizeof message,
                              "The entity at %s %lld takes the expansion past %lld entities; it stops there", at,
                              static_cast<long long>(e.line), static_cast<long long>(limit_));
            Stop(message);
            break;
        }
        emitted_ += n;
        if (e.kind == RawKind::Insert)
            EmitInsert(e, top_, childInh, depthLimit_, sink);
        else
            EmitPrimitive(e, kModel, i, top_, sink);
    }
}

}  // namespace

void ExpandDrawing(const dxf_full::DxfDrawing& drawing, const ExpandOptions& options, ExpandResult& result)
{
    Expander(drawing, options, result).Run();
}

void ExpandDrawingGivingBack(dxf_full::DxfDrawing& drawing, const ExpandOptions& options, ExpandResult& result)
{
    Expander(drawing, options, result, &drawing.modelSpace).Run();
}
