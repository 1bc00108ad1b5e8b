#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/CCmdTarget.h"
#include "framework/Resources.h"

class CDocument;
class CFrameWnd;
class CView;

// Framework command and window numbers the frame knows itself.
constexpr unsigned ID_APP_EXIT = 57665;
constexpr unsigned ID_FILE_NEW = 57600;
constexpr unsigned ID_FILE_MRU_FIRST = 57616;
constexpr unsigned ID_FILE_MRU_LAST = 57631;
constexpr unsigned ID_VIEW_TOOLBAR = 59392;
constexpr unsigned ID_VIEW_STATUS_BAR = 59393;
constexpr unsigned AFX_IDW_TOOLBAR = 59392;
constexpr unsigned AFX_IDW_STATUS_BAR = 59393;
constexpr unsigned AFX_IDS_APP_TITLE = 57344;
constexpr unsigned AFX_IDS_IDLEMESSAGE = 57345;
constexpr unsigned ID_SEPARATOR = 0;
constexpr unsigned ID_INDICATOR_CAPS = 59137;
constexpr unsigned ID_INDICATOR_NUM = 59138;
constexpr unsigned ID_INDICATOR_SCRL = 59139;

// Window and control-bar styles, as flags of our own.
enum : unsigned {
    WS_CHILD = 1u << 0,
    WS_VISIBLE = 1u << 1,
    CBRS_TOP = 1u << 2,
    CBRS_BOTTOM = 1u << 3,
    CBRS_LEFT = 1u << 4,
    CBRS_RIGHT = 1u << 5,
    CBRS_BORDER_TOP = 1u << 6,
    CBRS_BORDER_BOTTOM = 1u << 7,
    CBRS_TOOLTIPS = 1u << 8,
    CBRS_FLYBY = 1u << 9,
    CBRS_SIZE_DYNAMIC = 1u << 10,
    CBRS_ALIGN_TOP = CBRS_TOP,
    CBRS_ALIGN_BOTTOM = CBRS_BOTTOM,
    CBRS_ALIGN_LEFT = CBRS_LEFT,
    CBRS_ALIGN_RIGHT = CBRS_RIGHT,
    CBRS_ALIGN_ANY = CBRS_TOP | CBRS_BOTTOM | CBRS_LEFT | CBRS_RIGHT,
};

constexpr int SW_SHOW = 5;
constexpr int SW_HIDE = 0;

// Debug trace, as the framework's TRACE0: standard error in this build.
void TraceMessage(const char* text);

class CControlBar : public CObject {
public:
    unsigned Id() const { return id_; }
    unsigned GetBarStyle() const { return barStyle_; }
    void SetBarStyle(unsigned style) { barStyle_ = style; }
    bool IsCreated() const { return created_; }
    bool IsVisible() const { return visible_; }
    void EnableDocking(unsigned align) { dockAlign_ = align; }
    unsigned DockingAlign() const { return dockAlign_; }
    unsigned DockedSide() const { return dockedSide_; }

protected:
    bool CreateBar(CFrameWnd* parent, unsigned style, unsigned id);

    CFrameWnd* Parent() const { return parent_; }

private:
    friend class CFrameWnd;
    CFrameWnd* parent_ = nullptr;
    unsigned id_ = 0;
    unsigned barStyle_ = 0;
    unsigned dockAlign_ = 0;
    unsigned dockedSide_ = 0;
    bool created_ = false;
    bool visible_ = false;
};

class CToolBar : public CControlBar {
public:
    bool CreateEx(CFrameWnd* parent, unsigned ctrlStyle, unsigned style, unsigned id = AFX_IDW_TOOLBAR);
    // Takes toolbar resource `resourceId` and its bitmap; false when either is missing.
    bool LoadToolBar(int resourceId);
    const ToolbarResource* Resource() const { return resource_; }
    const PictureResource* Bitmap() const { return bitmap_; }

private:
    const ToolbarResource* resource_ = nullptr;
    const PictureResource* bitmap_ = nullptr;
};

class CStatusBar : public CControlBar {
public:
    bool Create(CFrameWnd* parent, unsigned style, unsigned id = AFX_IDW_STATUS_BAR);
    // Pane 0 is the message pane when its id is ID_SEPARATOR; the other panes
    // show their string. False when an indicator has no string.
    bool SetIndicators(const unsigned* ids, int count);
    const std::vector<unsigned>& Indicators() const { return indicators_; }
    std::string PaneText(int index) const;
    // The pane of indicator id (-1 when there is none).
    int CommandToIndex(unsigned id) const;
    // A pane's own text (not the message pane's, which the frame keeps).
    bool SetPaneText(int index, const std::string& text);

private:
    std::vector<unsigned> indicators_;
    std::vector<std::string> texts_;
};

