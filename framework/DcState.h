#pragma once

#include <string>
#include <vector>

#include "framework/GdiObjects.h"

// The selection state every device context keeps, with the SaveDC levels
// of a paint. Shared by the headless and the Qt device contexts.
class DcState {
public:
    CPen* pen = nullptr;      // null: nothing selected yet (the default pen)
    CBrush* brush = nullptr;  // null: nothing selected yet (the default brush)

    CPen* Select(CPen* p)
    {
        CPen* old = pen;
        pen = p;
        return old;
    }
    CBrush* Select(CBrush* b)
    {
        CBrush* old = brush;
        brush = b;
        return old;
    }
    // Returns the new level, counted from 1.
    int Save()
    {
        saved_.push_back({pen, brush});
        return static_cast<int>(saved_.size());
    }
    // A positive level restores that level and drops it and those above;
    // a negative one counts back from the newest. Other levels fail.
    bool Restore(int level)
    {
        const int count = static_cast<int>(saved_.size());
        const int target = level < 0 ? count + level + 1 : level;
        if (target < 1 || target > count)
            return false;
        pen = saved_[target - 1].pen;
        brush = saved_[target - 1].brush;
        saved_.resize(target - 1);
        return true;
    }

private:
    struct Saved {
        CPen* pen;
        CBrush* brush;
    };
    std::vector<Saved> saved_;
};

// "#rrggbb" of a platform colour.
std::string HexColour(COLORREF colour);
