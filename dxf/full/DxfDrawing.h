#pragma once

// What the full reader hands on: the drawing as it stands in the file, before
// inserts are expanded or polylines split. Compact on purpose (a drawing may
// hold millions of entities): names are indexes into one table, polyline
// vertices live in one shared array.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "geometry/Point.h"

namespace dxf_full {

enum class RawKind : std::uint8_t {
    Line,
    Arc,
    Circle,
    Text,
    LwPolyline,  // vertices inline (code 10/20/42)
    Polyline,    // POLYLINE ... VERTEX ... SEQEND, gathered into one entity
    Insert,      // INSERT and MINSERT (columns/rows > 1)
    Other,       // known to the counts only; never expanded (the reader keeps none)
};

struct RawVertex {
    double x = 0.0;
    double y = 0.0;
    double bulge = 0.0;
};

struct RawEntity {
    RawKind kind = RawKind::Other;
    std::uint32_t layer = 0;  // index into DxfDrawing::names (layer "0" is some index)
    std::uint32_t name = 0;   // Insert: index of the block name in DxfDrawing::names
    std::int64_t line = 0;    // drawing line (ASCII) or byte offset (binary) where it starts
    // Line: a = start, b = end. Arc/Circle/Text: a = centre / insertion point.
    // Insert: a = insertion point.
    Point a;
    Point b;
    double radius = 0.0;
    double startAngle = 0.0;  // degrees, as the file has them
    double endAngle = 0.0;
    double extrusionX = 0.0;  // code 210/220/230; (0, 0, 1) when absent
    double extrusionY = 0.0;
    double extrusionZ = 1.0;
    // Insert
    double scaleX = 1.0;  // codes 41, 42 (43 ignored)
    double scaleY = 1.0;
    double rotation = 0.0;     // code 50, degrees
    std::int32_t columns = 1;  // codes 70, 71 (MINSERT); at least 1, as 0 or less means one
    std::int32_t rows = 1;
    double columnSpacing = 0.0;  // codes 44, 45
    double rowSpacing = 0.0;
    // LwPolyline / Polyline: vertices [firstVertex, firstVertex + vertexCount);
    // a POLYLINE's spline frame control points (VERTEX flag 16) are left out
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::int32_t polylineFlags = 0;  // code 70: 1 closed, 8 3D polyline, 16/64 mesh
    bool paperSpace = false;         // code 67 = 1, or owned by the *Paper_Space block record
    bool zNonZero = false;           // an elevation or z coordinate that is not 0 (info only)
};

// Entities held compactly: a drawing's entities are nearly all lines and
// circles with nothing but kind, layer, points and radius, which take 60
// bytes here instead of a whole RawEntity's 160; any other entity keeps its
// whole RawEntity (and 4 bytes more). Entities are read back by value,
// exactly as they were put.
class RawEntities {
public:
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = RawEntity;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = RawEntity;

        const_iterator() = default;
        const_iterator(const RawEntities* owner, std::size_t at) : owner_(owner), at_(at) {}
        RawEntity operator*() const { return (*owner_)[at_]; }
        const_iterator& operator++()
        {
            ++at_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++at_;
            return was;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        const RawEntities* owner_ = nullptr;
        std::size_t at_ = 0;
    };

    RawEntities() = default;
    RawEntities(std::initializer_list<RawEntity> entities)
    {
        for (const RawEntity& e : entities)
            push_back(e);
    }

    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    // Room for n entities, as if all were plain (pages never written cost
    // address space only).
    void reserve(std::size_t n)
    {
        index_.reserve(n);
        plain_.reserve(n);
    }
    void clear()
    {
        index_.clear();
        plain_.clear();
        whole_.clear();
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, index_.size()}; }

    RawEntity operator[](std::size_t i) const
    {
        RawEntity scratch;
        bool fresh = true;
        return At(i, scratch, fresh);
    }
    RawEntity front() const { return (*this)[0]; }
    RawEntity back() const { return (*this)[index_.size() - 1]; }

    // Entity i without a copy of a whole one: that one itself, or a plain
    // one made in scratch (valid until the next call with it). fresh says
    // whether the fields a plain entity leaves out hold their defaults in
    // scratch; start with true for a default-made scratch.
    const RawEntity& At(std::size_t i, RawEntity& scratch, bool& fresh) const
    {
        const std::uint32_t at = index_[i];
        if ((at & kWhole) != 0)
            return whole_[at & ~kWhole];
        if (!fresh) {
            scratch = RawEntity{};
            fresh = true;
        }
        RawEntity& e = scratch;
        const Plain& c = plain_[at];
        e.kind = c.kind;
        e.layer = c.layer;
        e.line = c.line;
        e.a = c.a;
        e.b = c.b;
        e.radius = c.radius;
        e.paperSpace = c.paperSpace;
        e.zNonZero = c.zNonZero;
        return e;
    }

    void push_back(const RawEntity& e)
    {
        if (!IsPlain(e)) {
            index_.push_back(static_cast<std::uint32_t>(whole_.size()) | kWhole);
            whole_.push_back(e);
            return;
        }
        index_.push_back(static_cast<std::uint32_t>(plain_.size()));
        Plain& c = plain_.emplace_back();
        c.kind = e.kind;
        c.layer = e.layer;
        c.line = e.line;
        c.a = e.a;
        c.b = e.b;
        c.radius = e.radius;
        c.paperSpace = e.paperSpace;
        c.zNonZero = e.zNonZero;
    }

