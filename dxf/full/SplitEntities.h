#pragma once

// The ENTITIES section of a big ASCII drawing read in two halves at once
// (part of DrawingParser). At the section's start, a point about halfway
// through the rest of the file is chosen where an entity seems to begin: a
// line "0" after a line end, then a line with the name of a kept kind (which
// could not be a code line, so the "0" is one). A second thread reads from
// there, as a parser of its own, to the section's ENDSEC, reporting nothing.
// The reading thread goes on as ever, and when it reaches an entity that
// begins exactly there it takes the second half's entities, counts and
// names over, in file order, as if it had read them itself, and goes on
// after the ENDSEC. A second half is thrown away, and the reading thread
// reads those bytes itself, whenever it would not be exactly what that
// read gives: the reading thread passes the point inside an entity or ends
// the section first, the second half reports anything (its reports would
// need the counts of the first), stops without its ENDSEC, or cannot be
// read; and when the stream cannot be moved past it.
//
// The second half writes its plain entities straight into the room the
// reading thread reserved, from a point the reading thread's own plain
// entities do not reach (past it they are kept whole), and starts with the
// names known so far: taking it over copies its entity indexes only, and
// its lines are moved as they are read back.

#include "dxf/EntityStart.h"
#include "platform/PositionalRead.h"

namespace dxf_full {

// An impossible name (no value line holds a line end): index 0 of a second
// half's names, so that a real name is never index 0 there and a block
// name left 0 stays so.
inline constexpr char kNoName[] = "\n";

template <class Source>
struct DrawingParser<Source>::Half {
    std::int64_t base = 0;     // file byte of the reader's offset 0
    std::int64_t start = 0;    // reader's offset of the first entity's code line
    std::int64_t joinEnd = 0;  // reader's offset just after that entity's first pair
    int fd = -1;
    std::size_t lentFrom = 0;    // plain entry where the lent room starts
    std::size_t namesKnown = 0;  // names the second half started with (0: kNoName alone)
    std::string modelHandle;
    std::string paperHandle;

    // The second half's results, valid when ok.
    DxfDrawing drawing;
    std::array<std::int64_t, kCountedNames.size()> kindCounts{};
    std::vector<std::pair<std::string, std::int64_t>> otherCounts;
    std::int64_t endsecEnd = 0;  // reader's offset after the ENDSEC pair
    std::int64_t lines = 0;      // lines from start through the ENDSEC pair
    bool ok = false;

    std::atomic<bool> cancel{false};
    std::thread thread;

