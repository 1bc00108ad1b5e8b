/*
 * Builds a Qt main window from a frame's menu, tool bar and status bar and keeps it in step with
 * that frame. Menu items and buttons with the same id share one action through actions_, so their
 * enabled and checked states agree. Input goes from Qt to frame_ as command ids, prompts or a
 * close request. Changes come back through the host, which looks up the window by the frame's
 * address and calls the matching Sync method. The host's map owns the windows.
 */
#include "framework/qt/QtFrameWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "framework/CView.h"
#include "framework/CWinApp.h"
#include "framework/qt/QtPictures.h"
#include "framework/qt/QtViewWidget.h"
#include "framework/qt/StatusText.h"

namespace {

// Several flags may be set at once; an align of 0 gives no areas.
Qt::ToolBarAreas AreasOf(unsigned align)
{
    Qt::ToolBarAreas areas;
    if (align & CBRS_ALIGN_TOP)
        areas |= Qt::TopToolBarArea;
    if (align & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomToolBarArea;
    if (align & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftToolBarArea;
    if (align & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightToolBarArea;
    return areas;
}

// Picks a single side: bottom is tested first, then left, then right, and top is what remains when
// none of them is set.
Qt::ToolBarArea AreaOf(unsigned side)
{
    if (side & CBRS_ALIGN_BOTTOM)
        return Qt::BottomToolBarArea;
    if (side & CBRS_ALIGN_LEFT)
        return Qt::LeftToolBarArea;
    if (side & CBRS_ALIGN_RIGHT)
        return Qt::RightToolBarArea;
    return Qt::TopToolBarArea;
}

}  // namespace

QtFrameWindow::QtFrameWindow(CFrameWnd& frame) : frame_(frame)
{
    setWindowTitle(QString::fromStdString(frame.TitleText()));
    if (const ResourceSet* res = AppResources())
        setWindowIcon(IconFromResources(*res, frame.ResourceId()));
    // The View menu alone shows and hides the bars.
    setContextMenuPolicy(Qt::PreventContextMenu);

    // The menu comes before the bars because BuildToolBar looks up the actions made here and
    // reuses them.
    BuildMenu();
    for (CControlBar* bar : frame.ControlBars()) {
        if (auto* toolBar = dynamic_cast<CToolBar*>(bar))
            BuildToolBar(*toolBar);
        if (auto* statusBar = dynamic_cast<CStatusBar*>(bar))
            BuildStatusBar(*statusBar);
    }
    if (CView* view = frame.GetActiveView()) {
        viewWidget_ = new QtViewWidget(*view, this);
        setCentralWidget(viewWidget_);
        // The view takes the keys (+, -, Home, Esc) from the start.
        viewWidget_->setFocus();
    }
    // Needs the bars and actions built above, since it copies the frame's current state onto them.
    SyncControlBars();
    SyncMessageText();
    resize(800, 600);
}

QtFrameWindow::~QtFrameWindow() = default;

QAction* QtFrameWindow::Action(unsigned id) const
{
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

// Relies on panes_ having the same order as the bar's indicators. Gives null when there is no
// status bar or the id has no pane.
StatusText* QtFrameWindow::Pane(unsigned id) const
{
    if (!statusBar_)
        return nullptr;
    const int index = statusBar_->CommandToIndex(id);
    return index < 0 || index >= static_cast<int>(panes_.size()) ? nullptr : panes_[static_cast<std::size_t>(index)];
}

QMenu* QtFrameWindow::Popup(int index) const
{
    return index >= 0 && index < static_cast<int>(popups_.size()) ? popups_[static_cast<std::size_t>(index)] : nullptr;
}

// The window is the action's parent and so deletes it. Only the id is captured, and the frame
// decides what the command does.
QAction* QtFrameWindow::MakeAction(unsigned id, const QString& text)
{
    auto* action = new QAction(text, this);
    connect(action, &QAction::triggered, this, [this, id] { frame_.OnCmdMsg(id); });
    // Fly-by prompt in the status bar, from the menu and from the toolbar.
    connect(action, &QAction::hovered, this, [this, id] { frame_.ShowPrompt(id); });
    return action;
}

void QtFrameWindow::BuildMenu()
{
    const MenuResource* menu = frame_.Menu();
    if (!menu)
        return;
    for (const PopupResource& popup : menu->popups) {
        QMenu* m = menuBar()->addMenu(QString::fromUtf8(popup.text));
        popups_.push_back(m);
        connect(m, &QMenu::aboutToHide, this, [this] { frame_.ShowIdleMessage(); });
        for (const MenuItemResource& item : popup.items) {
            // Id 0 marks a separator, which gets no action.
            if (item.id == 0) {
                m->addSeparator();
                continue;
            }
            const QString full = QString::fromUtf8(item.text);
            // The part before the tab is the label and the rest is the key: "&Open\tCtrl+O" gives
            // "&Open" and "Ctrl+O". Without a tab the hint is empty.
            const QString text = full.section('\t', 0, 0);
            const QString hint = full.section('\t', 1);
            QAction* action = MakeAction(item.id, text);
            // The hint is also the key that runs the command, wherever the
            // focus is in the main window.
            if (!hint.isEmpty()) {
                action->setShortcut(QKeySequence(hint));
                action->setShortcutContext(Qt::WindowShortcut);
                addAction(action);
            }
            if (item.id == ID_FILE_MRU_FIRST) {
                // This item stays in the menu as the anchor before which the recent files are
                // inserted, and is hidden while there are any.
                recentPlaceholder_ = action;
                connect(m, &QMenu::aboutToShow, this, [this, m] { RebuildRecentFiles(m); });
            }
            if (item.id == ID_VIEW_TOOLBAR || item.id == ID_VIEW_STATUS_BAR)
                action->setCheckable(true);
            action->setEnabled(!item.grayed);
            m->addAction(action);
            actions_[item.id] = action;
        }
    }
}

// Runs each time the menu is about to show, so the list is current without any notice when it
// changes. The old entries are removed first, or they would pile up.
void QtFrameWindow::RebuildRecentFiles(QMenu* menu)
{
    for (QAction* a : recentActions_) {
        menu->removeAction(a);
        // Deletion waits for the event loop, so an action is not destroyed while one of its
        // signals may still be in progress.
        a->deleteLater();
    }
    recentActions_.clear();
    CWinApp* app = AfxGetApp();
    const CRecentFileList* list = app ? app->RecentFileList() : nullptr;
    const bool any = list && !list->Entries().empty();
    recentPlaceholder_->setVisible(!any);
    if (!any)
        return;
    int n = 0;
    for (const std::string& path : list->Entries()) {
        // Ids count up from the first one while labels count from 1: the third path gets
        // ID_FILE_MRU_FIRST + 2 and a label starting with "&3".
        const unsigned id = ID_FILE_MRU_FIRST + static_cast<unsigned>(n);
        QAction* a = MakeAction(id, QString("&%1 %2").arg(n + 1).arg(QString::fromStdString(path)));
        menu->insertAction(recentPlaceholder_, a);
        recentActions_.push_back(a);
        ++n;
    }
}

// Without both the button list and the bitmap no tool bar is made, and toolBar_ is left as it was.
void QtFrameWindow::BuildToolBar(const CToolBar& bar)
{
    const ToolbarResource* res = bar.Resource();
    const PictureResource* bitmap = bar.Bitmap();
    if (!res || !bitmap)
        return;
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName("toolbar" + QString::number(bar.Id()));
    toolBar_->setIconSize(QSize(res->buttonWidth, res->buttonHeight));
    // A bar with no docking sides is fixed in place.
    toolBar_->setMovable(bar.DockingAlign() != 0);
    toolBar_->setFloatable(bar.DockingAlign() != 0);
    // A side is allowed only if both the bar and the frame permit it.
    toolBar_->setAllowedAreas(AreasOf(bar.DockingAlign() & frame_.DockingAlign()));
    toolBar_->installEventFilter(this);
    // Counts pictures in the strip, not entries in the list: separators have none, so for the ids
    // A, 0, B the pictures are 0 and 1.
    int image = 0;
    for (unsigned id : res->buttons) {
        if (id == 0) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* action = Action(id);
        if (!action) {
            // A command that has no menu item gets its action here.
            action = MakeAction(id, QString());
            actions_[id] = action;
        }
        action->setIcon(QIcon(QPixmap::fromImage(ImageFromStrip(*bitmap, image, res->buttonWidth))));
        // The action may be shared with the menu, where the icon would otherwise appear too.
        action->setIconVisibleInMenu(false);
        if (bar.GetBarStyle() & CBRS_TOOLTIPS)
            action->setToolTip(QString::fromStdString(TooltipOf(LoadString(id))));
        toolBar_->addAction(action);
        ++image;
    }
    addToolBar(AreaOf(bar.DockedSide()), toolBar_);
}

void QtFrameWindow::BuildStatusBar(const CStatusBar& bar)
{
    QStatusBar* status = statusBar();
    status->setObjectName("statusbar" + QString::number(bar.Id()));
    statusBar_ = &bar;
    const std::vector<unsigned>& ids = bar.Indicators();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto* pane = new StatusText(QString::fromStdString(bar.PaneText(static_cast<int>(i))), status);
        // Separators and lock indicators are stored as well, so a pane's position here equals its
        // indicator index.
        panes_.push_back(pane);
        // Only the first separator becomes the message pane, which takes the spare width; a later
        // one is an ordinary pane.
        if (ids[i] == ID_SEPARATOR && !messagePane_) {
            messagePane_ = pane;
            status->addWidget(pane, 1);
            continue;
        }
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        const bool lock = ids[i] == ID_INDICATOR_CAPS || ids[i] == ID_INDICATOR_NUM || ids[i] == ID_INDICATOR_SCRL;
        if (lock) {
            pane->setAlignment(Qt::AlignCenter);
            pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(pane->text()) + 12);
            // The lock states cannot be read portably; the indicators stay grey.
            pane->setEnabled(false);
        }
        status->addPermanentWidget(pane);
    }
}

// The message pane is skipped because its text comes from SyncMessageText.
void QtFrameWindow::SyncPaneText(int index)
{
    if (!statusBar_ || index < 0 || index >= static_cast<int>(panes_.size()))
        return;
    StatusText* pane = panes_[static_cast<std::size_t>(index)];
    if (pane == messagePane_)
        return;
    pane->SetFullText(QString::fromStdString(statusBar_->PaneText(index)));
    // Asks the layout to measure the pane again for its new text.
    pane->updateGeometry();
}

void QtFrameWindow::SyncTitle()
{
    setWindowTitle(QString::fromStdString(frame_.TitleText()));
}

// At a width of 800 a pane may take up to 400; below 160 the limit stays at 80. Lock indicators
// are disabled and therefore left out.
void QtFrameWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The message pane keeps at least half the bar; the other panes show
    // what fits and the rest in their tooltip.
    for (StatusText* pane : panes_)
        if (pane != messagePane_ && pane->isEnabled())
            pane->setMaximumWidth(std::max(80, width() / 2));
}

void QtFrameWindow::SyncControlBars()
{
    if (CControlBar* bar = frame_.GetControlBar(AFX_IDW_TOOLBAR)) {
        if (toolBar_)
            toolBar_->setVisible(bar->IsVisible());
        // Setting the check mark from code does not emit triggered, so the command is not run a
        // second time.
        if (QAction* a = Action(ID_VIEW_TOOLBAR))
            a->setChecked(bar->IsVisible());
    }
    if (CControlBar* bar = frame_.GetControlBar(AFX_IDW_STATUS_BAR)) {
        statusBar()->setVisible(bar->IsVisible());
        if (QAction* a = Action(ID_VIEW_STATUS_BAR))
            a->setChecked(bar->IsVisible());
    }
}

void QtFrameWindow::SyncMessageText()
{
    if (messagePane_)
        messagePane_->SetFullText(QString::fromStdString(frame_.MessageText()));
}

// Leaving the bar clears the last button's prompt. The event is only observed and still goes on to
// the base class.
bool QtFrameWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == toolBar_ && event->type() == QEvent::Leave)
        frame_.ShowIdleMessage();
    return QMainWindow::eventFilter(watched, event);
}

