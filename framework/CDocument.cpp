/*
 * Keeps a list of views without duplicates, passes updates to all of them but the sender, and
 * reports changes of title or modified flag through one handler.
 */
#include "framework/CDocument.h"

#include <algorithm>

#include "framework/CView.h"

CDocument::~CDocument()
{
    for (CView* v : views_)
        v->AttachDocument(nullptr);
}

void CDocument::AddView(CView* view)
{
    if (std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void CDocument::RemoveView(CView* view)
{
    std::erase(views_, view);
}

void CDocument::UpdateAllViews(CView* sender, long hint, CObject* hintObject)
{
    for (CView* v : views_) {
        if (v != sender)
            v->OnUpdate(sender, hint, hintObject);
    }
}

void CDocument::SetModifiedFlag(bool modified)
{
    // Only a real change reaches the handler, so repeated edits of an already modified document
    // cause no further calls.
    if (modified_ == modified)
        return;
    modified_ = modified;
    StateChanged();
}

void CDocument::SetTitle(const std::string& title)
{
    if (title_ == title)
        return;
    title_ = title;
    StateChanged();
}

void CDocument::StateChanged()
{
    if (stateChanged_)
        stateChanged_();
}
