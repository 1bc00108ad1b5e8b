#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "geometry/LargePageAllocator.h"
#include "geometry/Point.h"

class LayoutType;

// What the job file will make of the block positions: each block's table
// position (centre plus global offset, as the writer computes it) against
// the value its text at the job's digit count reads back as. Blocks are
// named by their number in the job file (list order, from 1).

// Two or more blocks whose texts read back as the same position: the
// machine would expose them on top of each other.
struct SharedJobPosition {
    Point written;
    std::vector<int> blocks;  // ascending
};

struct JobBlockAt {
    int block;
    Point written;
};

struct JobCheckResult {
    int digits = 3;
    int blocks = 0;
    // In the order of their first block.
    std::vector<SharedJobPosition> shared;
    int sharedBlocks = 0;  // blocks in all the shared positions
    // The block the rounding moved farthest (0 when none moved beyond the
    // binary noise of a decimal number), from where to where, and how far.
    int movedBlock = 0;
    double largestMove = 0.0;
    Point movedFrom;
    Point movedTo;
    // Blocks whose written position lies off the table extents (edges
    // belong to the table), or is not a number at all; ascending. Large
    // pages: a drawing in other units has every block here.
    LargeVector<JobBlockAt> outside;

    bool Clean() const { return shared.empty() && movedBlock == 0 && outside.empty(); }
};

// Checks the layout as the job settings (global offset, table extents,
// job_digits) would have it written now.
JobCheckResult CheckJob(LayoutType& layout);
// The same at another digit count.
JobCheckResult CheckJob(LayoutType& layout, int digits);

// The checks fed block by block in list order by a walk that has the written
// texts at hand (the job file writer): what CheckJob gives, without a walk
// of their own.
class JobCheckCollector {
public:
    explicit JobCheckCollector(int digits);
    int Digits() const { return result_.digits; }
    // number: the block's number in the job file; intended: its centre plus
    // the global offset, as the writer sums them; written: what the texts of
    // intended read back as (ReadBackJobText).
    void Add(int number, const Point& intended, const Point& written);
    // Room for every block of layout at once (its cursor untouched): a
    // growing list would hold its old and new copies together, at the
    // save's peak.
    void ReserveFor(const LayoutType& layout);
    // The result; the collector is spent.
    JobCheckResult Finish();

    // Every block's written position, in the order given (not a number
    // included): the index tells the block.
    struct Place {
        double x, y;
    };

private:
    JobCheckResult result_;
    LargeVector<Place> places_;  // a large job's: large pages, fewer faults
    std::vector<int> numbers_;   // the block numbers, when they did not run 1, 2, 3...
    std::size_t expected_ = 0;   // the blocks ReserveFor counted
    double largest2_ = 0.0;
};

// The value a job file number text (FormatJobNumberTo's, its blanks
// included) reads back as; not a number when it reads as none.
double ReadBackJobText(const char* text, std::size_t length);

// Feeds every block of the layout (list order) to collector, as the job
// would be written now (global offset, collector.Digits()).
void CollectJobChecks(LayoutType& layout, JobCheckCollector& collector);

// One line per finding, for a terminal or a box: at most a few of each kind
// are named, the rest counted. Empty when the result is clean.
std::vector<std::string> DescribeJobChecks(const JobCheckResult& result);
