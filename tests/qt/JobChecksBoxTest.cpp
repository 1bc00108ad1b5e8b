// The box before Save as Qt shows it: the longest list the checks write fits
// its text field, Enter and Escape cancel, only "Save anyway" saves.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "QtTestSupport.h"
#include "app/JobCheckPrompt.h"
#include "framework/qt/QtUiHost.h"
#include "job/ImageBlock.h"
#include "job/JobChecks.h"
#include "job/JobSettings.h"
#include "job/LayoutType.h"

namespace {

template <class T>
T* ControlOf(QDialog& d, int id)
{
    auto* q = dynamic_cast<QtDialog*>(&d);
    return q ? qobject_cast<T*>(q->Control(id)) : nullptr;
}

// Every kind of finding at its longest: five named shared positions of
// seven blocks and more of them, a move, five blocks off the table and more.
std::string LongestMessage()
{
    ResetJobSettings();
    LayoutType layout;
    for (int p = 0; p < 8; ++p) {
        for (int k = 0; k < 7; ++k) {
            ImageBlock t;
            t.SetCenter(Point(-1234.5 + p * 1000, 10 + k * 0.001));
            layout.AppendBlock(t);
        }
    }
    const JobCheckResult result = CheckJob(layout);
    EXPECT_EQ(DescribeJobChecks(result).size(), 8u);
    return JobChecksMessage(result);
}

TEST(JobChecksBox, LongestListFitsAndOnlySaveAnywaySaves)
{
    QtUiHost host;
    const std::string message = LongestMessage();
    CJobChecksDlg box("qvo1", message);
    struct Seen {
        QString text, save, cancel;
        int needed = 0, height = 0;
        bool cancelIsDefault = false;
    } seen;
    host.SetShownHook([&](QDialog& d) {
        QLabel* label = ControlOf<QLabel>(d, IDC_JOB_CHECKS_TEXT);
        seen.text = label->text();
        seen.needed = label->heightForWidth(label->width());
        seen.height = label->height();
        seen.save = ControlOf<QPushButton>(d, IDC_JOB_CHECKS_SAVE)->text();
        seen.cancel = ControlOf<QPushButton>(d, IDC_JOB_CHECKS_CANCEL)->text();
        seen.cancelIsDefault = ControlOf<QPushButton>(d, IDC_JOB_CHECKS_CANCEL)->isDefault();
        SaveScreenshot(d, QString("dialog-%1-JobChecks").arg(IDD_JOB_CHECKS));
        QTest::keyClick(&d, Qt::Key_Return);
    });
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_EQ(seen.text.toStdString(), message);
    EXPECT_EQ(seen.save, "Save anyway");
    EXPECT_EQ(seen.cancel, "Cancel");
    EXPECT_TRUE(seen.cancelIsDefault);
    EXPECT_GT(seen.needed, 0);
    EXPECT_LE(seen.needed, seen.height) << "the text needs more room than the box gives it";

    host.SetShownHook([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    host.SetShownHook([](QDialog& d) { ControlOf<QPushButton>(d, IDC_JOB_CHECKS_SAVE)->click(); });
    EXPECT_EQ(box.DoModal(), IDC_JOB_CHECKS_SAVE);
    ResetJobSettings();
}

}  // namespace