// What the frame asks of the real window that realises it. Without a host
// (tests, the converter) the frame is a window of plain state.
class CFrameHost {
public:
    virtual ~CFrameHost() = default;
    // After OnCreate succeeded: build the window from the frame's menu,
    // control bars and view. False when it cannot.
    virtual bool CreateFrameWindow(CFrameWnd& frame) = 0;
    virtual void ShowFrameWindow(CFrameWnd& frame, int showCommand) = 0;
    virtual void UpdateFrameWindow(CFrameWnd& frame) = 0;
    virtual void ControlBarShown(CFrameWnd& frame, CControlBar& bar) = 0;
    virtual void MessageTextChanged(CFrameWnd& frame) = 0;
    virtual void PaneTextChanged(CFrameWnd& frame, CStatusBar& bar, int index)
    {
        (void)frame;
        (void)bar;
        (void)index;
    }
    // The caption (TitleText) has changed.
    virtual void TitleChanged(CFrameWnd& frame) { (void)frame; }
    virtual void CloseFrameWindow(CFrameWnd& frame) = 0;
    // The frame is being destroyed.
    virtual void DestroyFrameWindow(CFrameWnd& frame) = 0;
};

void SetFrameHost(CFrameHost* host);
CFrameHost* FrameHost();  // null when none is installed

// What the document template hands the frame when it is created.
struct CCreateContext {
    CDocument* document = nullptr;
    std::function<std::unique_ptr<CView>()> makeView;
};

// A main frame without a real window: command routing, control bars, the
// status-bar message and the one view it owns.
class CFrameWnd : public CCmdTarget {
public:
    CFrameWnd() = default;
    ~CFrameWnd() override;
    CFrameWnd(const CFrameWnd&) = delete;
    CFrameWnd& operator=(const CFrameWnd&) = delete;

    // Creates the frame from resource `resourceId` (menu, icon, title):
    // OnCreate, then the real window. False when either fails.
    bool LoadFrame(int resourceId, CCreateContext* context);
    // WM_CREATE: the base step creates the view from the context. 0 or -1.
    virtual int OnCreate();

    // Own table first, then the frame commands the framework handles (Exit,
    // View toggles), then the application.
    bool OnCmdMsg(unsigned id) override;

    void EnableDocking(unsigned align) { dockAlign_ = align; }
    unsigned DockingAlign() const { return dockAlign_; }
    void DockControlBar(CControlBar* bar, unsigned side = CBRS_TOP);
    void ShowControlBar(CControlBar* bar, bool show);
    CControlBar* GetControlBar(unsigned id) const;
    const std::vector<CControlBar*>& ControlBars() const { return bars_; }

    // The message pane of the status bar.
    void SetMessageText(const std::string& text);
    const std::string& MessageText() const { return message_; }
    // A menu item or button is highlighted: its prompt, or "" without one.
    void ShowPrompt(unsigned commandId);
    // Back to the idle text.
    void ShowIdleMessage();
    // The idle text: "Ready" here; a frame may say what the program waits for.
    virtual std::string IdleMessage() const;

    void ShowWindow(int showCommand);
    void UpdateWindow();
    bool IsVisible() const { return visible_; }
    // Exit and the close box: closes the window once QueryClose agrees.
    // False when the window stays open.
    bool Close();
    bool IsClosed() const { return closed_; }
    // Whether the window may close now; a frame asks about unsaved changes.
    virtual bool QueryClose() { return true; }

    // "<document title>[*] - <window title>": the title is "Untitled" while
    // the document has none, and "*" marks changes not yet saved.
    std::string TitleText() const;
    // Tells the window that the caption may have changed.
    void UpdateFrameTitle();
    int ResourceId() const { return resourceId_; }
    const MenuResource* Menu() const;

    CView* GetActiveView() const { return view_.get(); }
    CDocument* GetActiveDocument() const { return document_; }

private:
    friend class CControlBar;
    void OnViewToolbar();
    void OnViewStatusBar();

    int resourceId_ = 0;
    CCreateContext* context_ = nullptr;
    CDocument* document_ = nullptr;
    std::unique_ptr<CView> view_;
    std::vector<CControlBar*> bars_;
    unsigned dockAlign_ = 0;
    std::string message_;
    bool windowCreated_ = false;
    bool visible_ = false;
    bool closed_ = false;
};
