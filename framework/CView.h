#pragma once

#include <functional>

#include "framework/CDC.h"
#include "framework/CObject.h"
#include "framework/Win32Types.h"

class CDocument;

// The mouse pointer a view asks for over its client area.
enum class ViewCursor { Arrow, Cross, Pan };

// A view draws its document and takes the mouse and the keyboard. The window
// that hosts it (a Qt widget, or nothing in tests) sets the repaint request.
class CView : public CObject {
public:
    ~CView() override;

    virtual void OnDraw(CDC* dc) = 0;
    virtual void OnLButtonDown(unsigned flags, CPoint point)
    {
        (void)flags;
        (void)point;
    }
    // The second press of a double click comes here instead of OnLButtonDown.
    virtual void OnLButtonDblClk(unsigned flags, CPoint point)
    {
        (void)flags;
        (void)point;
    }
    virtual void OnRButtonDown(unsigned flags, CPoint point)
    {
        (void)flags;
        (void)point;
    }
    virtual void OnMButtonDown(unsigned flags, CPoint point)
    {
        (void)flags;
        (void)point;
    }
    virtual void OnMButtonUp(unsigned flags, CPoint point)
    {
        (void)flags;
        (void)point;
    }
    // flags carry MK_MBUTTON while the middle button is held.
    virtual void OnMouseMove(unsigned flags, CPoint point)
    {
        (void)flags;
        (void)point;
    }
    // delta: WHEEL_DELTA (120) per notch, positive away from the operator.
    virtual void OnMouseWheel(unsigned flags, int delta, CPoint point)
    {
        (void)flags;
        (void)delta;
        (void)point;
    }
    // key: a VK_ code. True when the view used it.
    virtual bool OnKeyDown(unsigned key)
    {
        (void)key;
        return false;
    }
    virtual ViewCursor Cursor() const { return ViewCursor::Arrow; }
    // Called by CDocument::UpdateAllViews.
    virtual void OnUpdate(CView* sender, long hint, CObject* hintObject);

    void AttachDocument(CDocument* doc);
    CDocument* GetDocument() const { return document_; }

    // The host's repaint request (which also looks at the cursor again);
    // counted for tests.
    void SetInvalidateHandler(std::function<void()> handler) { invalidate_ = std::move(handler); }
    void Invalidate();
    int InvalidateCount() const { return invalidateCount_; }

private:
    CDocument* document_ = nullptr;
    std::function<void()> invalidate_;
    int invalidateCount_ = 0;
};
