/*
 * Runs the framework's dialogs, message boxes and file choosers on Qt widgets. QtUiHost installs
 * itself as the current host and passes its modal windows, except the Qt about box, through Exec,
 * where a hook can see them. For a CDialog it builds a QtDialog from the template and attaches it
 * as the dialog's session. Clicks then go to the dialog's OnCommand, and the dialog reads and
 * changes its controls by id through the session until End closes the window.
 */
#include "framework/qt/QtUiHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "framework/CDialog.h"
#include "framework/CWinApp.h"

namespace {

bool IsStatic(ControlKind kind)
{
    return kind == ControlKind::StaticLeft || kind == ControlKind::StaticCenter || kind == ControlKind::StaticRight;
}

Qt::Alignment AlignmentOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::StaticCenter:
        return Qt::AlignHCenter | Qt::AlignTop;
    case ControlKind::StaticRight:
        return Qt::AlignRight | Qt::AlignTop;
    default:
        return Qt::AlignLeft | Qt::AlignTop;
    }
}

}  // namespace

// Falls back to Qt's application name when there is no application object or its title is empty.
QString AppCaption()
{
    if (CWinApp* app = AfxGetApp()) {
        const std::string title = app->AppTitle();
        if (!title.empty())
            return QString::fromStdString(title);
    }
    return QCoreApplication::applicationName();
}

// The modal window comes first, so that a box opened from a dialog lies above that dialog and not
// above the main window behind it.
QWidget* OwnerWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QMainWindow"))
            return w;
    return nullptr;
}

// ---- dialog units

int DialogBaseUnits::ToPixelsX(int du) const
{
    // A quarter of the base width per unit, rounded to the nearest pixel by the added 2: 50 units
    // at base 7 are 352 / 4 = 88 pixels.
    return (du * x + 2) / 4;
}
int DialogBaseUnits::ToPixelsY(int du) const
{
    // An eighth of the base height per unit, rounded likewise: 14 units at base 13 are 186 / 8 =
    // 23 pixels.
    return (du * y + 4) / 8;
}

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogBaseUnits units;
    // The average width of the 52 letters, rounded: 338 pixels give 13 per pair, then 14 / 2 = 7.
    // The lower bound of 1 keeps controls from shrinking to nothing.
    units.x = std::max(1, (width / 26 + 1) / 2);
    units.y = std::max(1, metrics.height());
    return units;
}

QFont DialogFontOf(const DialogTemplate& t)
{
    // The template's face is a Windows bitmap font; the nearest sans-serif
    // face stands in for it.
    QFont font(QString::fromLatin1(t.font ? t.font : ""));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(t.pointSize > 0 ? t.pointSize : 8);
    return font;
}

// ---- the dialog window

QtDialog::QtDialog(CDialog& dialog, QWidget* parent) : QDialog(parent), dialog_(dialog)
{
    const DialogTemplate& t = dialog.Template();
    // A title and, with a system menu, a close box: never minimise or
    // maximise buttons.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (t.systemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setModal(true);
    setWindowTitle(QString::fromUtf8(t.caption ? t.caption : ""));
    // Must come before Build, which measures this font to turn dialog units into pixels.
    setFont(DialogFontOf(t));
    Build();
}

