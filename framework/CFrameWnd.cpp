/*
 * Keeps the state of a main frame and its control bars, and passes changes on to a CFrameHost when
 * one is installed. LoadFrame runs OnCreate, which takes the document and view from the context,
 * and then asks the host for the window. Most notifications wait for windowCreated_, so state set
 * earlier is only stored and can be read by the host when it builds the window. Commands go
 * through the frame's table, its built-in cases and then the application.
 */
#include "framework/CFrameWnd.h"

#include <algorithm>
#include <cstdio>

#include "framework/CDocument.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"

namespace {
CFrameHost* gFrameHost = nullptr;
}

void SetFrameHost(CFrameHost* host)
{
    gFrameHost = host;
}
CFrameHost* FrameHost()
{
    return gFrameHost;
}

void TraceMessage(const char* text)
{
    std::fputs(text, stderr);
}

// ---- control bars

bool CControlBar::CreateBar(CFrameWnd* parent, unsigned style, unsigned id)
{
    // A bar is created once; a second call fails and leaves the first parent and id in place.
    if (!parent || created_)
        return false;
    parent_ = parent;
    id_ = id;
    // The window bits are kept out of the bar style, as visibility has its own field. WS_VISIBLE |
    // CBRS_TOP | CBRS_TOOLTIPS gives a visible bar docked at CBRS_TOP with style CBRS_TOP |
    // CBRS_TOOLTIPS.
    barStyle_ = style & ~(WS_CHILD | WS_VISIBLE);
    visible_ = (style & WS_VISIBLE) != 0;
    dockedSide_ = style & CBRS_ALIGN_ANY;
    created_ = true;
    // The frame stores a plain pointer and does not own the bar, so the bar must stay alive while
    // the frame uses its list.
    parent->bars_.push_back(this);
    return true;
}

bool CToolBar::CreateEx(CFrameWnd* parent, unsigned ctrlStyle, unsigned style, unsigned id)
{
    (void)ctrlStyle;
    return CreateBar(parent, style, id);
}

bool CToolBar::LoadToolBar(int resourceId)
{
    const ResourceSet* res = AppResources();
    if (!IsCreated() || !res)
        return false;
    const ToolbarResource* toolbar = res->FindToolbar(resourceId);
    if (!toolbar)
        return false;
    const PictureResource* bitmap = res->FindBitmap(toolbar->bitmapId);
    if (!bitmap)
        return false;
    // Both resources are found before either is stored, so a failed load keeps the previous pair.
    resource_ = toolbar;
    bitmap_ = bitmap;
    return true;
}

bool CStatusBar::Create(CFrameWnd* parent, unsigned style, unsigned id)
{
    return CreateBar(parent, style, id);
}

bool CStatusBar::SetIndicators(const unsigned* ids, int count)
{
    if (!IsCreated() || !ids || count <= 0)
        return false;
    // Texts are gathered aside so that a missing string leaves the old panes intact. A separator
    // adds an empty text, which keeps texts_ and indicators_ at matching indexes.
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        if (ids[i] == ID_SEPARATOR) {
            texts.emplace_back();
            continue;
        }
        const ResourceSet* res = AppResources();
        const char* text = res ? res->FindString(ids[i]) : nullptr;
        if (!text)
            return false;
        texts.emplace_back(text);
    }
    indicators_.assign(ids, ids + count);
    texts_ = std::move(texts);
    return true;
}

std::string CStatusBar::PaneText(int index) const
{
    if (index < 0 || index >= static_cast<int>(texts_.size()))
        return "";
    return texts_[static_cast<std::size_t>(index)];
}

int CStatusBar::CommandToIndex(unsigned id) const
{
    for (std::size_t i = 0; i < indicators_.size(); ++i)
        if (indicators_[i] == id)
            return static_cast<int>(i);
    return -1;
}

bool CStatusBar::SetPaneText(int index, const std::string& text)
{
    if (index < 0 || index >= static_cast<int>(texts_.size()))
        return false;
    texts_[static_cast<std::size_t>(index)] = text;
    if (Parent() && gFrameHost)
        gFrameHost->PaneTextChanged(*Parent(), *this, index);
    return true;
}

// ---- frame

CFrameWnd::~CFrameWnd()
{
    // The handler captured this frame, so it is cleared first; a later change in the document
    // would otherwise call into a destroyed object. The document must therefore still exist here.
    if (document_)
        document_->SetStateHandler(nullptr);
    // The host lets go of the window while view_ still exists.
    if (windowCreated_ && gFrameHost)
        gFrameHost->DestroyFrameWindow(*this);
    if (view_)
        view_->AttachDocument(nullptr);
}

