#pragma once

#include <algorithm>
#include <vector>

#include "geometry/LargePageAllocator.h"

// Many ascending runs of ids in one flat array, each run with "next alive"
// skipping: an id that was once found dead is jumped over from then on, and
// chains of dead ids are shortened as they are walked (path compression), so
// walking a run costs about one step per live id visited. Ids only ever die.
class AliveRuns {
public:
    // Build: StartRun, then Add ascending ids, for each run in turn; then Seal.
    int StartRun()
    {
        starts_.push_back(static_cast<int>(entries_.size()));
        return static_cast<int>(starts_.size()) - 1;
    }
    void Add(int id) { entries_.push_back(Entry{id, static_cast<int>(entries_.size())}); }
    void Seal()
    {
        starts_.push_back(static_cast<int>(entries_.size()));
        entries_.push_back(Entry{-1, static_cast<int>(entries_.size())});
        cursor_.assign(starts_.begin(), starts_.end() - 1);
    }

    // Or all at once, already sealed: runs runs, item i (0 to items - 1)
    // going into run runOf(i), or none when that is negative; each run gets
    // its items ascending (a counting sort). Without cursors, which saves an
    // int per run: After cannot be asked, Advance with the caller's can.
    // placed(i, position) hears where each item went, in item order.
    template <class RunOf, class Placed>
    void BuildByRun(int runs, int items, RunOf&& runOf, Placed&& placed)
    {
        starts_.assign(static_cast<std::size_t>(runs) + 1, 0);
        for (int i = 0; i < items; ++i) {
            const int r = runOf(i);
            if (r >= 0)
                ++starts_[static_cast<std::size_t>(r) + 1];
        }
        for (int r = 0; r < runs; ++r)
            starts_[static_cast<std::size_t>(r) + 1] += starts_[static_cast<std::size_t>(r)];
        const int total = starts_.back();
        entries_.assign(static_cast<std::size_t>(total) + 1, Entry{-1, total});
        // Each run's start serves as its fill cursor, so it ends at the next
        // run's start; shifted back by one run after.
        for (int i = 0; i < items; ++i) {
            const int r = runOf(i);
            if (r < 0)
                continue;
            const int pos = starts_[static_cast<std::size_t>(r)]++;
            entries_[static_cast<std::size_t>(pos)] = Entry{i, pos};
            placed(i, pos);
        }
        for (int r = runs - 1; r > 0; --r)
            starts_[static_cast<std::size_t>(r)] = starts_[static_cast<std::size_t>(r) - 1];
        if (runs > 0)
            starts_[0] = 0;
        cursor_.clear();
    }
    template <class RunOf>
    void BuildByRun(int runs, int items, RunOf&& runOf)
    {
        BuildByRun(runs, items, runOf, [](int, int) {});
    }

    int Begin(int run) const { return starts_[run]; }
    // Positions of every run (after Seal): 0 to Size() - 1.
    int Size() const { return starts_.back(); }
    int End(int run) const { return starts_[run + 1]; }
    int Id(int pos) const { return entries_[pos].id; }
    [[gnu::always_inline]] void Prefetch(int pos) const { __builtin_prefetch(&entries_[pos]); }

    // First position of run whose id is greater than after. Callers ask
    // with after never decreasing, so each run keeps a cursor that only
    // moves forward: the whole pass costs one step per id.
    int After(int run, int after) { return Advance(cursor_[run], End(run), after); }

    // The same with a cursor the caller keeps.
    int Advance(int& at, int end, int after) const
    {
        while (at < end && entries_[at].id <= after)
            at = std::max(at + 1, entries_[at].skip);
        return at;
    }

    // First position at or after pos (within its run, ending at end) whose id
    // is alive; end when none is.
    template <class Alive>
    int NextAlive(int pos, int end, Alive&& alive)
    {
        int at = pos;
        while (at < end) {
            Entry& e = entries_[at];
            if (e.skip != at) {
                at = e.skip;
                continue;
            }
            if (alive(e.id))
                break;
            e.skip = at + 1;
            ++at;
        }
        if (at > end)
            at = end;
        // Everything between pos and at is dead: point it straight at at.
        for (int t = pos; t < at;) {
            const int following = entries_[t].skip;
            entries_[t].skip = at;
            t = following > t ? following : t + 1;
        }
        return at;
    }

private:
    struct Entry {
        int id;
        int skip;  // itself while not known dead; else a later position
    };
    LargeVector<int> starts_;
    LargeVector<Entry> entries_;
    LargeVector<int> cursor_;
};
