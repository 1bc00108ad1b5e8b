#pragma once

#include <string>
#include <vector>

#include "dxf/ErrorLog.h"

// Gathers the error reports of one import instead of showing a box for each
// (the log still gets every line); the box handler given is put back when
// the gatherer goes. One gatherer at a time.
class ImportReportGather {
public:
    explicit ImportReportGather(ErrorBoxHandler restore);
    ~ImportReportGather();
    ImportReportGather(const ImportReportGather&) = delete;
    ImportReportGather& operator=(const ImportReportGather&) = delete;

    const std::vector<std::string>& Reports() const { return reports_; }

private:
    static void Gather(const char* caption, const char* body, const char* button1, const char* button2);

    ErrorBoxHandler restore_;
    std::vector<std::string> reports_;
};

// The one box after an import with error reports: the first few reports,
// how many more there were, and where the log is. noCrosshairs puts the
// import's own warning first.
constexpr std::size_t kReportsShown = 3;
std::string ImportReportsText(const std::string& path, const std::vector<std::string>& reports,
                              const std::string& logPath, bool noCrosshairs);
