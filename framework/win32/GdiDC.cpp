/*
 * Draws through a GDI device context with the framework's own pens and brushes. SelectObject,
 * SaveDC and RestoreDC go to the recorded state and not to the HDC; the matching GDI object is
 * looked up in a process-wide cache and selected just before a figure is drawn. The destructor
 * therefore has only the two original objects to put back.
 */
#include "framework/win32/GdiDC.h"

#include "framework/win32/WindowsApi.h"

#include <map>
#include <string>

namespace {

// One GDI object per colour for the whole run, deleted at exit.
class GdiObjectCache {
public:
    ~GdiObjectCache()
    {
        for (auto& [colour, pen] : pens_)
            DeleteObject(pen);
        for (auto& [colour, brush] : brushes_)
            DeleteObject(brush);
    }
    HPEN Pen(const CPen& pen)
    {
        // Width is part of the key, so pens of one colour but different widths get separate
        // objects.
        const auto key = std::make_pair(pen.color, pen.width);
        auto it = pens_.find(key);
        if (it != pens_.end())
            return it->second;
        HPEN made = CreatePen(PS_SOLID, pen.width, pen.color);
        // A failed creation is not stored, so the next request for this pen tries again.
        if (made)
            pens_.emplace(key, made);
        return made;
    }
    HBRUSH Brush(const CBrush& brush)
    {
        // A stock object, so it is neither counted nor deleted with the cached ones.
        if (brush.hollow)
            return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        auto it = brushes_.find(brush.color);
        if (it != brushes_.end())
            return it->second;
        HBRUSH made = CreateSolidBrush(brush.color);
        if (made)
            brushes_.emplace(brush.color, made);
        return made;
    }
    int Count() const { return static_cast<int>(pens_.size() + brushes_.size()); }

private:
    std::map<std::pair<COLORREF, int>, HPEN> pens_;
    std::map<COLORREF, HBRUSH> brushes_;
};

GdiObjectCache& Cache()
{
    static GdiObjectCache cache;
    return cache;
}

HDC Dc(void* hdc)
{
    return static_cast<HDC>(hdc);
}

}  // namespace

int GdiObjectsMade()
{
    return Cache().Count();
}

GdiDC::GdiDC(void* hdc, int width, int height) : hdc_(hdc), width_(width), height_(height)
{
    // Read before anything is selected, since the destructor and the fallbacks in ApplyPen and
    // ApplyBrush rely on these handles.
    originalPen_ = GetCurrentObject(Dc(hdc_), OBJ_PEN);
    originalBrush_ = GetCurrentObject(Dc(hdc_), OBJ_BRUSH);
}

GdiDC::~GdiDC()
{
    if (appliedPen_)
        ::SelectObject(Dc(hdc_), static_cast<HGDIOBJ>(originalPen_));
    if (appliedBrush_)
        ::SelectObject(Dc(hdc_), static_cast<HGDIOBJ>(originalBrush_));
}

void GdiDC::ApplyPen()
{
    void* want = state_.pen ? static_cast<void*>(Cache().Pen(*state_.pen)) : originalPen_;
    if (!want)
        want = originalPen_;  // no GDI object left: draw with the DC's own
    // A null appliedPen_ means the original is in place. Ten lines drawn with one pen select it
    // once.
    if (want == (appliedPen_ ? appliedPen_ : originalPen_))
        return;
    ::SelectObject(Dc(hdc_), static_cast<HGDIOBJ>(want));
    appliedPen_ = want == originalPen_ ? nullptr : want;
}

void GdiDC::ApplyBrush()
{
    // Same steps as ApplyPen; a hollow brush arrives here as the stock NULL_BRUSH, which leaves a
    // figure's inside unpainted.
    void* want = state_.brush ? static_cast<void*>(Cache().Brush(*state_.brush)) : originalBrush_;
    if (!want)
        want = originalBrush_;
    if (want == (appliedBrush_ ? appliedBrush_ : originalBrush_))
        return;
    ::SelectObject(Dc(hdc_), static_cast<HGDIOBJ>(want));
    appliedBrush_ = want == originalBrush_ ? nullptr : want;
}

void GdiDC::MoveTo(int x, int y)
{
    // Moving draws nothing, so no pen is applied.
    MoveToEx(Dc(hdc_), x, y, nullptr);
}

void GdiDC::LineTo(int x, int y)
{
    ApplyPen();
    ::LineTo(Dc(hdc_), x, y);
}

void GdiDC::Rectangle(int x1, int y1, int x2, int y2)
{
    ApplyPen();
    ApplyBrush();
    ::Rectangle(Dc(hdc_), x1, y1, x2, y2);
}

void GdiDC::Ellipse(int x1, int y1, int x2, int y2)
{
    ApplyPen();
    ApplyBrush();
    ::Ellipse(Dc(hdc_), x1, y1, x2, y2);
}

void GdiDC::TextOut(int x, int y, const char* text, int length)
{
    if (!text || length <= 0)
        return;
    // The canvas's texts are single bytes, read as Latin-1 as the Qt side does.
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    // Going through unsigned char keeps high bytes in range: 0xE9 becomes U+00E9 and is not
    // sign-extended.
    for (int i = 0; i < length; ++i)
        wide[static_cast<std::size_t>(i)] = static_cast<unsigned char>(text[i]);
    TextOutW(Dc(hdc_), x, y, wide.data(), length);
}

CPen* GdiDC::SelectObject(CPen* pen)
{
    return state_.Select(pen);
}

CBrush* GdiDC::SelectObject(CBrush* brush)
{
    return state_.Select(brush);
}

int GdiDC::SaveDC()
{
    return state_.Save();
}

bool GdiDC::RestoreDC(int savedDC)
{
    return state_.Restore(savedDC);
}
