#pragma once

// What the full reader hands on: the drawing as it stands in the file, before
// inserts are expanded or polylines split. Compact on purpose (a drawing may
// hold millions of entities): names are indexes into one table, polyline
// vertices live in one shared array.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "geometry/ArenaPages.h"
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
    RawEntities(const RawEntities& other) { *this = other; }
    RawEntities(RawEntities&& other) noexcept { Swap(other); }
    RawEntities& operator=(const RawEntities& other)
    {
        if (this == &other)
            return *this;
        index_ = other.index_;
        whole_ = other.whole_;
        own_.reset();
        plain_ = nullptr;
        plainCap_ = 0;
        Allocate(other.plainSize_);
        CopyPlain(other, plain_);
        plainSize_ = other.plainSize_;
        holeFrom_ = other.holeFrom_;
        holeTo_ = other.holeTo_;
        shiftFrom_ = other.shiftFrom_;
        shiftCount_ = other.shiftCount_;
        lineShift_ = other.lineShift_;
        oddPlain_ = other.oddPlain_;
        plainLimit_ = kNoLimit;
        plainBack_ = indexBack_ = nextGiveBack_ = 0;
        orderKnown_ = inOrder_ = false;
        return *this;
    }
    RawEntities& operator=(RawEntities&& other) noexcept
    {
        RawEntities gone;
        gone.Swap(other);
        Swap(gone);
        return *this;
    }

    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    // Room for n entities, as if all were plain (pages never written cost
    // address space only).
    void reserve(std::size_t n)
    {
        index_.reserve(n);
        if (n > plainCap_ && own_.get() == plain_)
            Grow(n);
    }
    // Plain entries there is room for without growing.
    std::size_t Room() const { return plainCap_; }
    void clear()
    {
        // Pages handed on are another's now: the room goes with them.
        if (own_ && own_.get_deleter().handedOn != 0) {
            own_.reset();
            plain_ = nullptr;
            plainCap_ = 0;
        }
        index_.clear();
        whole_.clear();
        plainSize_ = holeFrom_ = holeTo_ = shiftFrom_ = shiftCount_ = oddPlain_ = 0;
        lineShift_ = 0;
        plainBack_ = indexBack_ = nextGiveBack_ = 0;
        orderKnown_ = inOrder_ = false;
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
        // Lines of a taken-over run are kept as that run read them.
        e.line = c.line + (at - shiftFrom_ < shiftCount_ ? lineShift_ : 0);
        e.a = c.a;
        e.b = c.b;
        e.radius = c.radius;
        e.paperSpace = c.paperSpace;
        e.zNonZero = c.zNonZero;
        return e;
    }

    void push_back(const RawEntity& e)
    {
        // Past the limit, the room belongs to another writer: whole ones
        // read back the same.
        if (!IsPlain(e) || plainSize_ >= plainLimit_) {
            index_.push_back(static_cast<std::uint32_t>(whole_.size()) | kWhole);
            whole_.push_back(e);
            return;
        }
        if (plainSize_ == plainCap_)
            Grow(std::max<std::size_t>(16, plainCap_ * 2));
        index_.push_back(static_cast<std::uint32_t>(plainSize_));
        Plain& c = plain_[plainSize_++];
        c.kind = e.kind;
        c.layer = e.layer;
        c.line = e.line;
        c.a = e.a;
        c.b = e.b;
        c.radius = e.radius;
        c.paperSpace = e.paperSpace;
        c.zNonZero = e.zNonZero;
        if (e.kind != RawKind::Line && e.kind != RawKind::Circle && e.kind != RawKind::Arc && e.kind != RawKind::Text)
            ++oddPlain_;
    }

    // Two writers at once (the split read). Lends the reserved room from
    // plain entry `from` on to other (empty, made for it), which writes
    // there as if it were its own; until TakeOver or EndLoan these keep
    // below from. Both are to be left alone by other threads meanwhile.
    bool Lend(RawEntities& other, std::size_t from)
    {
        if (!other.index_.empty() || other.own_ || from < plainSize_ || from >= plainCap_ || holeTo_ != 0)
            return false;
        other.plain_ = plain_ + from;
        other.plainCap_ = plainCap_ - from;
        other.plainLimit_ = other.plainCap_;
        plainLimit_ = from;
        return true;
    }
    // The loan is over and what other wrote there is dropped (other's
    // writer is gone).
    void EndLoan() { plainLimit_ = kNoLimit; }

    // The entities of other, which wrote into room lent from from on, after
    // these, each read back as push_back would have put it once its line is
    // moved by lineShift, its layer and block name taken through names
    // (empty: unchanged; index 0, no name, staying 0) and a polyline's
    // vertices moved by vertexShift. The plain ones stay where they were
    // written (lines moved as read), so nothing is copied but their indexes
    // and the few others; the room between is left unused.
    void TakeOver(RawEntities& other, std::size_t from, std::int64_t lineShift, const std::vector<std::uint32_t>& names,
                  std::uint32_t vertexShift)
    {
        plainLimit_ = kNoLimit;
        if (plainSize_ < from) {
            holeFrom_ = plainSize_;
            holeTo_ = from;
        }
        shiftFrom_ = from;
        shiftCount_ = other.plainSize_;
        lineShift_ = lineShift;
        if (!names.empty()) {
            for (std::size_t j = 0; j < other.plainSize_; ++j)
                other.plain_[j].layer = names[other.plain_[j].layer];
        }
        plainSize_ = from + other.plainSize_;
        oddPlain_ += other.oddPlain_;
        const bool anyOdd = other.oddPlain_ != 0;
        const auto base = static_cast<std::uint32_t>(from);
        const std::size_t first = index_.size();
        index_.resize(first + other.index_.size());
        std::uint32_t* to = index_.data() + first;
        for (const std::uint32_t at : other.index_)
            *to++ = (at & kWhole) == 0 ? base + at : kWhole;
        if (other.whole_.empty() && !anyOdd)
            return;
        for (std::size_t i = 0; i < other.index_.size(); ++i) {
            const std::uint32_t at = other.index_[i];
            if ((at & kWhole) == 0) {
                const RawKind kind = other.plain_[at].kind;
                if (kind == RawKind::Line || kind == RawKind::Circle || kind == RawKind::Arc || kind == RawKind::Text)
                    continue;
            }
            // Whole ones, and plain ones the shifts may make whole (their
            // plain entry is then left unused).
            RawEntity scratch;
            bool fresh = true;
            RawEntity e = other.At(i, scratch, fresh);
            e.line += lineShift;
            if (!names.empty()) {
                if ((at & kWhole) != 0)
                    e.layer = names[e.layer];
                e.name = names[e.name];
            }
            if (e.kind == RawKind::LwPolyline || e.kind == RawKind::Polyline)
                e.firstVertex += vertexShift;
            if ((at & kWhole) == 0 && IsPlain(e)) {
                // Plain still: kept where it lies, its fields being unchanged
                // by the shifts.
                index_[first + i] = base + at;
            } else {
                index_[first + i] = static_cast<std::uint32_t>(whole_.size()) | kWhole;
                whole_.push_back(e);
            }
        }
    }

    // Gives the memory of the entries of entities [0, i) back to the system,
    // for one walk through them in order that reads none of those again
    // (one read then would be garbage) and puts nothing more: a big
    // drawing's records need not stay while what is made of them grows.
    // Whole pages only, about a MiB at a time, and only while the plain
    // entries lie in the entities' order (as a read, split or not, puts
    // them); a hint, so the entries from i on read back as ever.
    void GiveBackBefore(std::size_t i)
    {
        if (i >= index_.size() || (index_[i] & kWhole) != 0 || index_[i] < nextGiveBack_)
            return;
        const std::size_t slot = index_[i];
        nextGiveBack_ = slot + kGiveBackStep;
        if (!orderKnown_) {
            orderKnown_ = true;
            inOrder_ = PlainInOrder();
        }
        if (!inOrder_)
            return;
        auto* plainBytes = reinterpret_cast<unsigned char*>(plain_);
        Free& held = own_.get_deleter();
        if (own_.get() == plain_ && held.pages != 0 && PartsHandOn()) {
            // Whole large pages, to the next taker (the figures' arena).
            const std::size_t to = slot * sizeof(Plain) / kLargePage * kLargePage;
            if (to > held.handedOn) {
                HandOnPages(plainBytes + held.handedOn, to - held.handedOn);
                held.handedOn = to;
                plainBack_ = to;
            }
        } else {
            plainBack_ += ReturnPages(plainBytes + plainBack_, slot * sizeof(Plain) - plainBack_);
        }
        auto* indexBytes = reinterpret_cast<unsigned char*>(index_.data());
        indexBack_ += ReturnPages(indexBytes + indexBack_, i * sizeof(std::uint32_t) - indexBack_);
    }
    // Bytes given back so far.
    std::size_t GivenBack() const { return plainBack_ + indexBack_; }

