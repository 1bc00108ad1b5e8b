// The view as an operator drives it: wheel, middle-button pan, fit, the
// keys, the pick cursor, double clicks, the caption and the close question.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QWheelEvent>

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

// Each test begins with the example panel open and painted once. Input goes to the view as Qt
// events or through the window's actions, and the outcome is read from the zoom state, the cursor,
// the status bar and the canvas transform. That transform belongs to the last paint, so tests
// repaint between a change of view and the next step that measures it.
class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetJobSettings();
        theZoom = CZoomState();
        theCanvasStack.Clear();
        // The armed pick is a global flag. It is cleared here and again in TearDown, so a test
        // that stops halfway does not leave the next one armed.
        start_point_pick = false;
        SetErrorLogPath((QDir::tempPath() + "/qvo1-qt-error.txt").toStdString());
        app = std::make_unique<CQvo1App>();
        ASSERT_TRUE(app->InitInstance());
        window = frames.WindowOf(*app->m_pMainWnd);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        view = window->ViewWidget();
        // Opening and painting in this order gives the canvas stack the top entry that Shown()
        // reads.
        Frame().OpenDrawing(QVO1_EXAMPLES "/panel.dxf");
        view->repaint();
    }
    void TearDown() override
    {
        // Nothing asks at the end of a test.
        Frame().GetDocument()->SetModifiedFlag(false);
        // The flag has to be cleared before this, since a changed job brings up the save question
        // on closing.
        app->ExitInstance();
        app.reset();
        start_point_pick = false;
        SetErrorLogPath("");
    }
    CMainFrame& Frame() { return *static_cast<CMainFrame*>(app->m_pMainWnd); }
    CQvo1Doc& Doc() { return *Frame().GetDocument(); }
    // Where the last paint put a block's centre.
    QPointF Shown(const ImageBlock* b)
    {
        const Point d = theCanvasStack.Top()->transform.Apply(b->center.x, b->center.y);
        return QPointF(d.x, d.y);
    }
    void Wheel(QPoint at, int delta)
    {
        // A delta of 120 is one notch of an ordinary wheel, positive for turning it away from the
        // user. sendEvent() delivers at once, and the repaint brings the canvas up to date for the
        // next call.
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &event);
        view->repaint();
    }

    // Declared ahead of app, so both hosts outlive the application they serve.
    QtUiHost dialogs;
    QtFrameHost frames;
    std::unique_ptr<CQvo1App> app;
    QtFrameWindow* window = nullptr;
    QtViewWidget* view = nullptr;
};

TEST_F(NavigationTest, WheelZoomsLikeShiftCtrlClick)
{
    const QPoint at(200, 150);
    // One notch forward gives 1.5. One notch back at the same point must restore the scale 1.0 and
    // also the offset (0, 0).
    Wheel(at, 120);
    const double scale = theZoom.scale_factor;
    const Point offset = theZoom.zoom_offset;
    EXPECT_EQ(scale, 1.5);
    Wheel(at, -120);
    EXPECT_EQ(theZoom.scale_factor, 1.0);
    EXPECT_EQ(theZoom.zoom_offset, Point(0, 0));
    // The click is made at the wheel's position, so equal offsets show that both ways of zooming
    // keep the same point in place.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, at);
    EXPECT_EQ(theZoom.scale_factor, scale);
    EXPECT_EQ(theZoom.zoom_offset, offset);
    // A fine-grained wheel zooms once a whole notch has come together.
    theZoom.Reset();
    view->repaint();
    // Half a notch of 60 changes nothing yet; the second 60 makes 120 and gives a single step to
    // 1.5.
    Wheel(at, 60);
    EXPECT_EQ(theZoom.scale_factor, 1.0);
    Wheel(at, 60);
    EXPECT_EQ(theZoom.scale_factor, 1.5);
}