void QtFrameWindow::closeEvent(QCloseEvent* event)
{
    // Set before the frame is asked, because closing the frame can lead back to CloseFrameWindow,
    // which skips a window that is already closing. It is reset on refusal so that a later close
    // works.
    closing_ = true;
    // The frame asks about unsaved changes; Cancel keeps the window.
    if (!frame_.IsClosed() && !frame_.Close()) {
        closing_ = false;
        event->ignore();
        return;
    }
    event->accept();
}

// ---- the host

QtFrameHost::QtFrameHost() : previous_(FrameHost())
{
    SetFrameHost(this);
}

QtFrameHost::~QtFrameHost()
{
    // The windows go while this host is still installed; the previous host returns afterwards.
    windows_.clear();
    SetFrameHost(previous_);
}

QtFrameWindow* QtFrameHost::WindowOf(const CFrameWnd& frame) const
{
    auto it = windows_.find(&frame);
    return it == windows_.end() ? nullptr : it->second.get();
}

bool QtFrameHost::CreateFrameWindow(CFrameWnd& frame)
{
    // A second call for the same frame replaces and destroys its earlier window.
    windows_[&frame] = std::make_unique<QtFrameWindow>(frame);
    return true;
}

void QtFrameHost::ShowFrameWindow(CFrameWnd& frame, int showCommand)
{
    if (QtFrameWindow* w = WindowOf(frame))
        w->setVisible(showCommand != SW_HIDE);
}

