/*
 * Moves values between a dialog's members and its controls, and runs the dialog through the UI
 * host. UpdateData builds a CDataExchange and hands it to DoDataExchange, whose DDX_Text calls
 * copy in the direction set by saveAndValidate. The first unreadable number sets failed, which
 * makes UpdateData return false and keeps OnOK from ending the dialog. Controls are reached only
 * through session_; while none is attached, reads give an empty string or false and writes do
 * nothing.
 */
#include "framework/CDialog.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view kBlanks = " \t\r\n\f\v";

// The result is a view into text, so the caller's string must outlive it. Text of blanks alone
// gives an empty view, which the parsers reject.
std::string_view TrimBlanks(const std::string& text)
{
    std::string_view s(text);
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

// from_chars takes no leading '+', which operators do type.
std::string_view DropPlus(std::string_view s)
{
    // "+5" becomes "5", but "+-5" keeps its plus so that from_chars rejects it instead of reading
    // -5.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+')
        s.remove_prefix(1);
    return s;
}

void ReportBadNumber(CDataExchange* dx, int id, const char* message)
{
    dx->dialog->MessageBox(message);
    dx->dialog->GotoDlgCtrl(id);
    dx->failed = true;
}

}  // namespace

std::string FormatDialogNumber(double value)
{
    char buffer[64];
    // The shortest form of a double needs far fewer than 64 characters, so the conversion cannot
    // run out of room.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool ParseDialogDouble(const std::string& text, double& value)
{
    const std::string_view s = DropPlus(TrimBlanks(text));
    if (s.empty())
        return false;
    double parsed = 0.0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), parsed, std::chars_format::general);
    // The whole text must be consumed: "12mm" parses as 12 but stops at the m, so it is refused.
    if (result.ec != std::errc() || result.ptr != s.data() + s.size())
        return false;
    // "inf" and "nan" are not numbers an operator means to type.
    if (!std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool ParseDialogInt(const std::string& text, int& value)
{
    const std::string_view s = DropPlus(TrimBlanks(text));
    if (s.empty())
        return false;
    int parsed = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), parsed, 10);
    // "3.5" stops at the point and 2147483648 overflows a 32-bit int; both are refused and value
    // stays untouched.
    if (result.ec != std::errc() || result.ptr != s.data() + s.size())
        return false;
    value = parsed;
    return true;
}

// A failed field stops the exchange: later fields are neither read nor
// reported, so the operator sees one message for the first bad field.
void DDX_Text(CDataExchange* dx, int id, double& value)
{
    if (dx->failed)
        return;
    if (!dx->saveAndValidate) {
        dx->dialog->SetDlgItemText(id, FormatDialogNumber(value));
        return;
    }
    double parsed = 0.0;
    if (!ParseDialogDouble(dx->dialog->GetDlgItemText(id), parsed)) {
        ReportBadNumber(dx, id, "Please enter a number.");
        return;
    }
    // Assigned only after a successful parse, so a bad entry leaves the member as it was.
    value = parsed;
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    if (dx->failed)
        return;
    if (!dx->saveAndValidate) {
        dx->dialog->SetDlgItemText(id, std::to_string(value));
        return;
    }
    int parsed = 0;
    if (!ParseDialogInt(dx->dialog->GetDlgItemText(id), parsed)) {
        ReportBadNumber(dx, id, "Please enter an integer.");
        return;
    }
    value = parsed;
}

void DDX_Text(CDataExchange* dx, int id, std::string& value)
{
    if (dx->failed)
        return;
    if (dx->saveAndValidate)
        value = dx->dialog->GetDlgItemText(id);
    else
        dx->dialog->SetDlgItemText(id, value);
}

int CDialog::DoModal()
{
    CUiHost* host = UiHost();
    // Without a window system the dialog cannot be created.
    if (!host)
        return -1;
    return host->RunModal(*this);
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    // On failure the dialog stays open, though fields exchanged before the bad one have already
    // been stored in their members.
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

bool CDialog::OnCommand(int id)
{
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

void CDialog::EndDialog(int result)
{
    if (session_)
        session_->End(result);
}

bool CDialog::UpdateData(bool saveAndValidate)
{
    CDataExchange dx{this, saveAndValidate};
    DoDataExchange(&dx);
    return !dx.failed;
}

std::string CDialog::GetDlgItemText(int id) const
{
    return session_ ? session_->GetText(id) : std::string();
}

void CDialog::SetDlgItemText(int id, const std::string& text)
{
    if (session_)
        session_->SetText(id, text);
}

bool CDialog::IsDlgButtonChecked(int id) const
{
    return session_ && session_->GetCheck(id);
}

void CDialog::CheckDlgButton(int id, bool checked)
{
    if (session_)
        session_->SetCheck(id, checked);
}

void CDialog::CheckRadioButton(int firstId, int lastId, int checkId)
{
    // Both ends are included, and an id outside the range clears the whole group.
    for (int id = firstId; id <= lastId; ++id)
        CheckDlgButton(id, id == checkId);
}

void CDialog::GotoDlgCtrl(int id)
{
    if (session_)
        session_->SetFocus(id);
}

void CDialog::SetWindowText(const std::string& caption)
{
    if (session_)
        session_->SetCaption(caption);
}

void CDialog::MessageBox(const std::string& text)
{
    if (session_)
        session_->ShowMessage(text);
}