    ~Half()
    {
        cancel.store(true, std::memory_order_relaxed);
        if (thread.joinable())
            thread.join();
    }
};

template <class Source>
void DrawingParser<Source>::StartSecondHalf()
{
    InputBuffer& in = src_.Input();
    const int fd = in.PositionalFd();
    const std::int64_t at = src_.BytePosition();
    const std::int64_t rest = in.StreamSize() - at;
    if (fd < 0 || rest < 2 || rest < splitThreshold_)
        return;
    // Halfway: with nothing copied at the join, both halves then end at
    // about the same time (measured against 15/32 and 17/32 of the rest).
    const std::int64_t middle = at + rest / 2;
    constexpr std::size_t kWindow = std::size_t{1} << 16;
    std::vector<char> window(kWindow + 1);
    const std::int64_t from = std::max<std::int64_t>(middle - 1, at);
    const std::int64_t read = ReadAt(fd, window.data(), kWindow, in.Base() + from);
    if (read < 2)
        return;
    const auto got = static_cast<std::size_t>(read);
    std::size_t end = 0;
    static constexpr std::string_view kKinds[] = {"LINE", "CIRCLE", "ARC", "TEXT", "LWPOLYLINE", "POLYLINE", "INSERT"};
    const std::int64_t found = entity_start::Find(window.data() + 1, got - 1, kKinds, end);
    if (found < 0)
        return;
    auto half = std::make_unique<Half>();
    half->base = in.Base();
    half->start = from + 1 + found;
    half->joinEnd = from + 1 + static_cast<std::int64_t>(end);
    half->fd = fd;
    half->modelHandle = modelHandle_;
    half->paperHandle = paperHandle_;
    half->namesKnown = d_.names.size();
    if (d_.names.empty())
        half->drawing.names.emplace_back(kNoName);
    else
        half->drawing.names = d_.names;
    // The reserved room shared as the bytes are.
    half->lentFrom = static_cast<std::size_t>(static_cast<double>(d_.modelSpace.Room()) *
                                              static_cast<double>(half->start - at) / static_cast<double>(rest));
    if (!d_.modelSpace.Lend(half->drawing.modelSpace, half->lentFrom))
        return;
    Half& h = *half;
    try {
        h.thread = std::thread([&h] { ReadSecondHalf(h); });
    } catch (...) {
        d_.modelSpace.EndLoan();
        return;  // no thread: read as ever
    }
    half_ = std::move(half);
}

template <class Source>
void DrawingParser<Source>::ReadSecondHalf(Half& h)
{
    InputBuffer in(h.fd, h.base + h.start, std::size_t{1} << 18);
    Reporter reporter = Reporter::Silent(h.drawing);
    Source source(in, reporter);
    DrawingParser parser(source, h.drawing, reporter);
    parser.secondHalf_ = true;
    parser.cancel_ = &h.cancel;
    parser.section_ = Section::Entities;
    parser.modelHandle_ = h.modelHandle;
    parser.paperHandle_ = h.paperHandle;
    if (!parser.Advance() || parser.cur_.code != 0 || source.BytePosition() - h.base != h.joinEnd)
        return;
    if (!parser.ReadEntityList() || parser.endsecEnd_ < 0 || reporter.Spoke() || in.ReadFailed() ||
        h.cancel.load(std::memory_order_relaxed))
        return;
    h.kindCounts = parser.kindCounts_;
    for (const auto& [name, count] : parser.otherCounts_)
        h.otherCounts.emplace_back(name, count);
    h.endsecEnd = parser.endsecEnd_ - h.base;
    h.lines = parser.endsecLines_;
    h.ok = true;
}

template <class Source>
void DrawingParser<Source>::DropSecondHalf()
{
    // Its thread is gone before the lent room is written again.
    half_.reset();
    d_.modelSpace.EndLoan();
    if (splitOutcome_ != nullptr)
        *splitOutcome_ = SplitOutcome::FellBack;
}

// cur_ is a code-0 pair of the ENTITIES section ending at or past the
// join: true when the second half was taken over (the stream is then at
// its ENDSEC pair's end), false when this read goes on alone.
template <class Source>
bool DrawingParser<Source>::JoinSecondHalf()
{
    if (src_.BytePosition() != half_->joinEnd) {
        DropSecondHalf();
        return false;
    }
    Half& h = *half_;
    h.thread.join();
    // Lines before the entity's code line.
    const std::int64_t lineShift = cur_.line - 1;
    if (!h.ok || !src_.JumpTo(h.endsecEnd, lineShift + h.lines)) {
        DropSecondHalf();
        return false;
    }
    DxfDrawing& second = h.drawing;
    // The second half's names in this read's table (names new to it in the
    // order it met them); left empty when each keeps its index.
    std::vector<std::uint32_t> names(second.names.size());
    bool same = h.namesKnown != 0;
    for (std::size_t i = 0; i < second.names.size(); ++i) {
        if (i < h.namesKnown)
            names[i] = static_cast<std::uint32_t>(i);
        else if (i == 0)
            names[i] = 0;  // kNoName
        else
            names[i] = names_.Intern(second.names[i]);
        same = same && names[i] == i;
    }
    if (same)
        names.clear();
    d_.modelSpace.TakeOver(second.modelSpace, h.lentFrom, lineShift, names,
                           static_cast<std::uint32_t>(d_.vertices.size()));
    d_.vertices.insert(d_.vertices.end(), second.vertices.begin(), second.vertices.end());
    for (std::size_t i = 0; i < kindCounts_.size(); ++i)
        kindCounts_[i] += h.kindCounts[i];
    for (const auto& [name, count] : h.otherCounts) {
        auto found = otherCounts_.find(name);
        if (found == otherCounts_.end())
            found = otherCounts_.emplace(name, 0).first;
        found->second += count;
    }
    d_.paperSpaceCount += second.paperSpaceCount;
    half_.reset();
    if (splitOutcome_ != nullptr)
        *splitOutcome_ = SplitOutcome::Joined;
    return true;
}

}  // namespace dxf_full
