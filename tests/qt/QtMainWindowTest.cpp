// The main window built from the frame's resources, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "QtTestSupport.h"
#include "app/MainFrm.h"
#include "app/ResourceIds.h"
#include "app/qvo1.h"
#include "dialogs/ReadingOptionsDlg.h"
#include "display/CanvasStack.h"
#include "display/Qvo1View.h"
#include "display/Zoom.h"
#include "dxf/ErrorLog.h"
#include "framework/qt/QtFrameWindow.h"
#include "framework/qt/QtUiHost.h"
#include "framework/qt/QtViewWidget.h"
#include "framework/qt/StatusText.h"
#include "job/JobSettings.h"
#include "job/Qvo1Doc.h"

namespace {

// Each test runs the whole application: SetUp starts it and looks up its window, the test body
// drives that window through actions, keys and mouse events, and the results are read back from
// the widgets, the document and the view's globals. The dialogs host hands a shown dialog to the
// hook a test has set, so boxes are answered without a user.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings, the zoom and the canvas stack outlive one application object, so they are
        // put back before the next is built. A scale of 1.5 left by an earlier test would
        // otherwise break the 1.0 expected after the mouse clicks.
        ResetJobSettings();
        theZoom = CZoomState();
        theCanvasStack.Clear();
        SetErrorLogPath((QDir::tempPath() + "/qvo1-qt-error.txt").toStdString());
        app = std::make_unique<CQvo1App>();
        // A failed assertion here skips the test body, but gtest still runs TearDown.
        ASSERT_TRUE(app->InitInstance());
        window = frames.WindowOf(*app->m_pMainWnd);
        ASSERT_NE(window, nullptr);
        // Showing a window only asks the platform for it; painting and mouse events need it to be
        // really there.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override
    {
        app->ExitInstance();
        app.reset();
        SetErrorLogPath("");
    }
    // The cast is unchecked and app is dereferenced, so call this only between a successful SetUp
    // and the reset in TearDown.
    CMainFrame& Frame() { return *static_cast<CMainFrame*>(app->m_pMainWnd); }

    // The two hosts are declared before app, so they exist before the application starts and are
    // destroyed after it.
    QtUiHost dialogs;
    QtFrameHost frames;
    std::unique_ptr<CQvo1App> app;
    // Borrowed from the frame host; the fixture never deletes it.
    QtFrameWindow* window = nullptr;
};

