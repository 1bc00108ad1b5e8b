// Random block graphs (self and mutual inserts, deep chains, huge MINSERTs,
// odd scales and extrusions) expanded with a small entity limit: the
// expansion must end, stay within the limit, say whether it is complete and
// give the same result twice.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dxf/full/DxfDrawing.h"
#include "fuzz/FuzzInput.h"
#include "job/DrawingExpand.h"

namespace {

// Turns the fuzzer's bytes into choices, one after another. Past the end Next keeps returning 0,
// so a half-built entity can still be finished; only Done tells that the input has run out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    bool Done() const { return at_ >= size_; }
    template <typename T, std::size_t N>
    T Pick(const T (&table)[N])
    {
        return table[Next() % N];
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Repeated entries raise the odds of ordinary values, and each number table starts with a plain
// one, which is what exhausted input picks.
const double kScales[] = {1, 1, 1, -1, 2, 0.5, -2, 0, 1e300, kNaN, 3};
const double kTurns[] = {0, 0, 90, 60, 120, 180, -90, 30, 1e20, kNaN, kInf, 270};
const std::int32_t kCounts[] = {1, 1, 1, 2, 3, 0, -5, 10, 1000, 100000, std::numeric_limits<std::int32_t>::max()};
const double kBulges[] = {0, 0, 1, -1, 0.5, -0.25, 1e-300, 1e300, kNaN, kInf};
const char* const kLayers[] = {"0", "0", "MARKS", "marks", "OUTLINE", "M1"};
const char* const kPatterns[] = {"*", "marks", "m*", "[mo]*", "OUT?INE", "none"};

// Bytes 0 to 251 map to -31.5 to 31.25 in steps of 0.25, with 126 as 0; the top four give special
// values, 252 a subnormal one.
double Coordinate(Bytes& in)
{
    const std::uint8_t b = in.Next();
    switch (b) {
    case 255:
        return kNaN;
    case 254:
        return kInf;
    case 253:
        return 1e300;
    case 252:
        return 0x1p-1070;
    default:
        // Quarters and halves make exact crosshairs likely.
        return (static_cast<int>(b) - 126) * 0.25;
    }
}

dxf_full::RawEntity MakeEntity(Bytes& in, dxf_full::DxfDrawing& d, std::uint32_t blockNames, std::uint32_t firstLayer)
{
    dxf_full::RawEntity e;
    const std::uint8_t kind = in.Next();
    e.kind = static_cast<dxf_full::RawKind>(kind % 8);
    // Layer names follow the block names: with 3 blocks firstLayer is 5, and byte 8 gives 5 + 2 =
    // 7, "MARKS".
    e.layer = firstLayer + in.Next() % (sizeof kLayers / sizeof kLayers[0]);
    e.line = static_cast<std::int64_t>(in.Next());
    e.a = Point(Coordinate(in), Coordinate(in));
    e.b = Point(Coordinate(in), Coordinate(in));
    e.radius = Coordinate(in);
    e.startAngle = in.Pick(kTurns);
    e.endAngle = in.Pick(kTurns);
    // One flag byte serves all kinds: bits 1 and 2 set the extrusion, 4 and 8 matter only to
    // inserts, 16 only to polylines.
    const std::uint8_t flags = in.Next();
    if (flags & 1)
        e.extrusionZ = -1.0;
    if (flags & 2)
        e.extrusionX = 1.0;
    if (e.kind == dxf_full::RawKind::Insert) {
        // Names past the blocks are undefined ones; the block names also
        // come in lower case.
        e.name = in.Next() % (blockNames + 2);
        e.scaleX = in.Pick(kScales);
        e.scaleY = (flags & 4) ? in.Pick(kScales) : e.scaleX;
        e.rotation = in.Pick(kTurns);
        if (flags & 8) {
            // Counts may be zero, negative or the 32-bit maximum; the largest columns times rows
            // fits only in 64 bits.
            e.columns = in.Pick(kCounts);
            e.rows = in.Pick(kCounts);
            e.columnSpacing = Coordinate(in);
            e.rowSpacing = Coordinate(in);
        }
    }
    if (e.kind == dxf_full::RawKind::LwPolyline || e.kind == dxf_full::RawKind::Polyline) {
        e.polylineFlags = in.Next();
        const std::uint32_t n = in.Next() % 6;
        // Taken before the vertices are pushed, so that the run starts at this polyline's own
        // first vertex; runs follow one another in the shared array.
        e.firstVertex = static_cast<std::uint32_t>(d.vertices.size());
        e.vertexCount = n;
        for (std::uint32_t k = 0; k < n; ++k)
            d.vertices.push_back({Coordinate(in), Coordinate(in), in.Pick(kBulges)});
        if (flags & 16)
            e.vertexCount += 3;  // runs past the shared array: must be refused
    }
    return e;
}

// Flattens a result into one row of doubles. The leading tags 1 to 4 keep different kinds from
// looking alike; an entity that is neither line nor circle adds just its tag.
std::vector<double> Summary(const ExpandResult& r)
{
    std::vector<double> s;
    for (const ::Entity* e = r.loose.head; e != nullptr; e = e->next) {
        if (const auto* l = dynamic_cast<const LineEntity*>(e)) {
            s.insert(s.end(), {1, l->start.x, l->start.y, l->end.x, l->end.y});
        } else if (const auto* c = dynamic_cast<const CircleEntity*>(e)) {
            s.insert(s.end(), {2, c->centre.x, c->centre.y, c->radius});
        } else {
            s.push_back(3);
        }
    }
    for (const Point& m : r.blockMarks)
        s.insert(s.end(), {4, m.x, m.y});
    s.insert(s.end(), {static_cast<double>(r.skipped), r.complete ? 1.0 : 0.0});
    return s;
}

// Bitwise, because equal runs may both hold NaN, which == would call different.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietErrorLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    dxf_full::DxfDrawing d;
    const std::uint32_t blocks = 1 + in.Next() % 12;
    for (std::uint32_t b = 0; b < blocks; ++b)
        d.names.push_back("B" + std::to_string(b));
    d.names.push_back("b0");    // the first block, other case
    d.names.push_back("NONE");  // no such block
    const auto firstLayer = static_cast<std::uint32_t>(d.names.size());
    for (const char* layer : kLayers)
        d.names.push_back(layer);

    ExpandOptions options;
    options.entityLimit = 200000;
    const std::uint8_t setup = in.Next();
    // Bit 0 turns the filter on and the bits above it pick the pattern, overlapping the later
    // flags: setup 19 gives 9 % 6 = 3, "[mo]*", and also has the 16 bit set, so a depth limit is
    // read.
    if (setup & 1)
        options.layerPatterns = {kPatterns[(setup >> 1) % 6]};
    if (setup & 16)
        options.depthLimit = 1 + in.Next() % 8;
    if (setup & 32)
        options.scale = in.Pick(kScales);
    if (setup & 64)
        options.tolerance = 0.01;  // mark blocks searched by the tolerant rule

    // The blocks all exist before an entity is made, so an insert can name its own block or a
    // later one, which is how cycles arise.
    for (std::uint32_t b = 0; b < blocks; ++b) {
        dxf_full::BlockDefinition def;
        def.name = b;
        def.base = Point(Coordinate(in), Coordinate(in));
        def.paperSpace = in.Next() == 7;
        d.blocks.push_back(std::move(def));
    }
    // Entities go to model space or a block until the bytes run out.
    while (!in.Done()) {
        // The two values past the blocks mean model space: with 3 blocks, 0 to 2 pick a block, 3
        // and 4 the model. Each pass consumes at least one byte, so the loop ends.
        const std::uint8_t where = in.Next() % (blocks + 2);
        dxf_full::RawEntity e = MakeEntity(in, d, blocks, firstLayer);
        if (where >= blocks)
            d.modelSpace.push_back(e);
        else
            d.blocks[where].entities.push_back(e);
    }

    ExpandResult first;
    ExpandDrawing(d, options, first);
    int length = 0;
    for (const ::Entity* e = first.loose.head; e != nullptr; e = e->next)
        ++length;
    FUZZ_CHECK(length == first.loose.count);
    FUZZ_CHECK(static_cast<std::int64_t>(first.loose.count) + static_cast<std::int64_t>(first.blockMarks.size()) <=
               options.entityLimit);
    FUZZ_CHECK(first.complete == first.error.empty());
    FUZZ_CHECK(first.blockDefinitions == static_cast<std::int64_t>(blocks));

    // Expands the same drawing again, so a trace the first run left in it or in static state can
    // show up as a difference.
    ExpandResult second;
    ExpandDrawing(d, options, second);
    FUZZ_CHECK(SameBits(Summary(first), Summary(second)));
    return 0;
}