bool CFrameWnd::LoadFrame(int resourceId, CCreateContext* context)
{
    resourceId_ = resourceId;
    context_ = context;
    // context_ is set only for the length of this call, so an overriding OnCreate must run the
    // base step within it to get its view.
    int created = OnCreate();
    context_ = nullptr;
    if (created != 0)
        return false;
    if (gFrameHost) {
        if (!gFrameHost->CreateFrameWindow(*this))
            return false;
        windowCreated_ = true;
    }
    ShowIdleMessage();
    return true;
}

int CFrameWnd::OnCreate()
{
    // Without a context the frame is still created, but has neither document nor view.
    if (!context_)
        return 0;
    document_ = context_->document;
    if (document_)
        document_->SetStateHandler([this] { UpdateFrameTitle(); });
    if (context_->makeView) {
        view_ = context_->makeView();
        if (!view_)
            return -1;
        view_->AttachDocument(document_);
    }
    return 0;
}

bool CFrameWnd::OnCmdMsg(unsigned id)
{
    // The table comes first, so a derived frame can replace a built-in command by listing its id.
    if (RunFromTable(id))
        return true;
    switch (id) {
    case ID_APP_EXIT:
        // The command counts as handled even if QueryClose refuses and the window stays open.
        Close();
        return true;
    case ID_VIEW_TOOLBAR:
        OnViewToolbar();
        return true;
    case ID_VIEW_STATUS_BAR:
        OnViewStatusBar();
        return true;
    default:
        break;
    }
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id);
}

void CFrameWnd::OnViewToolbar()
{
    if (CControlBar* bar = GetControlBar(AFX_IDW_TOOLBAR))
        ShowControlBar(bar, !bar->IsVisible());
}

void CFrameWnd::OnViewStatusBar()
{
    if (CControlBar* bar = GetControlBar(AFX_IDW_STATUS_BAR))
        ShowControlBar(bar, !bar->IsVisible());
}

void CFrameWnd::DockControlBar(CControlBar* bar, unsigned side)
{
    if (!bar)
        return;
    bar->dockedSide_ = side;
}

void CFrameWnd::ShowControlBar(CControlBar* bar, bool show)
{
    // Returning when nothing changes spares the host a needless notification.
    if (!bar || bar->visible_ == show)
        return;
    bar->visible_ = show;
    if (windowCreated_ && gFrameHost)
        gFrameHost->ControlBarShown(*this, *bar);
}

CControlBar* CFrameWnd::GetControlBar(unsigned id) const
{
    auto it = std::find_if(bars_.begin(), bars_.end(), [id](CControlBar* b) { return b->Id() == id; });
    return it == bars_.end() ? nullptr : *it;
}

void CFrameWnd::SetMessageText(const std::string& text)
{
    message_ = text;
    if (windowCreated_ && gFrameHost)
        gFrameHost->MessageTextChanged(*this);
}

void CFrameWnd::ShowPrompt(unsigned commandId)
{
    SetMessageText(PromptOf(LoadString(commandId)));
}

void CFrameWnd::ShowIdleMessage()
{
    SetMessageText(IdleMessage());
}

std::string CFrameWnd::IdleMessage() const
{
    return LoadString(AFX_IDS_IDLEMESSAGE);
}

void CFrameWnd::ShowWindow(int showCommand)
{
    visible_ = showCommand != SW_HIDE;
    if (windowCreated_ && gFrameHost)
        gFrameHost->ShowFrameWindow(*this, showCommand);
}

void CFrameWnd::UpdateWindow()
{
    if (windowCreated_ && gFrameHost)
        gFrameHost->UpdateFrameWindow(*this);
}

bool CFrameWnd::Close()
{
    if (closed_)
        return true;
    if (!QueryClose())
        return false;
    // Set before the host is told, so a nested Close returns true at once without asking
    // QueryClose again.
    closed_ = true;
    visible_ = false;
    if (windowCreated_ && gFrameHost)
        gFrameHost->CloseFrameWindow(*this);
    return true;
}

std::string CFrameWnd::TitleText() const
{
    // Field 0 of the frame's string is the window title, with the application's title as fallback.
    // A modified document without a title, in a window titled "Plan", gives "Untitled* - Plan".
    std::string windowTitle = TemplateField(LoadString(static_cast<unsigned>(resourceId_)), 0);
    if (windowTitle.empty()) {
        CWinApp* app = AfxGetApp();
        windowTitle = app ? app->AppTitle() : "";
    }
    std::string name = "Untitled";
    if (document_ && !document_->GetTitle().empty())
        name = document_->GetTitle();
    if (document_ && document_->IsModified())
        name += "*";
    return name + " - " + windowTitle;
}

void CFrameWnd::UpdateFrameTitle()
{
    if (windowCreated_ && gFrameHost)
        gFrameHost->TitleChanged(*this);
}

const MenuResource* CFrameWnd::Menu() const
{
    const ResourceSet* res = AppResources();
    return res ? res->FindMenu(resourceId_) : nullptr;
}
