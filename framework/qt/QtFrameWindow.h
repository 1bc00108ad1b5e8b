#pragma once

#include <QMainWindow>
#include <map>
#include <memory>

#include "framework/CFrameWnd.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QtViewWidget;
class StatusText;

// The main window of a CFrameWnd, built from its menu resource, its toolbar
// and status bar, with its view in the middle. Every menu item and button
// is offered to the frame's command routing.
class QtFrameWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit QtFrameWindow(CFrameWnd& frame);
    ~QtFrameWindow() override;

    CFrameWnd& Frame() { return frame_; }
    QAction* Action(unsigned id) const;
    QToolBar* ToolBar() const { return toolBar_; }
    StatusText* MessagePane() const { return messagePane_; }
    // The pane of status-bar indicator id (null when there is none).
    StatusText* Pane(unsigned id) const;
    QtViewWidget* ViewWidget() const { return viewWidget_; }
    QMenu* Popup(int index) const;
    bool IsClosing() const { return closing_; }

    // Follow the frame's state.
    void SyncControlBars();
    void SyncMessageText();
    void SyncPaneText(int index);
    void SyncTitle();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenu();
    void BuildToolBar(const CToolBar& bar);
    void BuildStatusBar(const CStatusBar& bar);
    QAction* MakeAction(unsigned id, const QString& text);
    void RebuildRecentFiles(QMenu* menu);

    CFrameWnd& frame_;
    std::map<unsigned, QAction*> actions_;
    std::vector<QMenu*> popups_;
    QAction* recentPlaceholder_ = nullptr;
    std::vector<QAction*> recentActions_;
    QToolBar* toolBar_ = nullptr;
    StatusText* messagePane_ = nullptr;
    std::vector<StatusText*> panes_;  // by index of the status bar's indicators
    const CStatusBar* statusBar_ = nullptr;
    QtViewWidget* viewWidget_ = nullptr;
    bool closing_ = false;
};

// CFrameHost realised on Qt: one QtFrameWindow per frame. Installs itself
// as the frame host for its lifetime.
class QtFrameHost : public CFrameHost {
public:
    QtFrameHost();
    ~QtFrameHost() override;

    QtFrameWindow* WindowOf(const CFrameWnd& frame) const;

    bool CreateFrameWindow(CFrameWnd& frame) override;
    void ShowFrameWindow(CFrameWnd& frame, int showCommand) override;
    void UpdateFrameWindow(CFrameWnd& frame) override;
    void ControlBarShown(CFrameWnd& frame, CControlBar& bar) override;
    void MessageTextChanged(CFrameWnd& frame) override;
    void PaneTextChanged(CFrameWnd& frame, CStatusBar& bar, int index) override;
    void TitleChanged(CFrameWnd& frame) override;
    void CloseFrameWindow(CFrameWnd& frame) override;
    void DestroyFrameWindow(CFrameWnd& frame) override;

private:
    CFrameHost* previous_;
    std::map<const CFrameWnd*, std::unique_ptr<QtFrameWindow>> windows_;
};
