/*
 * Runs dialogs without windows by letting queued scripts act as the operator. RunModal builds a
 * TestDialog on the stack, attaches it to the dialog as its session, and passes it to the next
 * script, whose clicks reach the dialog through OnCommand. The dialog answers through the same
 * session, so the script and the handlers share one set of texts and checks. File and save
 * questions are recorded first and then answered from their own queues.
 */
#include "framework/TestUiHost.h"

namespace {

bool IsStatic(ControlKind kind)
{
    return kind == ControlKind::StaticLeft || kind == ControlKind::StaticCenter || kind == ControlKind::StaticRight;
}

}  // namespace

TestDialog::TestDialog(CDialog& dialog) : dialog_(&dialog)
{
    const DialogTemplate& t = dialog.Template();
    caption_ = t.caption ? t.caption : "";
    for (const ControlTemplate& c : t.controls) {
        // Labels share this one id, so they cannot be told apart in the maps and get no entry.
        if (c.id == IDC_STATIC)
            continue;
        // Edit boxes start empty even when the template gives them a text.
        texts_[c.id] = (c.kind == ControlKind::Edit || !c.text) ? "" : c.text;
        checks_[c.id] = false;
    }
    // The window system focuses the first tab stop when the dialog opens.
    for (const ControlTemplate& c : t.controls) {
        if (c.tabStop && !IsStatic(c.kind)) {
            focus_ = c.id;
            break;
        }
    }
}

const ControlTemplate* TestDialog::Find(int id) const
{
    for (const ControlTemplate& c : dialog_->Template().controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

void TestDialog::Type(int id, const std::string& text)
{
    texts_[id] = text;
}

std::string TestDialog::Text(int id) const
{
    const auto it = texts_.find(id);
    return it == texts_.end() ? std::string() : it->second;
}

bool TestDialog::Checked(int id) const
{
    const auto it = checks_.find(id);
    return it != checks_.end() && it->second;
}

// Walks back from the clicked button to the start of its group, then forward to the next group
// start or the first control of another kind. With radio buttons 10 (start), 11, 12 (start), 13, a
// click on 13 goes back to 12, clears 12 and checks 13; 10 and 11 keep their state.
void TestDialog::CheckRadioInGroup(int id)
{
    const auto& controls = dialog_->Template().controls;
    std::size_t at = 0;
    while (at < controls.size() && controls[at].id != id)
        ++at;
    if (at == controls.size())
        return;
    std::size_t first = at;
    while (first > 0 && !controls[first].groupStart && controls[first - 1].kind == ControlKind::AutoRadioButton)
        --first;
    for (std::size_t i = first; i < controls.size() && controls[i].kind == ControlKind::AutoRadioButton; ++i) {
        if (i > first && controls[i].groupStart)
            break;
        checks_[controls[i].id] = (controls[i].id == id);
    }
}

void TestDialog::Click(int id)
{
    if (ended_)
        return;
    if (const ControlTemplate* c = Find(id)) {
        if (c->kind == ControlKind::AutoCheckBox)
            checks_[id] = !checks_[id];
        if (c->kind == ControlKind::AutoRadioButton)
            CheckRadioInGroup(id);
    }
    // Runs last, so the handler reads the new check state. Ids that are not in the template get
    // here too.
    dialog_->OnCommand(id);
}

void TestDialog::End(int result)
{
    // The first result stands; a later End changes nothing.
    if (ended_)
        return;
    ended_ = true;
    result_ = result;
}

TestUiHost::TestUiHost() : previous_(UiHost())
{
    SetUiHost(this);
}

TestUiHost::~TestUiHost()
{
    SetUiHost(previous_);
}

int TestUiHost::RunModal(CDialog& dialog)
{
    TestDialog session(dialog);
    DialogSession* outer = dialog.Session();
    dialog.AttachSession(&session);
    dialog.OnInitDialog();
    if (!scripts_.empty()) {
        // The script leaves the queue before it runs, so a dialog it opens takes the next one.
        Script script = std::move(scripts_.front());
        scripts_.pop_front();
        script(session);
    }
    if (!session.Ended())
        dialog.OnCancel();
    // OnCancel may leave the dialog open; the run is then ended here.
    if (!session.Ended())
        session.End(IDCANCEL);
    // The session is a local object, so the dialog must let go of it before the return.
    dialog.AttachSession(outer);
    runs_.push_back({dialog.Template().id, session.Caption(), session.Messages(), session.Result()});
    return session.Result();
}

bool TestUiHost::GetOpenFileName(const FileDialogRequest& request, std::string& path)
{
    openRequests_.push_back(request);
    // An empty queue counts as a cancel, and path keeps its value.
    if (openAnswers_.empty())
        return false;
    std::optional<std::string> answer = std::move(openAnswers_.front());
    openAnswers_.pop_front();
    if (!answer)
        return false;
    path = *answer;
    return true;
}

bool TestUiHost::GetSaveFileName(const FileDialogRequest& request, std::string& path)
{
    saveRequests_.push_back(request);
    if (saveAnswers_.empty())
        return false;
    std::optional<std::string> answer = std::move(saveAnswers_.front());
    saveAnswers_.pop_front();
    if (!answer)
        return false;
    path = *answer;
    return true;
}

void TestUiHost::MessageBox(const std::string& caption, const std::string& text)
{
    boxes_.push_back({caption, text});
}

SaveChangesAnswer TestUiHost::AskSaveChanges(const std::string& caption, const std::string& text)
{
    questions_.push_back({caption, text});
    if (saveChangesAnswers_.empty())
        return SaveChangesAnswer::Cancel;
    const SaveChangesAnswer answer = saveChangesAnswers_.front();
    saveChangesAnswers_.pop_front();
    return answer;
}
