// The main window built from the frame's resources, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "QtTestSupport.h"
#include "app/MainFrm.h"
#include "app/ResourceIds.h"
#include "app/qvo1.h"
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

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetJobSettings();
        theZoom = CZoomState();
        theCanvasStack.Clear();
        SetErrorLogPath((QDir::tempPath() + "/qvo1-qt-error.txt").toStdString());
        app = std::make_unique<CQvo1App>();
        ASSERT_TRUE(app->InitInstance());
        window = frames.WindowOf(*app->m_pMainWnd);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override {
        app->ExitInstance();
        app.reset();
        SetErrorLogPath("");
    }
    CMainFrame& Frame() { return *static_cast<CMainFrame*>(app->m_pMainWnd); }

    QtUiHost dialogs;
    QtFrameHost frames;
    std::unique_ptr<CQvo1App> app;
    QtFrameWindow* window = nullptr;
};

TEST_F(MainWindowTest, TitleMenusAndShortcuts) {
    EXPECT_EQ(window->windowTitle(), "Untitled - qvo1");
    EXPECT_FALSE(window->windowIcon().isNull());
    QStringList titles;
    for (QAction* a : window->menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "Zoom", "&Help"}));
    EXPECT_EQ(window->Action(ID_FILE_OPEN_DXF)->text(), "&Open DXF...");
    EXPECT_EQ(window->Action(ID_FILE_OPEN_DXF)->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(window->Action(ID_FILE_SAVE_QVO)->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_FALSE(window->Action(ID_FILE_MRU_FIRST)->isEnabled());  // "Recent File", grey
}

TEST_F(MainWindowTest, CtrlOAndCtrlSRunOpenAndSave) {
    int opened = 0, saved = 0;
    dialogs.SetShownHook([&](QDialog& d) {
        auto* fd = qobject_cast<QFileDialog*>(&d);
        if (fd && fd->acceptMode() == QFileDialog::AcceptOpen) ++opened;
        if (fd && fd->acceptMode() == QFileDialog::AcceptSave) ++saved;
        d.reject();
    });
    for (Qt::Key key : {Qt::Key_O, Qt::Key_S}) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, key, Qt::ControlModifier);
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(saved, 1);
    // Open DXF cancelled changes nothing.
    EXPECT_EQ(global_offset_y, 0.0);
}

TEST_F(MainWindowTest, ToolbarButtonsTooltipsAndPromptsOnHover) {
    QToolBar* bar = window->ToolBar();
    ASSERT_NE(bar, nullptr);
    QStringList tips;
    int separators = 0;
    for (QAction* a : bar->actions()) {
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

    window->Action(ID_EDIT_TABLE_SIZE)->hover();
    EXPECT_EQ(window->MessagePane()->text(), "Edit Table Size");
    window->Action(ID_SET_ZOOM)->hover();
    EXPECT_EQ(window->MessagePane()->text(), "");
    window->Action(ID_FILE_OPEN_DXF)->hover();
    EXPECT_EQ(window->MessagePane()->text(), "Import DXF File...");
    Frame().ShowIdleMessage();
    EXPECT_EQ(window->MessagePane()->text(), "Ready");
}

TEST_F(MainWindowTest, StatusBarPanes) {
    QStringList panes;
    for (QLabel* l : window->statusBar()->findChildren<QLabel*>()) panes << l->text();
    EXPECT_EQ(panes, (QStringList{"Ready", "", "CAP", "NUM", "SCRL"}));
}

TEST_F(MainWindowTest, ViewMenuHidesAndShowsTheBars) {
    QAction* toolbar = window->Action(ID_VIEW_TOOLBAR);
    QAction* status = window->Action(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(toolbar->isChecked());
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

TEST_F(MainWindowTest, MouseClicksReachTheViewWithTheirKeyFlags) {
    QtViewWidget* view = window->ViewWidget();
    ASSERT_NE(view, nullptr);
    Frame().ImportDxfFile(QVO1_EXAMPLES "/panel.dxf");
    view->repaint();
    const QPoint at(view->width() / 2, view->height() / 2);
    QTest::mouseClick(view, Qt::RightButton, Qt::ShiftModifier, at);  // nothing
    EXPECT_EQ(theZoom.scale_factor, 1.0);
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, at);
    EXPECT_EQ(theZoom.scale_factor, 1.5);
    QTest::mouseClick(view, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, at);
    EXPECT_EQ(theZoom.scale_factor, 1.0);
    EXPECT_EQ(MouseFlagsOf(Qt::ShiftModifier | Qt::AltModifier), MK_SHIFT);
    EXPECT_EQ(MouseFlagsOf(Qt::ControlModifier), MK_CONTROL);
}

TEST_F(MainWindowTest, ScreenshotsWithoutAndWithTheExamplePanel) {
    window->repaint();
    SaveScreenshot(*window, "main-window-empty");
    Frame().ImportDxfFile(QVO1_EXAMPLES "/panel.dxf");
    const CQvo1Doc& doc = *Frame().GetDocument();
    EXPECT_EQ(doc.layout_ready, 1);
    EXPECT_NE(window->MessagePane()->text().indexOf("crosshairs found in"), -1);
    ASSERT_TRUE(WaitFor([&] { return true; }));
    window->repaint();
    SaveScreenshot(*window, "main-window-panel");
    // The layout's grey background fills the view.
    const QImage picture = window->ViewWidget()->grab().toImage();
    EXPECT_EQ(picture.pixelColor(picture.width() - 3, 3), QColor(229, 229, 229));
}

TEST_F(MainWindowTest, ExitClosesTheWindow) {
    window->Action(ID_APP_EXIT)->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(Frame().IsClosed());
}

}  // namespace