    // The entities of other after these, each put as push_back puts it once
    // its line is moved by lineShift, its layer and block name are taken
    // through names (index 0, no name, staying 0) and a polyline's vertices
    // moved by vertexShift.
    void AppendMoved(const RawEntities& other, std::int64_t lineShift, const std::vector<std::uint32_t>& names,
                     std::uint32_t vertexShift)
    {
        // The plain ones in one copy, then mended where they lie; the
        // others (and plain ones that the shifts may make whole: they are
        // left unused) put one by one.
        const auto base = static_cast<std::uint32_t>(plain_.size());
        plain_.insert(plain_.end(), other.plain_.begin(), other.plain_.end());
        for (std::size_t i = base; i < plain_.size(); ++i) {
            plain_[i].line += lineShift;
            plain_[i].layer = names[plain_[i].layer];
        }
        index_.reserve(index_.size() + other.index_.size());
        for (std::size_t i = 0; i < other.index_.size(); ++i) {
            const std::uint32_t at = other.index_[i];
            if ((at & kWhole) == 0) {
                const RawKind kind = other.plain_[at].kind;
                if (kind == RawKind::Line || kind == RawKind::Circle || kind == RawKind::Arc || kind == RawKind::Text) {
                    index_.push_back(base + at);
                    continue;
                }
            }
            RawEntity scratch;
            bool fresh = true;
            RawEntity e = other.At(i, scratch, fresh);
            e.line += lineShift;
            e.layer = names[e.layer];
            e.name = names[e.name];
            if (e.kind == RawKind::LwPolyline || e.kind == RawKind::Polyline)
                e.firstVertex += vertexShift;
            push_back(e);
        }
    }

private:
    static constexpr std::uint32_t kWhole = 0x80000000u;  // index_ points into whole_
    struct Plain {
        std::int64_t line;
        Point a;
        Point b;
        double radius;
        std::uint32_t layer;
        RawKind kind;
        bool paperSpace;
        bool zNonZero;
    };

    static bool Same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
    // Every field Plain leaves out as a default-made entity has it, bit for
    // bit (a -0.0 is not a 0.0).
    static bool IsPlain(const RawEntity& e)
    {
        static const RawEntity kDefault{};
        return e.name == kDefault.name && Same(e.startAngle, kDefault.startAngle) &&
               Same(e.endAngle, kDefault.endAngle) && Same(e.extrusionX, kDefault.extrusionX) &&
               Same(e.extrusionY, kDefault.extrusionY) && Same(e.extrusionZ, kDefault.extrusionZ) &&
               Same(e.scaleX, kDefault.scaleX) && Same(e.scaleY, kDefault.scaleY) &&
               Same(e.rotation, kDefault.rotation) && e.columns == kDefault.columns && e.rows == kDefault.rows &&
               Same(e.columnSpacing, kDefault.columnSpacing) && Same(e.rowSpacing, kDefault.rowSpacing) &&
               e.firstVertex == kDefault.firstVertex && e.vertexCount == kDefault.vertexCount &&
               e.polylineFlags == kDefault.polylineFlags;
    }

    std::vector<std::uint32_t> index_;  // per entity: into plain_, or kWhole | into whole_
    std::vector<Plain> plain_;
    std::vector<RawEntity> whole_;
};

struct BlockDefinition {
    std::uint32_t name = 0;   // index into DxfDrawing::names
    Point base;               // codes 10/20 of BLOCK
    std::int32_t flags = 0;   // code 70 (4 external reference, ...)
    bool paperSpace = false;  // *Paper_Space, *Paper_Space0, ...
    std::vector<RawEntity> entities;
};

// One report of the full reader; the same text goes to the error log.
struct ReadReport {
    int level = 0;          // 0 warning, else error
    std::int64_t line = 0;  // drawing line (ASCII) or byte offset (binary)
    std::string text;
};

// What became of a split read of the ENTITIES section.
enum class SplitOutcome : std::uint8_t {
    None,      // not split
    Joined,    // read in two halves, the second one taken
    FellBack,  // the second half was thrown away and read again in turn
};

struct DxfDrawing {
    bool binary = false;
    std::string acadVersion;  // $ACADVER, empty when absent
    int insUnits = -1;        // $INSUNITS, -1 when absent
    int measurement = -1;     // $MEASUREMENT, -1 when absent

    // Interned names: layers and block names, compared as the file writes
    // them (block lookup ignores case, as CAD programs do).
    std::vector<std::string> names;

    RawEntities modelSpace;               // ENTITIES section, model space only, file order
                                          // (kinds Line..Insert; the others only counted)
    std::vector<BlockDefinition> blocks;  // BLOCKS section, file order (entities flagged 67 kept,
                                          // with paperSpace set)
    std::vector<RawVertex> vertices;      // shared by every polyline

    // Counts of the ENTITIES section as the file has them (before expansion):
    // model space by kind name ("LINE", "LWPOLYLINE", "INSERT", "DIMENSION", ...),
    // VERTEX, SEQEND and ATTRIB not counted as entities of their own.
    std::map<std::string, std::int64_t> modelSpaceCounts;
    std::int64_t paperSpaceCount = 0;  // ENTITIES section's paper-space entities, any kind

    // True when the ENTITIES section was read to its end (ENDSEC, or the
    // next SECTION / EOF) and no BLOCKS section was cut short; without an
    // ENTITIES section, when the file was read to its EOF. Otherwise
    // stopLine is where reading stopped (the broken pair, or the end).
    // A fault after the entities (in OBJECTS, say) is reported but leaves
    // the read complete.
    bool complete = false;
    bool sawEntities = false;
    std::int64_t stopLine = 0;
    std::int64_t linesRead = 0;
    std::vector<ReadReport> reports;
};

}  // namespace dxf_full
