// Real dialogs built from their templates, driven as an operator would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "QtTestSupport.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/GlobalOffsetDlg.h"
#include "dialogs/HelpDlg.h"
#include "dialogs/NodeOptionDlg.h"
#include "dialogs/NodeParamDlg.h"
#include "dialogs/ReadingOptionsDlg.h"
#include "dialogs/StartPoint.h"
#include "dialogs/TableSizeDlg.h"
#include "dialogs/WarningDlg.h"
#include "dialogs/ZoomDlg.h"
#include "framework/qt/QtUiHost.h"

namespace {

// Opens dialogs through QtUiHost and works them from a hook that runs once a dialog is shown,
// while DoModal is still waiting. The hook has to end the dialog by key, click or reject, or
// DoModal would not return; what it sees goes into locals that are mostly checked afterwards. It
// is also called for a message box opened from inside a dialog, so hooks that provoke one first
// look at which window they got. ControlOf finds a control by its template id and gives null when
// the dialog is no QtDialog or the control is of another Qt class.
template <class T>
T* ControlOf(QDialog& d, int id)
{
    auto* q = dynamic_cast<QtDialog*>(&d);
    return q ? qobject_cast<T*>(q->Control(id)) : nullptr;
}

// A click on the button's box, where its label is.
void ClickLeft(QWidget* w)
{
    // Without a point QTest clicks the middle of the widget, which in a check box or radio button
    // wider than its text can lie outside the part that takes clicks. Four pixels from the left
    // edge, at half the height, falls on the box itself.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
}

// ---- every dialog: picture, size in dialog units, default button

struct ShotCase {
    // Used in the test's name and in the screenshot's file name, so it has to be unique and made
    // of letters and digits.
    const char* name;
    // A factory rather than a dialog, so that each test builds its own after its host exists, not
    // while the cases are being registered.
    std::function<std::unique_ptr<CDialog>()> make;
};

// At namespace scope so that the lambdas in the case list can use them without a capture.
const std::string kTitle = "Error", kMessage = "This DXF file doesn't contain crosshairs.", kOk = "OK",
                  kCancel = "Cancel";

class DialogPictureTest : public ::testing::TestWithParam<ShotCase> {};

TEST_P(DialogPictureTest, BuiltToTemplateSizeAndClosesOnEscape)
{
    QtUiHost host;
    std::unique_ptr<CDialog> dialog = GetParam().make();
    const DialogTemplate& t = dialog->Template();
    QSize size;
    bool hasDefault = false;
    host.SetShownHook([&](QDialog& d) {
        size = d.size();
        for (QPushButton* b : d.findChildren<QPushButton*>())
            hasDefault = hasDefault || b->isDefault();
        SaveScreenshot(d, QString("dialog-%1-%2").arg(t.id).arg(GetParam().name));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    const int result = dialog->DoModal();
    // This holds for the warning box too: Escape gives the number of its second button, 2, which
    // is also the Win32 value of IDCANCEL.
    EXPECT_EQ(result, IDCANCEL);
    const DialogBaseUnits units = BaseUnitsOf(DialogFontOf(t));
    // The expected size is worked out from the template and the font in use, not given in pixels,
    // since the font found differs between systems.
    EXPECT_EQ(size, QSize(units.ToPixelsX(t.cx), units.ToPixelsY(t.cy)));
    EXPECT_TRUE(hasDefault);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogPictureTest,
    ::testing::Values(ShotCase{"GlobalOffset", [] { return std::make_unique<CGlobalOffsetDlg>(); }},
                      ShotCase{"TableSize", [] { return std::make_unique<CTableSizeDlg>(); }},
                      ShotCase{"Zoom", [] { return std::make_unique<CZoomDlg>(); }},
                      ShotCase{"StartPoint", [] { return std::make_unique<CStartPointDlg>(); }},
                      ShotCase{"Warning",
                               [] { return std::make_unique<CWarningDlg>(nullptr, kTitle, kMessage, kOk, kCancel); }},
                      ShotCase{"About", [] { return std::make_unique<CAboutDlg>(); }},
                      ShotCase{"Help", [] { return std::make_unique<CDialog>(HelpTemplate()); }},
                      ShotCase{"NodeParam", [] { return std::make_unique<CNodeParamDlg>(); }},
                      ShotCase{"NodeOption", [] { return std::make_unique<CNodeOptionDlg>(); }},
                      ShotCase{"ReadingOptions", [] { return std::make_unique<CReadingOptionsDlg>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QtDialog, DialogUnitsFollowTheFont)
{
    // A horizontal dialog unit is a quarter of the first number and a vertical one an eighth of
    // the second, so 4 units across make 6 pixels and 8 units down make 13.
    DialogBaseUnits units{6, 13};
    EXPECT_EQ(units.ToPixelsX(4), 6);
    EXPECT_EQ(units.ToPixelsY(8), 13);
    EXPECT_EQ(units.ToPixelsX(187), 281);  // 187 * 6 / 4 = 280.5, rounded
    EXPECT_EQ(units.ToPixelsY(95), 154);   // 95 * 13 / 8 = 154.4
    const DialogBaseUnits fromFont = BaseUnitsOf(DialogFontOf(GlobalOffsetTemplate()));
    // Only loose limits, as the real font varies; a height above the width would still catch the
    // two being swapped.
    EXPECT_GT(fromFont.x, 2);
    EXPECT_GT(fromFont.y, fromFont.x);
}

TEST(QtDialog, ControlsSitWhereTheTemplatePutsThem)
{
    QtUiHost host;
    CGlobalOffsetDlg dlg;
    QRect box;
    QString label;
    Qt::Alignment alignment;
    host.SetShownHook([&](QDialog& d) {
        box = ControlOf<QLineEdit>(d, IDC_HORIZONTAL_OFFSET)->geometry();
        // The label is looked up by its text, not by an id. If none matches, label stays empty and
        // the check after DoModal fails.
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->text() == "Horizontal Offset") {
                label = l->text();
                alignment = l->alignment();
            }
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    dlg.DoModal();
    const DialogBaseUnits u = BaseUnitsOf(DialogFontOf(GlobalOffsetTemplate()));
    // Left, top, width and height are each converted on their own. With units of 6 by 13 the box
    // would be at 138, 29 and measure 86 by 21.
    EXPECT_EQ(box, QRect(u.ToPixelsX(92), u.ToPixelsY(18), u.ToPixelsX(57), u.ToPixelsY(13)));
    EXPECT_EQ(label, "Horizontal Offset");
    // Tests the one flag, since the alignment may carry a vertical flag as well.
    EXPECT_TRUE(alignment & Qt::AlignRight);
}

TEST(QtDialog, EnterAcceptsTypedValues)
{
    QtUiHost host;
    CGlobalOffsetDlg dlg;
    dlg.horizontal_offset = 0.0;
    dlg.vertical_offset = 30.0;
    QString shown;
    host.SetShownHook([&](QDialog& d) {
        QLineEdit* x = ControlOf<QLineEdit>(d, IDC_HORIZONTAL_OFFSET);
        shown = x->text() + "," + ControlOf<QLineEdit>(d, IDC_VERTICAL_OFFSET)->text();
        x->setFocus();
        // The box already holds "0"; with everything selected the typed text replaces it instead
        // of being added to it.
        x->selectAll();
        QTest::keyClicks(x, "-4.5");
        // Return is sent to the edit box, not to the dialog, so the test also covers the key's way
        // from the box to the OK button.
        QTest::keyClick(x, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, "0,30");
    EXPECT_EQ(dlg.horizontal_offset, -4.5);
    // The box that was not touched goes through text and back as well, and must give the same
    // value.
    EXPECT_EQ(dlg.vertical_offset, 30.0);
}

// A long number shows from its first digit: the box is not scrolled to its
// last ones.
TEST(QtDialog, NumbersShowFromTheirFirstDigit)
{
    QtUiHost host;
    CZoomDlg dlg;
    dlg.scale_factor = 3.3750000000000004;
    dlg.offset_x = -123456.78901234567;
    std::vector<int> cursors;
    host.SetShownHook([&](QDialog& d) {
        for (int id : {IDC_SCALE_FACTOR, IDC_ZOOM_OFFSET_X}) {
            QLineEdit* e = ControlOf<QLineEdit>(d, id);
            // QLineEdit's setText leaves the cursor at the end, and the box scrolls to keep its
            // cursor in view. Position 0 therefore means that the start of the number shows.
            cursors.push_back(e->cursorPosition());
            // A text that fits would show its first digit wherever the cursor stood, so the test
            // would prove nothing without this check.
            EXPECT_GT(e->fontMetrics().horizontalAdvance(e->text()), e->width()) << "the test needs a long number";
        }
        d.reject();
    });
    dlg.DoModal();
    EXPECT_EQ(cursors, (std::vector<int>{0, 0}));
}

TEST(QtDialog, LettersGiveOneMessageAndKeepTheDialogOpenOnThatBox)
{
    QtUiHost host;
    CZoomDlg dlg;
    std::vector<QString> boxes;
    bool stillOpen = false;
    bool focusOnScale = false;
    QDialog* zoom = nullptr;
    // The hook runs twice, one call inside the other. Called for the zoom dialog, it clicks OK;
    // the bad text opens the message box within that click, and the second call records and
    // accepts it. Only then does click() return and the first call go on.
    host.SetShownHook([&](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d)) {
            boxes.push_back(box->text());
            SaveScreenshot(d, "dialog-bad-number");
            box->accept();
            return;
        }
        zoom = &d;
        ControlOf<QLineEdit>(d, IDC_SCALE_FACTOR)->setText("big");
        ControlOf<QPushButton>(d, IDOK)->click();
        // Back from the message box.
        stillOpen = d.isVisible();
        // hasFocus() needs an active window, which a test run may not have; the dialog's own
        // focusWidget() answers without one.
        focusOnScale = ControlOf<QLineEdit>(d, IDC_SCALE_FACTOR)->hasFocus() ||
                       d.focusWidget() == ControlOf<QLineEdit>(d, IDC_SCALE_FACTOR);
        ControlOf<QPushButton>(d, IDCANCEL)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes, std::vector<QString>{"Please enter a number."});
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(focusOnScale);
    // The refused text has not reached the member.
    EXPECT_EQ(dlg.scale_factor, 1.0);
}

TEST(QtDialog, OwnButtonsEndWithTheirResults)
{
    QtUiHost host;
    CGlobalOffsetDlg offset;
    host.SetShownHook([](QDialog& d) {
        // Letters that OK would refuse. This button ends the dialog with its own id without
        // reading the boxes, so no message box comes up for the hook to deal with.
        ControlOf<QLineEdit>(d, IDC_HORIZONTAL_OFFSET)->setText("abc");
        ControlOf<QPushButton>(d, IDC_CENTER_ON_TABLE)->click();
    });
    EXPECT_EQ(offset.DoModal(), IDC_CENTER_ON_TABLE);
    CZoomDlg zoom;
    host.SetShownHook([](QDialog& d) { ControlOf<QPushButton>(d, IDC_RESET_VALUES)->click(); });
    EXPECT_EQ(zoom.DoModal(), IDC_RESET_VALUES);
}

TEST(QtDialog, WarningShowsItsTextsHasNoCloseBoxAndEndsByButtonOrKey)
{
    QtUiHost host;
    const std::string title = "ERROR", message = "ERROR in dxf.cpp line 80: Bad Header Section\nSource line = 0\n",
                      first = "Great", second = "Tragic";
    CWarningDlg dlg(nullptr, title, message, first, second);
    struct Seen {
        QString caption, text, b1, b2;
        bool closeHint, focusOnFirst, openAfterClose, centred, wraps;
    } seen{};
    host.SetShownHook([&](QDialog& d) {
        seen.caption = d.windowTitle();
        seen.text = ControlOf<QLabel>(d, IDC_WARNING_TEXT)->text();
        seen.centred = ControlOf<QLabel>(d, IDC_WARNING_TEXT)->alignment() & Qt::AlignHCenter;
        seen.wraps = ControlOf<QLabel>(d, IDC_WARNING_TEXT)->wordWrap();
        seen.b1 = ControlOf<QPushButton>(d, IDC_WARNING_BUTTON1)->text();
        seen.b2 = ControlOf<QPushButton>(d, IDC_WARNING_BUTTON2)->text();
        seen.closeHint = d.windowFlags() & Qt::WindowCloseButtonHint;
        // Asks the dialog for its focus widget, which does not depend on the window being active.
        seen.focusOnFirst = d.focusWidget() == ControlOf<QPushButton>(d, IDC_WARNING_BUTTON1);
        SaveScreenshot(d, "dialog-101-ErrorBox");
        // Tried before Escape, while the dialog must still be open; openAfterClose records that
        // the close was refused.
        d.close();  // the title bar cannot close it
        seen.openAfterClose = d.isVisible();
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // The box answers with the number of the button, 1 or 2, and Escape counts as the second.
    EXPECT_EQ(dlg.DoModal(), 2);
    EXPECT_EQ(seen.caption, "ERROR");
    EXPECT_EQ(seen.text.toStdString(), message);
    EXPECT_EQ(seen.b1, "Great");
    EXPECT_EQ(seen.b2, "Tragic");
    EXPECT_FALSE(seen.closeHint);
    EXPECT_TRUE(seen.focusOnFirst);
    EXPECT_TRUE(seen.openAfterClose);
    EXPECT_TRUE(seen.centred);
    EXPECT_TRUE(seen.wraps);

    // The same object is run again: every DoModal shows the dialog anew and calls the hook set
    // last. Enter takes the first button, which has the focus.
    host.SetShownHook([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); });
    EXPECT_EQ(dlg.DoModal(), 1);
    host.SetShownHook([](QDialog& d) { ControlOf<QPushButton>(d, IDC_WARNING_BUTTON2)->click(); });
    EXPECT_EQ(dlg.DoModal(), 2);
}

TEST(QtDialog, CloseBoxCancelsADialogWithASystemMenu)
{
    QtUiHost host;
    CStartPointDlg dlg;
    // The counterpart of the warning box: here close() is let through and counts as Cancel.
    host.SetShownHook([](QDialog& d) { d.close(); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// Automatic check boxes toggle and radio buttons of a group clear each
// other before the dialog hears of the click.
TEST(QtDialog, AutomaticCheckBoxesAndRadioGroups)
{
    // Static because the local struct below names it, and a local class cannot use an automatic
    // variable of the function around it.
    static const DialogTemplate t{900,
                                  "Buttons",
                                  120,
                                  80,
                                  "MS Sans Serif",
                                  8,
                                  true,
                                  {
                                      {IDOK, ControlKind::DefPushButton, "OK", 5, 60, 40, 14, true, false},
                                      {10, ControlKind::AutoCheckBox, "Box", 5, 5, 40, 10, true, false},
                                      {11, ControlKind::AutoRadioButton, "a", 60, 5, 40, 10, false, true},
                                      {12, ControlKind::AutoRadioButton, "b", 60, 16, 40, 10, false, false},
                                      {13, ControlKind::AutoRadioButton, "c", 60, 27, 40, 10, false, false},
                                  }};
    struct Probe : CDialog {
        Probe() : CDialog(t) {}
        bool OnCommand(int id) override
        {
            // Recorded before the base class handles the command, since for OK that ends the
            // dialog. The entry shows the states as the dialog finds them when it hears of the
            // click.
            clicks.push_back({id, IsDlgButtonChecked(10), IsDlgButtonChecked(11), IsDlgButtonChecked(12)});
            return CDialog::OnCommand(id);
        }
        // In each entry: the id clicked, then the states of 10, 11 and 12.
        std::vector<std::array<int, 4>> clicks;
    } probe;
    QtUiHost host;
    host.SetShownHook([](QDialog& d) {
        ClickLeft(ControlOf<QCheckBox>(d, 10));
        ClickLeft(ControlOf<QRadioButton>(d, 11));
        ClickLeft(ControlOf<QRadioButton>(d, 12));
        ClickLeft(ControlOf<QRadioButton>(d, 12));  // stays checked
        ClickLeft(ControlOf<QCheckBox>(d, 10));
        ControlOf<QPushButton>(d, IDOK)->click();
    });
    EXPECT_EQ(probe.DoModal(), IDOK);
    // The click on 12 turns {11, 1, 1, 0} into {12, 1, 0, 1}, so 11 is already cleared when the
    // command arrives. The second click on 12 is still reported, with nothing changed, and the
    // last click on 10 takes its tick away.
    const std::vector<std::array<int, 4>> expected{{10, 1, 0, 0}, {11, 1, 1, 0}, {12, 1, 0, 1},
                                                   {12, 1, 0, 1}, {10, 0, 0, 1}, {IDOK, 0, 0, 1}};
    EXPECT_EQ(probe.clicks, expected);
}

// Reading Options: the stored choices shown, the operator's typed and
// clicked ones taken; a bad box gets a message naming it, and the dialog
// stays open on it.
TEST(QtDialog, ReadingOptionsShowsTakesAndRefuses)
{
    QtUiHost host;
    CReadingOptionsDlg dlg;
    dlg.options.mode = DxfMode::Basic;
    dlg.options.tolerance = 0.5;
    QStringList shown;
    std::vector<QString> boxes;
    bool stillOpen = false, focusOnScale = false;
    // As with the zoom dialog, the click on OK below calls this hook again for the message box
    // before it returns.
    host.SetShownHook([&](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d)) {
            boxes.push_back(box->text());
            box->accept();
            return;
        }
        // Collected before anything is changed: three marks for the radio buttons, then the three
        // texts. Basic, no layers and a tolerance of 0.5 give "-", "x", "-", "", "0.5", "1".
        for (int id : {IDC_READER_AUTO, IDC_READER_BASIC, IDC_READER_FULL})
            shown << (ControlOf<QRadioButton>(d, id)->isChecked() ? "x" : "-");
        for (int id : {IDC_LAYERS, IDC_TOLERANCE, IDC_DRAWING_SCALE})
            shown << ControlOf<QLineEdit>(d, id)->text();
        ClickLeft(ControlOf<QRadioButton>(d, IDC_READER_FULL));
        QLineEdit* layers = ControlOf<QLineEdit>(d, IDC_LAYERS);
        layers->setFocus();
        QTest::keyClicks(layers, "MARKS, X*");
        QLineEdit* scale = ControlOf<QLineEdit>(d, IDC_DRAWING_SCALE);
        // A proper number but out of range, so the refusal comes from the rule for the scale and
        // not from reading the text.
        scale->setText("0");
        ControlOf<QPushButton>(d, IDOK)->click();
        stillOpen = d.isVisible();
        focusOnScale = d.focusWidget() == scale;
        // Only the bad box is corrected. The layers and the reader chosen before the refusal must
        // still be there when Return accepts the dialog.
        scale->setText("25.4");
        QTest::keyClick(scale, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, (QStringList{"-", "x", "-", "", "0.5", "1"}));
    EXPECT_EQ(boxes, std::vector<QString>{"Scale: please enter a number greater than 0."});
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(focusOnScale);
    EXPECT_EQ(dlg.options.mode, DxfMode::Full);
    // The typed "MARKS, X*" is split at the comma and the blank after it is dropped.
    EXPECT_EQ(dlg.options.layerPatterns, (std::vector<std::string>{"MARKS", "X*"}));
    EXPECT_EQ(dlg.options.tolerance, std::optional<double>(0.5));
    EXPECT_EQ(dlg.options.scale, 25.4);
}

// ---- file dialogs

TEST(QtFileDialog, ListsTheExtensionInAnyCaseAndReturnsTheTypedName)
{
    // The process id keeps test programs that run at the same time out of each other's folder.
    const QString dir = QDir::tempPath() + "/qvo1-qt-files-" + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    // Three spellings of the wanted extension and two files that the filter has to leave out.
    for (const char* name : {"a.dxf", "b.DXF", "c.Dxf", "d.txt", "e.QVO"}) {
        QFile f(dir + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QtUiHost host;
    QStringList listed;
    host.SetShownHook([&](QDialog& d) {
        auto* fd = qobject_cast<QFileDialog*>(&d);
        // Any other dialog is turned away at once, so that it cannot keep the test waiting.
        if (!fd)
            return d.reject();
        // "listView" and "fileNameEdit" are the object names inside Qt's own file dialog; a native
        // system dialog has no such children.
        auto* view = fd->findChild<QListView*>("listView");
        if (view) {
            // Qt's file system model reads the folder in the background, so the rows may arrive
            // after the dialog is shown.
            WaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 3; });
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                listed << view->model()->index(r, 0, view->rootIndex()).data().toString();
        }
        SaveScreenshot(d, "dialog-open-dxf");
        if (auto* name = fd->findChild<QLineEdit*>("fileNameEdit"))
            name->setText("new-name");
        // QFileDialog declares accept() protected, so it is called by name through the meta
        // object.
        QMetaObject::invokeMethod(fd, "accept");
        if (fd->isVisible())
            fd->reject();  // never leave the loop running
    });
    std::string path;
    ASSERT_TRUE(host.GetOpenFileName({dir.toStdString(), "DXF Files (*.DXF)", ".DXF", ""}, path));
    // Sorted so that the order in which the view lists the files does not matter.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"a.dxf", "b.DXF", "c.Dxf"}));
    // The file need not exist, and nothing is added to the name.
    EXPECT_EQ(path, (dir + "/new-name").toStdString());
    QDir(dir).removeRecursively();
}

TEST(QtFileDialog, CancelAnswersFalse)
{
    QtUiHost host;
    host.SetShownHook([](QDialog& d) { d.reject(); });
    // A value set beforehand shows that a cancelled dialog leaves the caller's path as it was.
    std::string path = "unchanged";
    EXPECT_FALSE(host.GetSaveFileName({QDir::tempPath().toStdString(), "QVO Files (*.QVO)", ".QVO", ""}, path));
    EXPECT_EQ(path, "unchanged");
}

}  // namespace
