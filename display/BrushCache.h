#pragma once

#include <memory>

#include "framework/GdiObjects.h"

// One solid brush per distinct 8-bit colour, kept until exit, and the hollow
// brush selected when figures are not filled.
class CBrushCache {
public:
    CBrushCache();
    CBrushCache(const CBrushCache&) = delete;
    CBrushCache& operator=(const CBrushCache&) = delete;

    CBrush* Get(double r, double g, double b);
    CBrush* HollowBrush() { return &hollow_; }
    int Count() const;

private:
    struct Entry {
        int r, g, b;
        CBrush brush;
        std::unique_ptr<Entry> next;
    };
    std::unique_ptr<Entry> first_;  // newest entry first
    void Remember(Entry* e);
    Entry* recent_[2] = {nullptr, nullptr};  // the last two entries found in the list
    CBrush hollow_;
};

extern CBrushCache theBrushCache;
