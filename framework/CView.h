#pragma once

#include <functional>

#include "framework/CDC.h"
#include "framework/CObject.h"
#include "framework/Win32Types.h"

class CDocument;

// A view draws its document and takes the mouse. The window that hosts it
// (a Qt widget, or nothing in tests) sets the repaint request.
class CView : public CObject {
public:
    ~CView() override;

    virtual void OnDraw(CDC* dc) = 0;
    virtual void OnLButtonDown(unsigned flags, CPoint point) { (void)flags; (void)point; }
    virtual void OnRButtonDown(unsigned flags, CPoint point) { (void)flags; (void)point; }
    // Called by CDocument::UpdateAllViews.
    virtual void OnUpdate(CView* sender, long hint, CObject* hintObject);

    void AttachDocument(CDocument* doc);
    CDocument* GetDocument() const { return document_; }

    // The host's repaint request; counted for tests.
    void SetInvalidateHandler(std::function<void()> handler) { invalidate_ = std::move(handler); }
    void Invalidate();
    int InvalidateCount() const { return invalidateCount_; }

private:
    CDocument* document_ = nullptr;
    std::function<void()> invalidate_;
    int invalidateCount_ = 0;
};
