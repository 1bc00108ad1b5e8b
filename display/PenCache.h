#pragma once

#include <memory>

#include "framework/GdiObjects.h"

// One solid pen of width 1 per distinct 8-bit colour, kept until exit, so a
// paint creates no pens after the first.
class CPenCache {
public:
    CPenCache() = default;
    CPenCache(const CPenCache&) = delete;
    CPenCache& operator=(const CPenCache&) = delete;

    CPen* Get(double r, double g, double b);
    int Count() const;

private:
    struct Entry {
        int r, g, b;
        CPen pen;
        std::unique_ptr<Entry> next;
    };
    std::unique_ptr<Entry> first_;  // newest entry first
    void Remember(Entry* e);
    Entry* recent_[2] = {nullptr, nullptr};  // the last two entries found in the list
};

extern CPenCache thePenCache;
