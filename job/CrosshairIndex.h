#pragma once

#include "job/FinderBudget.h"

class CQvo1Doc;
class EntityList;
struct GenericList;

// Finds exactly the crosshairs that the scan restarting from the first entity
// after every find gives (the same points, in the same order, with the same
// entities taken out of the list and the same extents), in near-linear time
// for real drawings. Every pair is still decided by CrossingPoint itself;
// indexes only choose which pairs are worth asking (CrosshairIndex.cpp says
// why no pair that passes is ever left out). Copies piled at one place cost
// about one test per group of them. A search that would spend more pair
// tests than budget allows (null: the default budget) stops there with what
// it found so far; FindCrosshairsMeasured takes a budget of its own.
void FindCrosshairsIndexed(EntityList& entities, GenericList* points, CQvo1Doc& doc);

// How far inside the finder's windows the pairs it accepted lay, each as a
// fraction of its window (the tests hold them below 1). Of a pair that lies
// in both windows, the one it lies deeper in counts.
struct FinderMargins {
    int pairs = 0;           // accepted pairs of moderate lines
    double largest = 0.0;    // of every pair, the fraction of its nearer window
    double midpoint = 0.0;   // of pairs lying deeper in the midpoint window
    double direction = 0.0;  // of pairs lying deeper in the line window: the angle
    double offset = 0.0;     // and A's midpoint's distance from B's line
};

// Whether the finder asks the memory ahead of its passes for what they will
// read, which pays when its tables outgrow the caches and partners lie far
// apart in the file, and costs more than it saves otherwise. Either way it
// finds the same, with the same pair tests; the tests hold the two ways to
// each other.
enum class FinderAhead { kChoose, kAlways, kNever };

// FindCrosshairsIndexed, also measuring the margins into margins (when not
// null), within budget (null: the default one), which tells how many pair
// tests were made and whether it ran out.
void FindCrosshairsMeasured(EntityList& entities, GenericList* points, CQvo1Doc& doc, FinderMargins* margins,
                            FinderBudget* budget = nullptr, FinderAhead ahead = FinderAhead::kChoose);
