#include "display/BrushCache.h"

#include "display/Colour.h"

CBrushCache theBrushCache;

CBrushCache::CBrushCache()
{
    hollow_.CreateStockObject(NULL_BRUSH);
}

CBrush* CBrushCache::Get(double r, double g, double b)
{
    const int ir = ColourByte(r), ig = ColourByte(g), ib = ColourByte(b);
    // Entries have distinct keys, so one found before is the list's answer
    // whenever its key matches; a paint switches between two colours in turn.
    for (Entry* e : recent_)
        if (e && e->r == ir && e->g == ig && e->b == ib)
            return &e->brush;
    for (Entry* e = first_.get(); e; e = e->next.get()) {
        if (e->r == ir && e->g == ig && e->b == ib) {
            Remember(e);
            return &e->brush;
        }
    }
    auto entry = std::make_unique<Entry>();
    entry->r = ir;
    entry->g = ig;
    entry->b = ib;
    entry->brush.CreateSolidBrush(RGB(ir, ig, ib));
    entry->next = std::move(first_);
    first_ = std::move(entry);
    Remember(first_.get());
    return &first_->brush;
}

int CBrushCache::Count() const
{
    int n = 0;
    for (const Entry* e = first_.get(); e; e = e->next.get())
        ++n;
    return n;
}

void CBrushCache::Remember(Entry* e)
{
    recent_[1] = recent_[0];
    recent_[0] = e;
}
