#include "display/BrushCache.h"

#include "display/Colour.h"

CBrushCache theBrushCache;

CBrushCache::CBrushCache() { hollow_.CreateStockObject(NULL_BRUSH); }

CBrush* CBrushCache::Get(double r, double g, double b) {
    const int ir = ColourByte(r), ig = ColourByte(g), ib = ColourByte(b);
    for (Entry* e = first_.get(); e; e = e->next.get())
        if (e->r == ir && e->g == ig && e->b == ib) return &e->brush;
    auto entry = std::make_unique<Entry>();
    entry->r = ir;
    entry->g = ig;
    entry->b = ib;
    entry->brush.CreateSolidBrush(RGB(ir, ig, ib));
    entry->next = std::move(first_);
    first_ = std::move(entry);
    return &first_->brush;
}

int CBrushCache::Count() const {
    int n = 0;
    for (const Entry* e = first_.get(); e; e = e->next.get()) ++n;
    return n;
}