TEST_F(NavigationTest, MiddleDragPansByTheMouseMovement)
{
    const ImageBlock* b = Doc().layout.first_block;
    const QPointF before = Shown(b);
    QTest::mousePress(view, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(view->cursor().shape(), Qt::ClosedHandCursor);
    // A move has no button of its own, so the held middle button is given in the buttons argument
    // instead. From (100, 100) to (140, 90) the mouse goes 40 right and 10 up, which is -10
    // because y grows downwards.
    QMouseEvent move(QEvent::MouseMove, QPointF(140, 90), view->mapToGlobal(QPointF(140, 90)), Qt::NoButton,
                     Qt::MiddleButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::MiddleButton, Qt::NoModifier, QPoint(140, 90));
    view->repaint();
    const QPointF after = Shown(b);
    // The centres pass through a floating point transform, hence the small tolerance.
    EXPECT_NEAR(after.x() - before.x(), 40.0, 1e-9);
    EXPECT_NEAR(after.y() - before.y(), -10.0, 1e-9);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(Doc().IsModified()) << "the view is not the job";
}

TEST_F(NavigationTest, FitAndKeys)
{
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Plus);
    EXPECT_EQ(theZoom.scale_factor, 1.5);
    view->repaint();
    QTest::keyClick(view, Qt::Key_Minus);
    EXPECT_EQ(theZoom.scale_factor, 1.0);
    // A scale and an offset far from the start show that the fit restores both, whatever they
    // were.
    theZoom.scale_factor = 40.0;
    theZoom.zoom_offset = Point(-900, 77);
    window->Action(ID_VIEW_FIT)->trigger();
    EXPECT_EQ(theZoom.scale_factor, 1.0);
    EXPECT_EQ(theZoom.zoom_offset, Point(0, 0));
    theZoom.scale_factor = 40.0;
    // Home is the shortcut of the fit action, so the window has to be active for the key to reach
    // it.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(theZoom.scale_factor, 1.0);
    EXPECT_EQ(window->Action(ID_VIEW_FIT)->shortcut(), QKeySequence(Qt::Key_Home));
    EXPECT_EQ(window->Action(ID_APP_EXIT)->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(window->Action(ID_HELP_BASIC)->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(NavigationTest, ArmedPickShowsACrossAndEscDisarms)
{
    // The cast to QtDialog is unchecked, so this hook suits only a command that shows the
    // program's own dialogs. A dialog without an OK button would be left unanswered.
    dialogs.SetShownHook([](QDialog& d) {
        if (auto* ok = qobject_cast<QAbstractButton*>(static_cast<QtDialog&>(d).Control(IDOK)))
            ok->click();
    });
    // Accepting the dialog arms the pick, and it is already armed when trigger() returns.
    window->Action(ID_EDIT_STARTING_POINT)->trigger();
    ASSERT_TRUE(start_point_pick);
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(window->MessagePane()->FullText(), kStartPickPrompt);
    view->setFocus();
    // Escape has to undo all three signs of the armed pick: the flag, the cross cursor and the
    // prompt.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(start_point_pick);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(window->MessagePane()->FullText(), "Ready");
}

TEST_F(NavigationTest, DoubleClickOpensTheBlockOnce)
{
    int shown = 0;
    dialogs.SetShownHook([&](QDialog& d) {
        ++shown;
        d.reject();
    });
    // The second block of the list is used. Its centre is rounded to whole pixels, so the next
    // check makes sure that a block is still found there; otherwise a missed block would look like
    // a dialog that failed to open.
    const QPoint at = Shown(Doc().layout.first_block->list_next).toPoint();
    ASSERT_NE(static_cast<CQvo1View&>(view->View()).BlockAt(CPoint{at.x(), at.y()}), nullptr)
        << at.x() << "," << at.y();
    // What Qt delivers for a double click: press, release, double click, release.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &second);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at);
    // The first click and the double click both reach the view, yet together they may open only
    // one dialog.
    EXPECT_EQ(shown, 1);
}

TEST_F(NavigationTest, CaptionAndTheCloseQuestion)
{
    EXPECT_EQ(window->windowTitle(), "panel.dxf - qvo1");
    // Called without an argument it marks the job as changed, and the star appears in the caption
    // at once.
    Doc().SetModifiedFlag();
    EXPECT_EQ(window->windowTitle(), "panel.dxf* - qvo1");
    QString asked;
    dialogs.SetShownHook([&](QDialog& d) {
        auto* box = qobject_cast<QMessageBox*>(&d);
        ASSERT_NE(box, nullptr);
        asked = box->text();
        EXPECT_NE(box->button(QMessageBox::Save), nullptr);
        EXPECT_NE(box->button(QMessageBox::Discard), nullptr);
        // Cancel must keep the window open; the question is asked and answered before close()
        // returns.
        box->button(QMessageBox::Cancel)->click();
    });
    window->close();
    EXPECT_EQ(asked, "Save changes to the job?");
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(Frame().IsClosed());
    SaveScreenshot(*window, "main-window-changed");
}

TEST_F(NavigationTest, DialogsHaveNoMinimiseOrMaximise)
{
    Qt::WindowFlags flags;
    QWidget* parent = nullptr;
    // The flags and the parent are copied while the dialog is on show, because it is gone once the
    // command returns.
    dialogs.SetShownHook([&](QDialog& d) {
        flags = d.windowFlags();
        parent = d.parentWidget();
        d.reject();
    });
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->Action(ID_EDIT_TABLE_SIZE)->trigger();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(parent, window) << "a dialog of the program's window";
}

// The boxes a bad drawing gives: one for the import, one for a file that
// cannot be read; both keep their whole text.
TEST_F(NavigationTest, OneBoxPerImportScreenshots)
{
    const QString dir = QDir::tempPath() + "/qvo1-qt-boxes";
    QDir().mkpath(dir);
    const QString bad = dir + "/broken.dxf", picture = dir + "/picture.dxf";
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The lines are proper pairs of group code and value, so the file can be read through to its
    // end but holds no crosshairs.
    f.write("0\nNOT A SECTION\n0\nEOF\n");
    f.close();
    QFile p(picture);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    // These eight bytes are the signature of a PNG picture, so despite its name the file is no
    // drawing.
    p.write("\x89PNG\r\n\x1a\n");
    p.close();
    QStringList texts;
    dialogs.SetShownHook([&](QDialog& d) {
        auto* box = qobject_cast<QMessageBox*>(&d);
        ASSERT_NE(box, nullptr);
        texts << box->text();
        // The text has already been added, so a size of 1 means the first box. The picture names
        // therefore depend on the order of the two opens below.
        SaveScreenshot(d, texts.size() == 1 ? "message-import-errors" : "message-cannot-open");
        d.accept();
    });
    Frame().OpenDrawing(bad.toStdString());
    Frame().OpenDrawing(picture.toStdString());
    // Two files must give exactly two boxes, however many errors an import finds.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith("This DXF file doesn't contain crosshairs.")) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith("Cannot open " + picture + ":")) << texts[1].toStdString();
    // The caption still names the first file: a file that cannot be read does not take the place
    // of the open drawing.
    EXPECT_EQ(window->windowTitle(), "broken.dxf - qvo1");
    QDir(dir).removeRecursively();
}

// Run with QT_SCALE_FACTOR=2 (ctest qt_view_ratio_2): the window paints the
// golden picture of the example panel at ratio 2.
TEST_F(NavigationTest, RatioTwoPaintsTheGoldenPicture)
{
    if (view->devicePixelRatioF() != 2.0)
        GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
    // At ratio 2, 320 by 240 logical pixels are 640 by 480 device pixels.
    view->setFixedSize(320, 240);
    window->adjustSize();
    // The new size may arrive only with later events, so painting waits for it.
    ASSERT_TRUE(WaitFor([&] { return view->size() == QSize(320, 240); }));
    view->repaint();
    // Both pictures are brought to the same format without alpha, so that pixel values can be
    // compared directly.
    const QImage got = view->Picture().convertToFormat(QImage::Format_RGB32);
    QImage golden(QVO1_FIXTURES "/pictures/example_panel_ratio_2.png");
    ASSERT_FALSE(golden.isNull());
    golden = golden.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(got.size(), golden.size());
    // Every pixel is counted instead of stopping at the first difference, so a failure tells how
    // far the pictures are apart. The painted picture is saved only in that case.
    long differing = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            differing += (got.pixel(x, y) != golden.pixel(x, y));
    if (differing)
        got.save(QString(QVO1_SCREENSHOTS) + "/view-ratio-2.got.png");
    EXPECT_EQ(differing, 0);
}

}  // namespace
