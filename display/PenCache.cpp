#include "display/PenCache.h"

#include "display/Colour.h"

CPenCache thePenCache;

CPen* CPenCache::Get(double r, double g, double b) {
    const int ir = ColourByte(r), ig = ColourByte(g), ib = ColourByte(b);
    // Entries have distinct keys, so the one last found is the list's answer
    // whenever its key matches; a paint asks for the same few colours in turn.
    if (last_ && last_->r == ir && last_->g == ig && last_->b == ib) return &last_->pen;
    for (Entry* e = first_.get(); e; e = e->next.get()) {
        if (e->r == ir && e->g == ig && e->b == ib) {
            last_ = e;
            return &e->pen;
        }
    }
    auto entry = std::make_unique<Entry>();
    entry->r = ir;
    entry->g = ig;
    entry->b = ib;
    entry->pen.CreatePen(PS_SOLID, 1, RGB(ir, ig, ib));
    entry->next = std::move(first_);
    first_ = std::move(entry);
    last_ = first_.get();
    return &first_->pen;
}

int CPenCache::Count() const {
    int n = 0;
    for (const Entry* e = first_.get(); e; e = e->next.get()) ++n;
    return n;
}
