/*
 * Collects error reports while an import runs and words the single box shown afterwards. The
 * constructor makes Gather the error-box handler, Gather stores each report in the live object,
 * and the destructor installs the handler it was given. Reports() refers to a member, so a caller
 * must copy the list before the gatherer goes.
 */
#include "app/ImportReports.h"

namespace {
// Gather is static and gets no object, so it finds the gatherer here; a second one would take over
// this pointer.
ImportReportGather* gActive = nullptr;
// Reports beyond these are only counted: a broken drawing can report on
// every line.
constexpr std::size_t kReportsKept = 16;
}  // namespace

ImportReportGather::ImportReportGather(ErrorBoxHandler restore) : restore_(restore)
{
    gActive = this;
    SetErrorBoxHandler(&Gather);
}

ImportReportGather::~ImportReportGather()
{
    gActive = nullptr;
    SetErrorBoxHandler(restore_);
}

void ImportReportGather::Gather(const char*, const char* body, const char*, const char*)
{
    if (!gActive)
        return;
    std::string text = body ? body : "";
    // Trailing newlines go, since ImportReportsText puts its own blank lines between reports.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (gActive->reports_.size() < kReportsKept)
        gActive->reports_.push_back(std::move(text));
    else
        gActive->reports_.emplace_back();  // counted, not kept
}

std::string ImportReportsText(const std::string& path, const std::vector<std::string>& reports,
                              const std::string& logPath, bool noCrosshairs)
{
    std::string text;
    if (noCrosshairs)
        text += "This DXF file doesn't contain crosshairs.\n\n";
    const std::size_t n = reports.size();
    text += "Reading " + path + " reported " + std::to_string(n) + (n == 1 ? " error:" : " errors:");
    // kReportsShown (3) must not exceed kReportsKept (16): entries past the kept ones are empty
    // strings that only keep size() right.
    for (std::size_t i = 0; i < n && i < kReportsShown; ++i)
        text += "\n\n" + reports[i];
    // With 20 reports, 3 are shown and the line says "... and 17 more."
    if (n > kReportsShown)
        text += "\n\n... and " + std::to_string(n - kReportsShown) + " more.";
    text += "\n\nEvery report is in the error log " + logPath + ".";
    return text;
}
