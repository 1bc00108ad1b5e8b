#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/CObject.h"

class CView;

// A document keeps its views; UpdateAllViews asks each to repaint. It also
// knows its title (empty while it has none) and whether it has changed since
// it was opened or saved, so no edit is lost without a question.
class CDocument : public CObject {
public:
    ~CDocument() override;

    virtual bool OnNewDocument() { return true; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& Views() const { return views_; }
    void UpdateAllViews(CView* sender, long hint = 0, CObject* hintObject = nullptr);

    void SetModifiedFlag(bool modified = true);
    bool IsModified() const { return modified_; }
    void SetTitle(const std::string& title);
    const std::string& GetTitle() const { return title_; }

    // Told whenever the title or the modified flag changes (the frame shows
    // both in its caption).
    void SetStateHandler(std::function<void()> handler) { stateChanged_ = std::move(handler); }

private:
    void StateChanged();

    std::vector<CView*> views_;
    std::string title_;
    bool modified_ = false;
    std::function<void()> stateChanged_;
};
