#include "job/NearestOrder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>

#include "geometry/LargePageAllocator.h"
#include "job/GenericList.h"
#include "job/ImageBlock.h"
#include "job/LayoutType.h"

// Why the indexes give the same choice as looking at every point
// ---------------------------------------------------------------
// The computed distance d(X) = (X.x - R.x)^2 + (X.y - R.y)^2, rounded step by
// step, never decreases as X moves away from R along x or along y: each
// rounded difference, square and sum is monotone in its inputs. Hence
//  - in a column (x == R.x), d grows with |y - R.y| on each side of R, so the
//    points with the smallest d are the nearest group above and below and
//    their neighbours as long as d stays equal (rounding can make different
//    distances equal; then the one found first wins);
//  - for a box, d at the box point nearest to R is a lower bound for every
//    point in it, exactly, so pruning by it (only when strictly greater than
//    the best so far, ties compared by found order) loses nothing.
// Points at the same place form one group whose members leave in found
// order, because every choice takes the earliest point among equal d.
// Coordinates that are not finite (inf - inf gives NaN distances) use the
// plain scan.

namespace {

double Distance2(const Point& p, const Point& r)
{
    return (p.x - r.x) * (p.x - r.x) + (p.y - r.y) * (p.y - r.y);
}

// Every point against every other, as the visitor does.
std::vector<int> PlainOrder(const std::vector<Point>& points, const Point& corner)
{
    std::vector<int> left(points.size());
    std::iota(left.begin(), left.end(), 0);
    std::vector<int> order;
    order.reserve(points.size());
    Point r = corner;
    while (!left.empty()) {
        std::size_t best = 0;
        for (std::size_t i = 0; i < left.size(); ++i) {
            const Point& e = points[left[i]];
            const Point& m = points[left[best]];
            const bool eInColumn = e.x == r.x;
            if (m.x == r.x) {
                if (eInColumn && Distance2(e, r) < Distance2(m, r))
                    best = i;
            } else if (eInColumn || Distance2(e, r) < Distance2(m, r)) {
                best = i;
            }
        }
        order.push_back(left[best]);
        r = points[left[best]];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return order;
}

// A point with its index: sorted as plain records, the comparisons touch
// no other memory, and the walk reads the chosen point beside its index.
struct Member {
    double x, y;
    int index;
};

// A finite value's bits as an unsigned number in the order of the values;
// both zeros give the number of +0, as they compare equal.
std::uint64_t OrderKey(double v)
{
    if (v == 0.0)
        v = 0.0;
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// Byte digit of the keys, the last of y first and the first of x last.
unsigned Digit(const Member& m, int digit)
{
    return digit < 8 ? static_cast<unsigned>(OrderKey(m.y) >> (8 * digit)) & 0xFFu
                     : static_cast<unsigned>(OrderKey(m.x) >> (8 * (digit - 8))) & 0xFFu;
}

// The value whose OrderKey is key (of both zeros, +0).
double FromOrderKey(std::uint64_t key)
{
    const std::uint64_t bits = (key >> 63) != 0 ? key & ~(std::uint64_t{1} << 63) : ~key;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The bits of the keys that differ between members, gathered side by side
// (a byte of the key at a time, through tables), and spread out again:
// every other bit of a key is that of all the keys.
class KeyBits {
public:
    KeyBits(std::uint64_t all, std::uint64_t differ) : all_(all & ~differ)
    {
        for (int b = 0; b < 8; ++b) {
            const unsigned mask = static_cast<unsigned>(differ >> (8 * b)) & 0xFFu;
            if (mask == 0)
                continue;
            Part& part = parts_[count_++];
            part.byte = b;
            part.shift = bits_;
            part.bits = std::popcount(mask);
            bits_ += part.bits;
            for (unsigned v = 0; v < 256; ++v) {
                unsigned gathered = 0;
                int k = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    if ((mask >> bit) & 1u) {
                        gathered |= ((v >> bit) & 1u) << k;
                        ++k;
                    }
                }
                part.gather[v] = static_cast<std::uint8_t>(gathered);
                if ((v & ~mask) == 0)
                    part.spread[gathered] = static_cast<std::uint8_t>(v);
            }
        }
    }
    int Bits() const { return bits_; }
    std::uint64_t Gather(std::uint64_t key) const
    {
        std::uint64_t field = 0;
        for (int i = 0; i < count_; ++i) {
            const Part& part = parts_[i];
            field |= std::uint64_t{part.gather[(key >> (8 * part.byte)) & 0xFFu]} << part.shift;
        }
        return field;
    }
    std::uint64_t Spread(std::uint64_t field) const
    {
        std::uint64_t key = all_;
        for (int i = 0; i < count_; ++i) {
            const Part& part = parts_[i];
            const unsigned gathered = static_cast<unsigned>(field >> part.shift) & ((1u << part.bits) - 1u);
            key |= std::uint64_t{part.spread[gathered]} << (8 * part.byte);
        }
        return key;
    }

private:
    struct Part {
        int byte = 0;
        int shift = 0;
        int bits = 0;
        std::array<std::uint8_t, 256> gather{};
        std::array<std::uint8_t, 256> spread{};
    };
    std::uint64_t all_;
    std::array<Part, 8> parts_;
    int count_ = 0;
    int bits_ = 0;
};

// A sort of SortByPlace's order on 8-byte records: the differing bits of x
// and y gathered side by side above the index. Drawings of round coordinates on a
// grid need 32 bits or fewer for both; the records are a third of the
// members' size and the digits wider than a byte, so there are fewer passes
// over less memory. The places are made again from the keys, bit for bit,
// which is why a -0 (whose key is that of +0) takes the general sort.
bool SortByPlaceCompact(LargeVector<Member>& members, const KeyBits& bitsX, const KeyBits& bitsY)
{
    const int keyBits = bitsX.Bits() + bitsY.Bits();
    const std::size_t n = members.size();
    if (keyBits > 32 || n > std::size_t{INT_MAX})
        return false;
    LargeVector<std::uint64_t> records(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Member& m = members[i];
        const std::uint64_t key = (bitsX.Gather(OrderKey(m.x)) << bitsY.Bits()) | bitsY.Gather(OrderKey(m.y));
        records[i] = (key << 32) | static_cast<std::uint32_t>(m.index);
    }
    constexpr int kMostDigitBits = 11;
    const int passes = (keyBits + kMostDigitBits - 1) / kMostDigitBits;
    if (passes > 0) {
        const int digitBits = (keyBits + passes - 1) / passes;
        const std::uint64_t digitMask = (std::uint64_t{1} << digitBits) - 1;
        std::vector<std::uint32_t> counts(static_cast<std::size_t>(passes) << digitBits);
        for (const std::uint64_t r : records) {
            for (int p = 0; p < passes; ++p)
                ++counts[(static_cast<std::size_t>(p) << digitBits) + ((r >> (32 + p * digitBits)) & digitMask)];
        }
        LargeVector<std::uint64_t> buffer(n);
        for (int p = 0; p < passes; ++p) {
            std::uint32_t* const c = counts.data() + (static_cast<std::size_t>(p) << digitBits);
            std::uint32_t sum = 0;
            for (std::size_t d = 0; d <= digitMask; ++d) {
                const std::uint32_t here = c[d];
                c[d] = sum;
                sum += here;
            }
            const int shift = 32 + p * digitBits;
            for (const std::uint64_t r : records)
                buffer[c[(r >> shift) & digitMask]++] = r;
            records.swap(buffer);
        }
    }
    const std::uint64_t yMask = (std::uint64_t{1} << bitsY.Bits()) - 1;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t r = records[i];
        const std::uint64_t key = r >> 32;
        members[i] = Member{FromOrderKey(bitsX.Spread(key >> bitsY.Bits())), FromOrderKey(bitsY.Spread(key & yMask)),
                            static_cast<int>(static_cast<std::uint32_t>(r))};
    }
    return true;
}

// Members (given in index order) by x, then y, then index: a stable radix
// sort of the keys, a byte a pass, which reads the records front to back
// instead of comparing them at random. A byte that all members share (most
// of them, on drawings of round coordinates) costs no pass.
void SortByPlace(LargeVector<Member>& members)
{
    const std::size_t n = members.size();
    if (n < 2)
        return;
    // The bytes that differ between members: those set in some key and
    // clear in another.
    std::uint64_t anyX = 0, allX = ~std::uint64_t{0}, anyY = 0, allY = ~std::uint64_t{0};
    bool negativeZero = false;
    for (const Member& m : members) {
        const std::uint64_t kx = OrderKey(m.x);
        const std::uint64_t ky = OrderKey(m.y);
        anyX |= kx;
        allX &= kx;
        anyY |= ky;
        allY &= ky;
        negativeZero |= std::signbit(m.x) && m.x == 0.0;
        negativeZero |= std::signbit(m.y) && m.y == 0.0;
    }
    const std::uint64_t differY = anyY ^ allY;
    const std::uint64_t differX = anyX ^ allX;
    if (!negativeZero && SortByPlaceCompact(members, KeyBits(allX, differX), KeyBits(allY, differY)))
        return;
    std::vector<int> digits;
    for (int digit = 0; digit < 16; ++digit) {
        const std::uint64_t differ = digit < 8 ? differY : differX;
        if (((differ >> (8 * (digit % 8))) & 0xFFu) != 0)
            digits.push_back(digit);
    }
    std::vector<std::array<std::uint32_t, 256>> counts(digits.size());
    for (const Member& m : members) {
        for (std::size_t d = 0; d < digits.size(); ++d)
            ++counts[d][Digit(m, digits[d])];
    }
    LargeVector<Member> buffer(n);
    for (std::size_t d = 0; d < digits.size(); ++d) {
        std::uint32_t sum = 0;
        for (std::uint32_t& c : counts[d]) {
            const std::uint32_t here = c;
            c = sum;
            sum += here;
        }
        for (const Member& m : members)
            buffer[counts[d][Digit(m, digits[d])]++] = m;
        members.swap(buffer);
    }
}

class Orderer {
public:
    // members: every point with its index, in index order.
    Orderer(LargeVector<Member> members, const Point& corner) : r_(corner), members_(std::move(members)) {}

    // Calls emit(index, point) for each point in the order, the point copied
    // from the sorted members (read in the order of the walk, not of the
    // points).
    template <class Emit>
    void Run(Emit emit);

private:
    struct Group {
        Point at;
        int head;  // next member (position in members_) to leave
        int end;
        int column;
        int prev;  // live neighbours in the column, by y
        int next;
    };
    struct Node {
        double x0, x1, y0, y1;
        int lo, hi;  // range of tree_
        int left, right;
    };
    // Beside the nodes, so that ending a group touches few cache lines.
    struct Liveness {
        int alive;  // live groups of a leaf, live children of any other node
        int parent;
    };
    static constexpr int kLeafGroups = 8;

    void BuildGroups();
    int MakeNode(int lo, int hi, int parent, double y0, double y1);
    void Split(int id);
    void YBounds(int lo, int hi, double& y0, double& y1) const;
    void SplitAlongY(int lo, int mid, int hi, double& frontY1, double& backY0);
    int ColumnOf(double x) const;
    int ChooseInColumn(int column, int last);
    int ChooseAnywhere();
    void Search(int node, double& bestD, int& bestIdx, int& bestGroup);
    void Take(int group);
    int FrontIndex(int group) const { return members_[groups_[group].head].index; }
    // The point of FrontIndex, bit for bit.
    Point FrontPoint(int group) const
    {
        const Member& m = members_[groups_[group].head];
        return Point(m.x, m.y);
    }

    Point r_;
    LargeVector<Member> members_;  // by group, indexes ascending within one
    LargeVector<Group> groups_;    // sorted by (x, y)
    std::vector<double> columnX_;
    std::vector<int> columnStart_;
    std::vector<int> columnAlive_;
    LargeVector<int> tree_;  // group ids in tree order
    // By group, apart from the groups, so that making a node reads little:
    // the deepest node made that holds it, and whether it has ended.
    LargeVector<int> leaf_;
    LargeVector<std::uint8_t> ended_;
    // For the splits: the groups' places in tree order, beside
    // tree_, so that the partitions and bounds read plain arrays front to
    // back; and room for the back half of a split along y.
    LargeVector<double> px_;
    LargeVector<double> py_;
    LargeVector<double> asideX_;
    LargeVector<double> asideY_;
    LargeVector<int> asideG_;
    LargeVector<double> ys_;  // the values a split along y selects from
    LargeVector<Node> nodes_;
    LargeVector<Liveness> liveness_;
};

void Orderer::BuildGroups()
{
    SortByPlace(members_);
    // Room that duplicates leave unused is never touched, so costs no memory.
    groups_.reserve(members_.size());
    for (int i = 0; i < static_cast<int>(members_.size()); ++i) {
        const Point p(members_[i].x, members_[i].y);
        if (groups_.empty() || !(groups_.back().at == p)) {
            if (columnX_.empty() || columnX_.back() != p.x) {
                columnX_.push_back(p.x);
                columnStart_.push_back(static_cast<int>(groups_.size()));
            }
            const int id = static_cast<int>(groups_.size());
            const int column = static_cast<int>(columnX_.size()) - 1;
            const bool first = columnStart_.back() == id;
            groups_.push_back(Group{p, i, i + 1, column, first ? -1 : id - 1, -1});
            if (!first)
                groups_[id - 1].next = id;
        } else {
            groups_.back().end = i + 1;
        }
    }
    columnStart_.push_back(static_cast<int>(groups_.size()));
    columnAlive_.resize(columnX_.size());
    for (std::size_t c = 0; c < columnX_.size(); ++c)
        columnAlive_[c] = columnStart_[c + 1] - columnStart_[c];
}

// The tree is split as the searches reach it, not beforehand: on a grid the
// walk mostly steps along its column, and the searches at the columns' ends
// look at little of the drawing.
//
// A node over the places px_, py_ with their groups tree_ in [lo, hi), in
// (x, y) order: its box's x bounds are the range's ends, y0 and y1 bound y
// over it, as the parent found them. Until it is split it counts its live
// groups, as a leaf does, and is its groups' leaf.
int Orderer::MakeNode(int lo, int hi, int parent, double y0, double y1)
{
    const int id = static_cast<int>(nodes_.size());
    nodes_.push_back(Node{px_[lo], px_[hi - 1], y0, y1, lo, hi, -1, -1});
    int alive = 0;
    for (int i = lo; i < hi; ++i) {
        const int g = tree_[i];
        leaf_[g] = id;
        alive += ended_[g] == 0 ? 1 : 0;
    }
    liveness_.push_back(Liveness{alive, parent});
    return id;
}

// Both halves of a split keep the (x, y) order: a split along x is the
// middle of the range, without a selection. A split node counts its live
// children.
void Orderer::Split(int id)
{
    const int lo = nodes_[id].lo;
    const int hi = nodes_[id].hi;
    const double y0 = nodes_[id].y0;
    const double y1 = nodes_[id].y1;
    const int mid = lo + (hi - lo) / 2;
    double leftY0 = y0, leftY1 = y1, rightY0 = y0, rightY1 = y1;
    if (px_[hi - 1] - px_[lo] < y1 - y0) {
        SplitAlongY(lo, mid, hi, leftY1, rightY0);
    } else {
        YBounds(lo, mid, leftY0, leftY1);
        YBounds(mid, hi, rightY0, rightY1);
    }
    const int left = MakeNode(lo, mid, id, leftY0, leftY1);
    const int right = MakeNode(mid, hi, id, rightY0, rightY1);
    nodes_[id].left = left;
    nodes_[id].right = right;
    liveness_[id].alive = (liveness_[left].alive > 0 ? 1 : 0) + (liveness_[right].alive > 0 ? 1 : 0);
}

void Orderer::YBounds(int lo, int hi, double& y0, double& y1) const
{
    y0 = std::numeric_limits<double>::infinity();
    y1 = -std::numeric_limits<double>::infinity();
    for (int i = lo; i < hi; ++i) {
        y0 = std::min(y0, py_[i]);
        y1 = std::max(y1, py_[i]);
    }
}

// Moves the mid - lo places of least y to the front of [lo, hi), of equal y
// the first ones, each half keeping its order. Gives the largest y of the
// front half and the least of the back half.
void Orderer::SplitAlongY(int lo, int mid, int hi, double& frontY1, double& backY0)
{
    const auto ys = ys_.begin();
    std::copy(py_.begin() + lo, py_.begin() + hi, ys);
    std::nth_element(ys, ys + (mid - lo), ys + (hi - lo));
    const double split = ys[mid - lo];
    backY0 = split;
    frontY1 = *std::max_element(ys, ys + (mid - lo));
    int equalLeft = mid - lo;
    for (int i = lo; i < hi; ++i)
        equalLeft -= py_[i] < split ? 1 : 0;
    int left = lo;
    int right = 0;
    for (int i = lo; i < hi; ++i) {
        const double x = px_[i];
        const double y = py_[i];
        const int g = tree_[i];
        if (y < split || (y == split && equalLeft-- > 0)) {
            px_[left] = x;
            py_[left] = y;
            tree_[left] = g;
            ++left;
        } else {
            asideX_[right] = x;
            asideY_[right] = y;
            asideG_[right] = g;
            ++right;
        }
    }
    std::copy(asideX_.begin(), asideX_.begin() + right, px_.begin() + left);
    std::copy(asideY_.begin(), asideY_.begin() + right, py_.begin() + left);
    std::copy(asideG_.begin(), asideG_.begin() + right, tree_.begin() + left);
}

int Orderer::ColumnOf(double x) const
{
    const auto it = std::lower_bound(columnX_.begin(), columnX_.end(), x);
    if (it == columnX_.end() || *it != x)
        return -1;
    return static_cast<int>(it - columnX_.begin());
}

// The earliest of the live groups of column with the smallest d. last is the
// group of the point reached last (R), when it lies in this column.
int Orderer::ChooseInColumn(int column, int last)
{
    int up;
    int down;
    int self = -1;
    if (last >= 0) {
        const Group& g = groups_[last];
        if (g.head < g.end)
            self = last;
        up = g.next;
        down = g.prev;
    } else {
        // Only the corner is not a point: every group is still live then.
        const auto begin = groups_.begin() + columnStart_[column];
        const auto end = groups_.begin() + columnStart_[column + 1];
        const auto it = std::lower_bound(begin, end, r_.y, [](const Group& g, double y) { return g.at.y < y; });
        up = it == end ? -1 : static_cast<int>(it - groups_.begin());
        down = it == begin ? -1 : static_cast<int>(it - groups_.begin()) - 1;
    }
    double dMin = std::numeric_limits<double>::infinity();
    bool any = false;
    for (int g : {self, up, down}) {
        if (g < 0)
            continue;
        const double d = Distance2(groups_[g].at, r_);
        if (!any || d < dMin)
            dMin = d;
        any = true;
    }
    int best = -1;
    auto offer = [&](int g) {
        if (best < 0 || FrontIndex(g) < FrontIndex(best))
            best = g;
    };
    if (self >= 0 && Distance2(groups_[self].at, r_) == dMin)
        offer(self);
    for (int g = up; g >= 0 && Distance2(groups_[g].at, r_) == dMin; g = groups_[g].next)
        offer(g);
    for (int g = down; g >= 0 && Distance2(groups_[g].at, r_) == dMin; g = groups_[g].prev)
        offer(g);
    return best;
}

void Orderer::Search(int id, double& bestD, int& bestIdx, int& bestGroup)
{
    if (liveness_[id].alive == 0)
        return;
    if (nodes_[id].left < 0 && nodes_[id].hi - nodes_[id].lo > kLeafGroups)
        Split(id);
    const Node& node = nodes_[id];
    if (node.left < 0) {
        for (int i = node.lo; i < node.hi; ++i) {
            const int g = tree_[i];
            const Group& group = groups_[g];
            if (group.head == group.end)
                continue;
            const double d = Distance2(group.at, r_);
            if (bestGroup >= 0 && !(d <= bestD))
                continue;
            const int idx = members_[group.head].index;
            if (bestGroup < 0 || d < bestD || idx < bestIdx) {
                bestD = d;
                bestIdx = idx;
                bestGroup = g;
            }
        }
        return;
    }
    auto bound = [this](const Node& n) {
        const Point nearest(std::clamp(r_.x, n.x0, n.x1), std::clamp(r_.y, n.y0, n.y1));
        return Distance2(nearest, r_);
    };
    int first = node.left;
    int second = node.right;
    double firstBound = bound(nodes_[first]);
    double secondBound = bound(nodes_[second]);
    if (secondBound < firstBound) {
        std::swap(first, second);
        std::swap(firstBound, secondBound);
    }
    if (bestGroup < 0 || !(firstBound > bestD))
        Search(first, bestD, bestIdx, bestGroup);
    if (bestGroup < 0 || !(secondBound > bestD))
        Search(second, bestD, bestIdx, bestGroup);
}

int Orderer::ChooseAnywhere()
{
    double bestD = 0.0;
    int bestIdx = INT_MAX;
    int bestGroup = -1;
    Search(0, bestD, bestIdx, bestGroup);
    return bestGroup;
}

void Orderer::Take(int group)
{
    Group& g = groups_[group];
    ++g.head;
    if (g.head < g.end)
        return;
    // Unlinked, the group keeps its own links: they name the live
    // neighbours the next column step starts from.
    if (g.prev >= 0)
        groups_[g.prev].next = g.next;
    if (g.next >= 0)
        groups_[g.next].prev = g.prev;
    --columnAlive_[g.column];
    // A leaf counts its live groups, any other node its live children: a
    // group's end walks up only as far as the nodes it empties, instead of
    // to the root every time.
    ended_[group] = 1;
    for (int n = leaf_[group]; n >= 0 && --liveness_[n].alive == 0;)
        n = liveness_[n].parent;
}

template <class Emit>
void Orderer::Run(Emit emit)
{
    BuildGroups();
    const std::size_t count = groups_.size();
    tree_.resize(count);
    leaf_.resize(count);
    ended_.assign(count, 0);
    if (count > 0) {
        px_.resize(count);
        py_.resize(count);
        for (std::size_t g = 0; g < count; ++g) {
            px_[g] = groups_[g].at.x;
            py_[g] = groups_[g].at.y;
            tree_[g] = static_cast<int>(g);
        }
        asideX_.resize(count);
        asideY_.resize(count);
        asideG_.resize(count);
        ys_.resize(count);
        // At most as many nodes as a tree split down to its leaves: none moves.
        nodes_.reserve(count / 2 + 1);
        liveness_.reserve(count / 2 + 1);
        double y0, y1;
        YBounds(0, static_cast<int>(count), y0, y1);
        MakeNode(0, static_cast<int>(count), -1, y0, y1);
    }

    int last = -1;
    for (std::size_t n = members_.size(); n > 0; --n) {
        const int column = last >= 0 ? groups_[last].column : ColumnOf(r_.x);
        const int chosen = column >= 0 && columnAlive_[column] > 0 ? ChooseInColumn(column, last) : ChooseAnywhere();
        r_ = FrontPoint(chosen);  // the point of FrontIndex(chosen)
        emit(FrontIndex(chosen), r_);
        Take(chosen);
        last = chosen;
    }
}

bool IsFinite(const Point& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

int TakeMember(void* userData, void* element)
{
    auto& members = *static_cast<LargeVector<Member>*>(userData);
    const auto& p = *static_cast<const Point*>(element);
    members.push_back(Member{p.x, p.y, static_cast<int>(members.size())});
    return 0;
}

int RemoveEvery(void*, void*)
{
    return LIST_REMOVE;
}

}  // namespace

std::vector<int> NearestOrder(const std::vector<Point>& points, const Point& corner)
{
    const bool finite = IsFinite(corner) && std::all_of(points.begin(), points.end(), IsFinite);
    if (!finite)
        return PlainOrder(points, corner);
    LargeVector<Member> members(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        members[i] = Member{points[i].x, points[i].y, static_cast<int>(i)};
    std::vector<int> order;
    order.reserve(points.size());
    Orderer(std::move(members), corner).Run([&order](int index, const Point&) { order.push_back(index); });
    return order;
}

void AppendInNearestOrder(GenericList* points, const Point& corner, ImageBlock& templateBlock, LayoutType& layout)
{
    // The points straight into the records the order sorts, and out of the
    // list before the order's own arrays are made.
    LargeVector<Member> members;
    members.reserve(static_cast<std::size_t>(ListCount(points)));
    ListVisit(points, TakeMember, &members);
    ListVisit(points, RemoveEvery, nullptr);
    const auto place = [&templateBlock, &layout](const Point& p) {
        templateBlock.SetCenter(p);
        layout.AppendBlock(templateBlock);
    };
    const bool finite = IsFinite(corner) && std::all_of(members.begin(), members.end(),
                                                        [](const Member& m) { return IsFinite(Point(m.x, m.y)); });
    if (finite) {
        // The blocks are made once the order's arrays are gone: the layout
        // is the largest thing the import makes, and they would add to it.
        LargeVector<Point> placed;
        placed.reserve(members.size());
        Orderer(std::move(members), corner).Run([&placed](int, const Point& p) { placed.push_back(p); });
        for (const Point& p : placed)
            place(p);
        return;
    }
    std::vector<Point> found(members.size());
    for (std::size_t i = 0; i < members.size(); ++i)
        found[i] = Point(members[i].x, members[i].y);
    for (int idx : PlainOrder(found, corner))
        place(found[static_cast<std::size_t>(idx)]);
}