// Creates the controls in template order, which Qt also takes as the tab order, so reordering the
// loop would change how Tab moves.
void QtDialog::Build()
{
    const DialogTemplate& t = dialog_.Template();
    const DialogBaseUnits units = BaseUnitsOf(font());
    setFixedSize(units.ToPixelsX(t.cx), units.ToPixelsY(t.cy));

    int group = 0;
    ControlKind previous = ControlKind::StaticLeft;
    bool first = true;
    QWidget* firstTabStop = nullptr;
    for (const ControlTemplate& c : t.controls) {
        const QString text = QString::fromUtf8(c.text ? c.text : "");
        QWidget* w = nullptr;
        switch (c.kind) {
        case ControlKind::DefPushButton:
        case ControlKind::PushButton: {
            auto* b = new QPushButton(text, this);
            b->setAutoDefault(true);
            b->setDefault(c.kind == ControlKind::DefPushButton);
            // The id is captured by value because the template reference c changes with each turn
            // of the loop. The clicked signal comes from clicks, not from setChecked, so SetCheck
            // causes no command.
            connect(b, &QPushButton::clicked, this, [this, id = c.id] { Clicked(id); });
            w = b;
            break;
        }
        case ControlKind::Edit:
            w = new QLineEdit(this);
            break;
        case ControlKind::StaticLeft:
        case ControlKind::StaticCenter:
        case ControlKind::StaticRight: {
            auto* l = new QLabel(text, this);
            // Keeps Qt from reading markup into a text that happens to look like it.
            l->setTextFormat(Qt::PlainText);
            l->setWordWrap(true);
            l->setAlignment(AlignmentOf(c.kind));
            w = l;
            break;
        }
        case ControlKind::AutoCheckBox: {
            auto* b = new QCheckBox(text, this);
            connect(b, &QCheckBox::clicked, this, [this, id = c.id] { Clicked(id); });
            w = b;
            break;
        }
        case ControlKind::AutoRadioButton: {
            auto* b = new QRadioButton(text, this);
            // Groups follow the template, not the parent widget.
            b->setAutoExclusive(false);
            // A radio button opens a new group when it is marked as a start or does not directly
            // follow another radio button. Two radio buttons, a check box and a third radio button
            // get groups 1, 1 and 2.
            if (c.groupStart || first || previous != ControlKind::AutoRadioButton)
                ++group;
            radioGroup_[c.id] = group;
            connect(b, &QRadioButton::clicked, this, [this, id = c.id] { Clicked(id); });
            w = b;
            break;
        }
        }
        w->setGeometry(units.ToPixelsX(c.x), units.ToPixelsY(c.y), units.ToPixelsX(c.cx), units.ToPixelsY(c.cy));
        // Labels never take the focus; other controls without a tab stop are skipped by Tab but
        // still take it on a click.
        if (IsStatic(c.kind))
            w->setFocusPolicy(Qt::NoFocus);
        else
            w->setFocusPolicy(c.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        if (!firstTabStop && c.tabStop && !IsStatic(c.kind))
            firstTabStop = w;
        // Labels share IDC_STATIC, so it cannot name one control. Should another id repeat, the
        // control built last is the one found.
        if (c.id != IDC_STATIC)
            controls_[c.id] = w;
        previous = c.kind;
        first = false;
    }
    // The window system focuses the first tab stop; OnInitDialog may move it.
    if (firstTabStop)
        firstTabStop->setFocus();
}

// Settles the radio group before the command goes out, so that the handler reads the new state.
// Clicking a button that is already checked switches it off, as Qt's own exclusion is disabled;
// the loop switches it on again. Clicks after End are dropped.
void QtDialog::Clicked(int id)
{
    if (ended_)
        return;
    auto group = radioGroup_.find(id);
    if (group != radioGroup_.end()) {
        for (const auto& [other, g] : radioGroup_)
            if (g == group->second)
                SetCheck(other, other == id);
    }
    dialog_.OnCommand(id);
}

QWidget* QtDialog::Control(int id) const
{
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

// An unknown id gives a null widget, which fails each cast and ends in the empty text.
std::string QtDialog::GetText(int id) const
{
    QWidget* w = Control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text().toStdString();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text().toStdString();
    return "";
}

void QtDialog::SetText(int id, const std::string& text)
{
    QWidget* w = Control(id);
    const QString s = QString::fromStdString(text);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(s);
        // A number shows from its first digit, not scrolled to its last.
        e->setCursorPosition(0);
    } else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(s);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(s);
}

bool QtDialog::GetCheck(int id) const
{
    auto* b = qobject_cast<QAbstractButton*>(Control(id));
    return b && b->isChecked();
}

void QtDialog::SetCheck(int id, bool checked)
{
    // Push buttons are not checkable and are left alone, as are ids without a control.
    if (auto* b = qobject_cast<QAbstractButton*>(Control(id)); b && b->isCheckable())
        b->setChecked(checked);
}

void QtDialog::SetFocus(int id)
{
    if (QWidget* w = Control(id)) {
        w->setFocus(Qt::OtherFocusReason);
        // With the old text selected, typing replaces it.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->selectAll();
    }
}

void QtDialog::SetCaption(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

void QtDialog::ShowMessage(const std::string& text)
{
    QMessageBox box(QMessageBox::Warning, AppCaption(), QString::fromStdString(text), QMessageBox::Ok, this);
    box.setWindowModality(Qt::ApplicationModal);
    // With another kind of host, or none, the box runs its own loop below.
    if (auto* host = dynamic_cast<QtUiHost*>(UiHost())) {
        // Through the host, so tests see the box like any other.
        host->RunMessageBox(box);
        return;
    }
    box.exec();
}

// The first result stands and later calls do nothing. The flag is set before done so that
// closeEvent lets the window go, and so that RunModal can tell an End called from OnInitDialog,
// before any loop runs.
void QtDialog::End(int result)
{
    if (ended_)
        return;
    ended_ = true;
    endResult_ = result;
    done(result);
}

// QDialog's own reject is not called, so the window stays open unless handling the command leads
// to End.
void QtDialog::reject()
{
    // Escape and the close box are the Cancel command.
    dialog_.OnCommand(IDCANCEL);
}

void QtDialog::closeEvent(QCloseEvent* event)
{
    // Without a system menu a close request is refused until End has been called. Otherwise
    // QDialog's handler calls reject, which becomes the Cancel command.
    if (!dialog_.Template().systemMenu && !ended_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// ---- the host

QtUiHost::QtUiHost() : previous_(UiHost())
{
    SetUiHost(this);
}

QtUiHost::~QtUiHost()
{
    // Puts back the host found at construction, so nested hosts must be destroyed in reverse
    // order.
    SetUiHost(previous_);
}

int QtUiHost::Exec(QDialog& dialog)
{
    // The zero timer is queued before exec and fires once the dialog's event loop runs, so the
    // hook gets a dialog that is already up. The dialog is the timer's context, which drops the
    // call if it is destroyed first. The hook is tested again because it may have been cleared
    // meanwhile.
    if (shownHook_) {
        QPointer<QDialog> guard(&dialog);
        QTimer::singleShot(0, &dialog, [this, guard] {
            if (guard && shownHook_)
                shownHook_(*guard);
        });
    }
    return dialog.exec();
}

void QtUiHost::RunMessageBox(QMessageBox& box)
{
    Exec(box);
}

// The session is attached before OnInitDialog, which needs the controls to fill them. If that call
// already ends the dialog, the window is never shown. A loop left without End counts as Cancel.
// The earlier session is put back before the window goes out of scope, so the dialog keeps no
// pointer to it.
int QtUiHost::RunModal(CDialog& dialog)
{
    QtDialog window(dialog, OwnerWindow());
    DialogSession* outer = dialog.Session();
    dialog.AttachSession(&window);
    dialog.OnInitDialog();
    int result = window.HasEnded() ? window.EndResult() : Exec(window);
    if (!window.HasEnded())
        result = IDCANCEL;
    dialog.AttachSession(outer);
    return result;
}

// Returns true only when a file was chosen; on cancel or an empty selection the caller's path is
// left untouched.
bool QtUiHost::RunFileDialog(const FileDialogRequest& request, bool save, std::string& path)
{
    QFileDialog dialog(OwnerWindow(), QString(), QString::fromStdString(request.initialDir));
    // Our own dialog, so the listing rule below holds on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The name is taken as typed: the file need not exist, no extension is
    // added and an existing file is replaced without a question.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QString extension = QString::fromStdString(request.extension);
    // Cuts the name at its first bracket and adds the pattern anew: "Text files (old)" with
    // extension ".txt" becomes "Text files (*.txt)".
    dialog.setNameFilter(QString::fromStdString(request.filterName).section('(', 0, 0).trimmed() + " (*" + extension +
                         ")");
    // The extension matches in any letter case.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (!request.initialName.empty())
        dialog.selectFile(QString::fromStdString(request.initialName));
    if (Exec(dialog) != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return false;
    path = QDir::toNativeSeparators(files.first()).toStdString();
    return true;
}

bool QtUiHost::GetOpenFileName(const FileDialogRequest& request, std::string& path)
{
    return RunFileDialog(request, false, path);
}

bool QtUiHost::GetSaveFileName(const FileDialogRequest& request, std::string& path)
{
    return RunFileDialog(request, true, path);
}

void QtUiHost::MessageBox(const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok, OwnerWindow());
    // The text may hold file names or other characters that Qt would otherwise take for markup.
    box.setTextFormat(Qt::PlainText);
    Exec(box);
}

SaveChangesAnswer QtUiHost::AskSaveChanges(const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, OwnerWindow());
    box.setDefaultButton(QMessageBox::Save);
    // Escape and the close box answer Cancel, so dismissing the question never discards changes.
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = Exec(box);
    if (answer == QMessageBox::Save)
        return SaveChangesAnswer::Save;
    if (answer == QMessageBox::Discard)
        return SaveChangesAnswer::Discard;
    return SaveChangesAnswer::Cancel;
}

void QtUiHost::AboutPlatform()
{
    // This static call runs its own loop and does not pass through Exec, so the hook does not see
    // this box.
    QMessageBox::aboutQt(OwnerWindow(), AppCaption());
}
