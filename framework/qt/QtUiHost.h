#pragma once

#include <QDialog>
#include <QFont>
#include <QSize>
#include <functional>
#include <map>

#include "framework/DialogTemplate.h"
#include "framework/UiHost.h"

class QAbstractButton;
class QMessageBox;
class QWidget;

// Dialog units to pixels as the window system converts them: a quarter of
// the font's average character width across, an eighth of its height down.
struct DialogBaseUnits {
    int x = 1;  // average character width
    int y = 1;  // character height
    int ToPixelsX(int du) const;
    int ToPixelsY(int du) const;
};
DialogBaseUnits BaseUnitsOf(const QFont& font);
QFont DialogFontOf(const DialogTemplate& dialogTemplate);

// A real modal window built from a CDialog's template. Buttons, check boxes
// and radio buttons hand their clicks to CDialog::OnCommand; Escape and the
// close box send Cancel. A template without a system menu has no close box.
class QtDialog : public QDialog, public DialogSession {
    Q_OBJECT
public:
    explicit QtDialog(CDialog& dialog, QWidget* parent = nullptr);

    QWidget* Control(int id) const;
    bool HasEnded() const { return ended_; }
    int EndResult() const { return endResult_; }
    CDialog& Dialog() { return dialog_; }

    // DialogSession
    std::string GetText(int id) const override;
    void SetText(int id, const std::string& text) override;
    bool GetCheck(int id) const override;
    void SetCheck(int id, bool checked) override;
    void SetFocus(int id) override;
    void SetCaption(const std::string& caption) override;
    void ShowMessage(const std::string& text) override;
    void End(int result) override;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void Clicked(int id);

    CDialog& dialog_;
    std::map<int, QWidget*> controls_;
    std::map<int, int> radioGroup_;  // radio id -> group number
    bool ended_ = false;
    int endResult_ = 0;
};

// CUiHost realised on Qt: dialogs, file dialogs and message boxes are real
// modal windows. Installs itself as the UI host for its lifetime.
class QtUiHost : public CUiHost {
public:
    QtUiHost();
    ~QtUiHost() override;

    int RunModal(CDialog& dialog) override;
    bool GetOpenFileName(const FileDialogRequest& request, std::string& path) override;
    bool GetSaveFileName(const FileDialogRequest& request, std::string& path) override;
    void MessageBox(const std::string& caption, const std::string& text) override;
    SaveChangesAnswer AskSaveChanges(const std::string& caption, const std::string& text) override;
    void AboutPlatform() override;

    // Called with every modal window once its loop runs (tests use it to
    // look at and press what the operator would).
    void SetShownHook(std::function<void(QDialog&)> hook) { shownHook_ = std::move(hook); }
    // The standard box a dialog shows for a bad number.
    void RunMessageBox(QMessageBox& box);

private:
    int Exec(QDialog& dialog);
    bool RunFileDialog(const FileDialogRequest& request, bool save, std::string& path);

    CUiHost* previous_;
    std::function<void(QDialog&)> shownHook_;
};

// Caption of the platform's own boxes: the application title.
QString AppCaption();
// The window a modal window belongs to: the one the operator works in (null
// when none is shown), so a dialog is a dialog of the program's window.
QWidget* OwnerWindow();