private:
    static constexpr std::uint32_t kWhole = 0x80000000u;  // index_ points into whole_
    static constexpr std::size_t kNoLimit = ~std::size_t{0};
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

    void Swap(RawEntities& other) noexcept
    {
        std::swap(index_, other.index_);
        std::swap(whole_, other.whole_);
        std::swap(own_, other.own_);
        std::swap(plain_, other.plain_);
        std::swap(plainSize_, other.plainSize_);
        std::swap(plainCap_, other.plainCap_);
        std::swap(plainLimit_, other.plainLimit_);
        std::swap(holeFrom_, other.holeFrom_);
        std::swap(holeTo_, other.holeTo_);
        std::swap(shiftFrom_, other.shiftFrom_);
        std::swap(shiftCount_, other.shiftCount_);
        std::swap(lineShift_, other.lineShift_);
        std::swap(oddPlain_, other.oddPlain_);
        std::swap(plainBack_, other.plainBack_);
        std::swap(indexBack_, other.indexBack_);
        std::swap(nextGiveBack_, other.nextGiveBack_);
        std::swap(orderKnown_, other.orderKnown_);
        std::swap(inOrder_, other.inOrder_);
    }
    // Room only: no page is touched before an entry is written (Plain, an
    // aggregate, begins to live in the bytes as they are given). A big one
    // is large pages (TakePages), of which the first handedOn bytes went
    // on already (GiveBackBefore).
    struct Free {
        Free() noexcept : pages(0), handedOn(0) {}
        Free(std::size_t p, std::size_t h) noexcept : pages(p), handedOn(h) {}
        std::size_t pages;
        std::size_t handedOn;
        void operator()(Plain* p) const
        {
            if (pages == 0)
                ::operator delete(p);
            else
                HandOnPages(reinterpret_cast<unsigned char*>(p) + handedOn, pages - handedOn);
        }
    };
    using Buffer = std::unique_ptr<Plain[], Free>;
    static Buffer Fresh(std::size_t capacity)
    {
        const std::size_t bytes = std::max<std::size_t>(capacity, 1) * sizeof(Plain);
        if (bytes < kLargePage)
            return Buffer(static_cast<Plain*>(::operator new(bytes)));
        const std::size_t pages = WholeLargePages(bytes);
        return Buffer(static_cast<Plain*>(TakePages(pages)), Free{pages, 0});
    }
    void Allocate(std::size_t capacity)
    {
        own_ = Fresh(capacity);
        plain_ = own_.get();
        plainCap_ = capacity;
    }
    // The written entries of from into to (the unused room left out, never
    // read).
    static void CopyPlain(const RawEntities& from, Plain* to)
    {
        if (from.plainSize_ == 0)
            return;
        if (from.holeTo_ == 0) {
            std::copy(from.plain_, from.plain_ + from.plainSize_, to);
            return;
        }
        std::copy(from.plain_, from.plain_ + from.holeFrom_, to);
        std::copy(from.plain_ + from.holeTo_, from.plain_ + from.plainSize_, to + from.holeTo_);
    }
    void Grow(std::size_t capacity)
    {
        Buffer fresh = Fresh(capacity);
        CopyPlain(*this, fresh.get());
        own_ = std::move(fresh);
        plain_ = own_.get();
        plainCap_ = capacity;
    }

    // Plain entries at least this far apart give back (some 1 MiB).
    static constexpr std::size_t kGiveBackStep = (std::size_t{1} << 20) / sizeof(Plain);
    bool PlainInOrder() const
    {
        std::uint32_t last = 0;
        bool any = false;
        for (const std::uint32_t at : index_) {
            if ((at & kWhole) != 0)
                continue;
            if (any && at <= last)
                return false;
            last = at;
            any = true;
        }
        return true;
    }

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
    std::vector<RawEntity> whole_;
    // Plain entries [0, plainSize_) in plain_ (own_, or room lent by
    // another), but for never written ones [holeFrom_, holeTo_).
    std::unique_ptr<Plain[], Free> own_;
    Plain* plain_ = nullptr;
    std::size_t plainSize_ = 0;
    std::size_t plainCap_ = 0;
    std::size_t plainLimit_ = kNoLimit;
    std::size_t holeFrom_ = 0;
    std::size_t holeTo_ = 0;
    // Plain entries [shiftFrom_, shiftFrom_ + shiftCount_) read back with
    // lineShift_ added.
    std::size_t shiftFrom_ = 0;
    std::size_t shiftCount_ = 0;
    std::int64_t lineShift_ = 0;
    std::size_t oddPlain_ = 0;  // plain ones not a line, circle, arc or text
    // Given back (GiveBackBefore): bytes from plain_ and from index_'s start,
    // and the plain entry the next try waits for.
    std::size_t plainBack_ = 0;
    std::size_t indexBack_ = 0;
    std::size_t nextGiveBack_ = 0;
    bool orderKnown_ = false;
    bool inOrder_ = false;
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
    std::string codePage;     // $DWGCODEPAGE (ANSI_1252, ...), empty when absent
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