void QtFrameHost::UpdateFrameWindow(CFrameWnd& frame)
{
    // Only schedules a repaint; Qt may merge several requests into one.
    if (QtFrameWindow* w = WindowOf(frame); w && w->isVisible())
        w->update();
}

void QtFrameHost::ControlBarShown(CFrameWnd& frame, CControlBar&)
{
    if (QtFrameWindow* w = WindowOf(frame))
        w->SyncControlBars();
}

void QtFrameHost::MessageTextChanged(CFrameWnd& frame)
{
    if (QtFrameWindow* w = WindowOf(frame))
        w->SyncMessageText();
}

void QtFrameHost::PaneTextChanged(CFrameWnd& frame, CStatusBar&, int index)
{
    if (QtFrameWindow* w = WindowOf(frame))
        w->SyncPaneText(index);
}

void QtFrameHost::TitleChanged(CFrameWnd& frame)
{
    if (QtFrameWindow* w = WindowOf(frame))
        w->SyncTitle();
}

// Closing a visible window runs closeEvent, which may still refuse. Hidden windows are left alone.
void QtFrameHost::CloseFrameWindow(CFrameWnd& frame)
{
    if (QtFrameWindow* w = WindowOf(frame); w && w->isVisible() && !w->IsClosing())
        w->close();
}

void QtFrameHost::DestroyFrameWindow(CFrameWnd& frame)
{
    // Destroys the window at once, without asking; a frame that has no window is ignored.
    windows_.erase(&frame);
}
