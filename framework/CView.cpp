/*
 * Keeps the link between view and document the same on both sides, and turns updates into repaint
 * requests.
 */
#include "framework/CView.h"

#include "framework/CDocument.h"

CView::~CView()
{
    if (document_)
        document_->RemoveView(this);
}

void CView::AttachDocument(CDocument* doc)
{
    if (document_ == doc)
        return;
    CDocument* old = document_;
    document_ = doc;
    if (old)
        old->RemoveView(this);
    if (doc)
        doc->AddView(this);
}

void CView::OnUpdate(CView*, long, CObject*)
{
    Invalidate();
}

void CView::Invalidate()
{
    // Counted even when no handler is set.
    ++invalidateCount_;
    if (invalidate_)
        invalidate_();
}