TEST_F(MainWindowTest, TitleMenusAndShortcuts)
{
    EXPECT_EQ(window->windowTitle(), "Untitled - qvo1");
    EXPECT_FALSE(window->windowIcon().isNull());
    QStringList titles;
    // The lists are compared item by item, so the order of the menus counts as well as their
    // texts.
    for (QAction* a : window->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "Zoom", "&Help"}));
    EXPECT_EQ(window->Action(ID_FILE_OPEN_DXF)->text(), "&Open DXF...");
    EXPECT_EQ(window->Action(ID_FILE_OPEN_DXF)->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(window->Action(ID_FILE_SAVE_QVO)->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_FALSE(window->Action(ID_FILE_MRU_FIRST)->isEnabled());  // "Recent File", grey
}

TEST_F(MainWindowTest, CtrlOAndCtrlSRunOpenAndSave)
{
    int opened = 0, saved = 0;
    // Open and save boxes are told apart by their accept mode. Any other dialog is cancelled
    // without being counted, which then shows as a missing count.
    dialogs.SetShownHook([&](QDialog& d) {
        auto* fd = qobject_cast<QFileDialog*>(&d);
        if (fd && fd->acceptMode() == QFileDialog::AcceptOpen)
            ++opened;
        if (fd && fd->acceptMode() == QFileDialog::AcceptSave)
            ++saved;
        d.reject();
    });
    for (Qt::Key key : {Qt::Key_O, Qt::Key_S}) {
        // The dialog of the round before may have taken the activation, and a window's shortcuts
        // fire only while it is active.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, key, Qt::ControlModifier);
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(saved, 1);
    // Open DXF cancelled changes nothing.
    EXPECT_EQ(global_offset_y, 0.0);
}

TEST_F(MainWindowTest, ToolbarButtonsTooltipsAndPromptsOnHover)
{
    QToolBar* bar = window->ToolBar();
    ASSERT_NE(bar, nullptr);
    QStringList tips;
    int separators = 0;
    for (QAction* a : bar->actions()) {
        // Separators are counted apart so that the tooltip list holds just the buttons, in their
        // order on the bar.
        if (a->isSeparator())
            ++separators;
        else
            tips << a->toolTip();
    }
    EXPECT_EQ(tips, (QStringList{"Import DXF File...", "Save As", "About"}));
    EXPECT_EQ(separators, 1);
    EXPECT_EQ(bar->iconSize(), QSize(16, 15));
    EXPECT_TRUE(bar->isMovable());
    EXPECT_EQ(bar->allowedAreas(), Qt::AllToolBarAreas);

    // hover() emits the action's signal without moving the mouse, so the prompt can be read
    // straight away.
    window->Action(ID_EDIT_TABLE_SIZE)->hover();
    EXPECT_EQ(window->MessagePane()->text(), "Edit Table Size");
    // This command has no prompt: the pane must go empty, not keep the text of the command hovered
    // before.
    window->Action(ID_SET_ZOOM)->hover();
    EXPECT_EQ(window->MessagePane()->text(), "");
    window->Action(ID_FILE_OPEN_DXF)->hover();
    EXPECT_EQ(window->MessagePane()->text(), "Import DXF File...");
    Frame().ShowIdleMessage();
    EXPECT_EQ(window->MessagePane()->text(), "Ready");
}

TEST_F(MainWindowTest, StatusBarPanes)
{
    QStringList panes;
    // The search takes in every label below the status bar, so an added label changes the expected
    // list too.
    for (QLabel* l : window->statusBar()->findChildren<QLabel*>())
        panes << l->text();
    EXPECT_EQ(panes, (QStringList{"Ready", "", "CAP", "NUM", "SCRL"}));
}

TEST_F(MainWindowTest, ViewMenuHidesAndShowsTheBars)
{
    QAction* toolbar = window->Action(ID_VIEW_TOOLBAR);
    QAction* status = window->Action(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(toolbar->isChecked());
    // trigger() goes the way of a menu click. The check mark and the bar's visibility must change
    // together, in both directions.
    toolbar->trigger();
    EXPECT_FALSE(window->ToolBar()->isVisible());
    EXPECT_FALSE(toolbar->isChecked());
    toolbar->trigger();
    EXPECT_TRUE(window->ToolBar()->isVisible());
    status->trigger();
    EXPECT_FALSE(window->statusBar()->isVisible());
    status->trigger();
    EXPECT_TRUE(window->statusBar()->isVisible());
    EXPECT_TRUE(toolbar->isChecked());
    EXPECT_TRUE(status->isChecked());
    // Docked on another edge, the bar is still the frame's toolbar.
    window->addToolBar(Qt::LeftToolBarArea, window->ToolBar());
    EXPECT_EQ(window->toolBarArea(window->ToolBar()), Qt::LeftToolBarArea);
}

TEST_F(MainWindowTest, MouseClicksReachTheViewWithTheirKeyFlags)
{
    QtViewWidget* view = window->ViewWidget();
    ASSERT_NE(view, nullptr);
    Frame().ImportDxfFile(QVO1_EXAMPLES "/panel.dxf");
    // repaint() paints before it returns, so the drawing is on the view when the first click
    // arrives.
    view->repaint();
    const QPoint at(view->width() / 2, view->height() / 2);
    QTest::mouseClick(view, Qt::RightButton, Qt::ShiftModifier, at);  // nothing
    EXPECT_EQ(theZoom.scale_factor, 1.0);
    // Shift and Ctrl together zoom: the left button goes from 1.0 to 1.5, the right button back to
    // exactly 1.0.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, at);
    EXPECT_EQ(theZoom.scale_factor, 1.5);
    QTest::mouseClick(view, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, at);
    EXPECT_EQ(theZoom.scale_factor, 1.0);
    // Alt has no part in the result: Shift with Alt gives the Shift flag alone.
    EXPECT_EQ(MouseFlagsOf(Qt::ShiftModifier | Qt::AltModifier), MK_SHIFT);
    EXPECT_EQ(MouseFlagsOf(Qt::ControlModifier), MK_CONTROL);
}

TEST_F(MainWindowTest, ScreenshotsWithoutAndWithTheExamplePanel)
{
    window->repaint();
    SaveScreenshot(*window, "main-window-empty");
    Frame().ImportDxfFile(QVO1_EXAMPLES "/panel.dxf");
    const CQvo1Doc& doc = *Frame().GetDocument();
    EXPECT_EQ(doc.layout_ready, 1);
    // indexOf gives -1 when the text is absent; the number of crosshairs is left open here.
    EXPECT_NE(window->MessagePane()->text().indexOf("crosshairs found in"), -1);
    // repaint() paints at once: nothing to wait for.
    window->repaint();
    SaveScreenshot(*window, "main-window-panel");
    // The layout's grey background fills the view.
    const QImage picture = window->ViewWidget()->grab().toImage();
    // The pixel lies close to the top right corner, 3 in from the width and 3 down, where the
    // background is expected.
    EXPECT_EQ(picture.pixelColor(picture.width() - 3, 3), QColor(229, 229, 229));
}

// File, Reading Options, then Open: the drawing read with the choices, the
// status bar saying which.
TEST_F(MainWindowTest, ReadingOptionsFromTheFileMenuApplyToTheNextOpen)
{
    QAction* item = window->Action(ID_FILE_READING_OPTIONS);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&Reading Options...");
    bool inFileMenu = false;
    // A menu bar entry need not have a submenu, so menu() is tested before its actions are
    // searched.
    for (QAction* a : window->menuBar()->actions())
        if (a->text() == "&File" && a->menu())
            inFileMenu = a->menu()->actions().contains(item);
    EXPECT_TRUE(inFileMenu);
    // The hook sees every dialog, so one that is not a QtDialog is cancelled before its controls
    // are asked for.
    dialogs.SetShownHook([](QDialog& d) {
        auto* q = dynamic_cast<QtDialog*>(&d);
        if (!q)
            return d.reject();
        qobject_cast<QRadioButton*>(q->Control(IDC_READER_FULL))->click();
        qobject_cast<QLineEdit*>(q->Control(IDC_LAYERS))->setText("MARKS");
        qobject_cast<QPushButton*>(q->Control(IDOK))->click();
    });
    // The dialog is shown and answered inside trigger(), so the mode can be checked on the next
    // line.
    item->trigger();
    EXPECT_EQ(Frame().ReadingOptions().mode, DxfMode::Full);
    // This replaces the hook that fills in the options; from here on a box is simply accepted.
    dialogs.SetShownHook([](QDialog& d) { d.accept(); });  // the box of the reader's reports
    Frame().ImportDxfFile(QVO1_FIXTURES "/full/ezdxf_R2018.dxf");
    // The 18 blocks in the layout must agree with the 18 crosshairs named in the status bar.
    EXPECT_EQ(Frame().GetDocument()->layout.GetCount(), 18);
    EXPECT_EQ(window->Pane(ID_INDICATOR_IMPORT)->FullText(),
              "18 crosshairs | full reader (chosen) | layers: MARKS | units: mm | ezdxf_R2018.dxf");
    QCoreApplication::processEvents();  // the status bar lays its panes out again
    window->repaint();
    SaveScreenshot(*window, "main-window-reading-options");
}

TEST_F(MainWindowTest, ExitClosesTheWindow)
{
    // Nothing has changed the job and no hook is set, so the exit must go through without a
    // question. The frame object still exists afterwards, which lets IsClosed() be asked.
    window->Action(ID_APP_EXIT)->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(Frame().IsClosed());
}

}  // namespace
