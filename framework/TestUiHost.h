#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/CDialog.h"
#include "framework/UiHost.h"

// One modal run of a dialog under the test host: the script types into
// controls, clicks them and reads back what the dialog shows.
class TestDialog : public DialogSession {
public:
    explicit TestDialog(CDialog& dialog);

    // Replaces the control's text, as typing over a selected box does.
    void Type(int id, const std::string& text);
    // A mouse click: automatic check boxes toggle and automatic radio
    // buttons check themselves (clearing their group) before the dialog's
    // handler runs. Clicks after the dialog has ended are ignored.
    void Click(int id);

    std::string Text(int id) const;
    bool Checked(int id) const;
    int Focus() const { return focus_; }
    const std::vector<std::string>& Messages() const { return messages_; }
    const std::string& Caption() const { return caption_; }
    bool Ended() const { return ended_; }
    int Result() const { return result_; }
    CDialog& Dialog() { return *dialog_; }

    // DialogSession
    std::string GetText(int id) const override { return Text(id); }
    void SetText(int id, const std::string& text) override { texts_[id] = text; }
    bool GetCheck(int id) const override { return Checked(id); }
    void SetCheck(int id, bool checked) override { checks_[id] = checked; }
    void SetFocus(int id) override { focus_ = id; }
    void SetCaption(const std::string& caption) override { caption_ = caption; }
    void ShowMessage(const std::string& text) override { messages_.push_back(text); }
    void End(int result) override;

private:
    const ControlTemplate* Find(int id) const;
    void CheckRadioInGroup(int id);

    CDialog* dialog_;
    std::map<int, std::string> texts_;
    std::map<int, bool> checks_;
    std::vector<std::string> messages_;
    std::string caption_;
    int focus_ = 0;
    bool ended_ = false;
    int result_ = 0;
};

// What a finished run showed, for checks after DoModal has returned.
struct TestDialogRun {
    int templateId;
    std::string caption;
    std::vector<std::string> messages;
    int result;
};

struct TestMessageBox {
    std::string caption;
    std::string text;
};

// A UI host without windows. Each DoModal takes the next script from the
// queue (nested dialogs take theirs in the order they open); a dialog with
// no script left, or one its script leaves open, is cancelled as the close
// box would.
class TestUiHost : public CUiHost {
public:
    using Script = std::function<void(TestDialog&)>;

    // Installs itself as the UI host for its lifetime.
    TestUiHost();
    ~TestUiHost() override;

    void QueueDialog(Script script) { scripts_.push_back(std::move(script)); }
    // nullopt: the operator cancels the file dialog.
    void QueueOpenFile(std::optional<std::string> path) { openAnswers_.push_back(std::move(path)); }
    void QueueSaveFile(std::optional<std::string> path) { saveAnswers_.push_back(std::move(path)); }
    // The answer to the next "Save changes" question; without one the
    // operator cancels, as Escape would.
    void QueueSaveChanges(SaveChangesAnswer answer) { saveChangesAnswers_.push_back(answer); }

    const std::vector<TestDialogRun>& Runs() const { return runs_; }
    const std::vector<TestMessageBox>& MessageBoxes() const { return boxes_; }
    const std::vector<FileDialogRequest>& OpenRequests() const { return openRequests_; }
    const std::vector<FileDialogRequest>& SaveRequests() const { return saveRequests_; }
    std::size_t PendingScripts() const { return scripts_.size(); }
    // The texts of the "Save changes" questions asked so far.
    const std::vector<TestMessageBox>& SaveChangesQuestions() const { return questions_; }
    int AboutPlatformCount() const { return aboutPlatform_; }

    int RunModal(CDialog& dialog) override;
    bool GetOpenFileName(const FileDialogRequest& request, std::string& path) override;
    bool GetSaveFileName(const FileDialogRequest& request, std::string& path) override;
    void MessageBox(const std::string& caption, const std::string& text) override;
    SaveChangesAnswer AskSaveChanges(const std::string& caption, const std::string& text) override;
    void AboutPlatform() override { ++aboutPlatform_; }

private:
    CUiHost* previous_;
    std::deque<Script> scripts_;
    std::deque<std::optional<std::string>> openAnswers_;
    std::deque<std::optional<std::string>> saveAnswers_;
    std::vector<TestDialogRun> runs_;
    std::vector<TestMessageBox> boxes_;
    std::vector<FileDialogRequest> openRequests_;
    std::vector<FileDialogRequest> saveRequests_;
    std::deque<SaveChangesAnswer> saveChangesAnswers_;
    std::vector<TestMessageBox> questions_;
    int aboutPlatform_ = 0;
};
