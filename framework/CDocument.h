#pragma once

#include <vector>

#include "framework/CObject.h"

class CView;

// A document keeps its views; UpdateAllViews asks each to repaint.
class CDocument : public CObject {
public:
    ~CDocument() override;

    virtual bool OnNewDocument() { return true; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& Views() const { return views_; }
    void UpdateAllViews(CView* sender, long hint = 0, CObject* hintObject = nullptr);

private:
    std::vector<CView*> views_;
};
