#pragma once

#include <algorithm>
#include <vector>

// Many ascending runs of ids in one flat array, each run with "next alive"
// skipping: an id that was once found dead is jumped over from then on, and
// chains of dead ids are shortened as they are walked (path compression), so
// walking a run costs about one step per live id visited. Ids only ever die.
class AliveRuns {
public:
    // Build: StartRun, then Add ascending ids, for each run in turn; then Seal.
    int StartRun()
    {
        starts_.push_back(static_cast<int>(ids_.size()));
        return static_cast<int>(starts_.size()) - 1;
    }
    void Add(int id) { ids_.push_back(id); }
    void Seal()
    {
        starts_.push_back(static_cast<int>(ids_.size()));
        skip_.resize(ids_.size() + 1);
        for (std::size_t i = 0; i < skip_.size(); ++i)
            skip_[i] = static_cast<int>(i);
        cursor_.assign(starts_.begin(), starts_.end() - 1);
    }

    int Begin(int run) const { return starts_[run]; }
    int End(int run) const { return starts_[run + 1]; }
    bool Empty(int run) const { return Begin(run) == End(run); }
    int Id(int pos) const { return ids_[pos]; }

    // First position of run whose id is greater than after. Callers ask
    // with after never decreasing, so each run keeps a cursor that only
    // moves forward: the whole pass costs one step per id.
    int After(int run, int after)
    {
        int& at = cursor_[run];
        const int end = End(run);
        while (at < end && ids_[at] <= after)
            at = std::max(at + 1, skip_[at]);
        return at;
    }

    // First position at or after pos (within its run, ending at end) whose id
    // is alive; end when none is.
    template <class Alive>
    int NextAlive(int pos, int end, Alive&& alive)
    {
        int at = pos;
        while (at < end) {
            const int jump = skip_[at];
            if (jump != at) {
                at = jump;
                continue;
            }
            if (alive(ids_[at]))
                break;
            skip_[at] = at + 1;
            ++at;
        }
        if (at > end)
            at = end;
        // Everything between pos and at is dead: point it straight at at.
        for (int t = pos; t < at;) {
            const int following = skip_[t];
            skip_[t] = at;
            t = following > t ? following : t + 1;
        }
        return at;
    }

private:
    std::vector<int> starts_;
    std::vector<int> ids_;
    std::vector<int> skip_;
    std::vector<int> cursor_;
};
