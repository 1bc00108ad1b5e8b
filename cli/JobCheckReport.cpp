/*
 * Prints every finding before it decides, so the warnings appear even when strict then refuses the
 * job; without strict the findings never block it.
 */
#include "cli/JobCheckReport.h"

bool ReportJobChecks(const JobCheckResult& checks, const std::string& drawing, bool strict, std::FILE* err)
{
    for (const std::string& line : DescribeJobChecks(checks))
        std::fprintf(err, "dxf2qvo: %s: warning: %s\n", drawing.c_str(), line.c_str());
    if (!strict || checks.Clean())
        return true;
    std::fprintf(err, "dxf2qvo: %s: no job file written: the job checks found problems (--strict)\n", drawing.c_str());
    return false;
}
