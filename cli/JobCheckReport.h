#pragma once

#include <cstdio>
#include <string>

#include "job/JobChecks.h"

// The job checks of one drawing as the converter reports them: one warning
// line per finding on err, each naming the drawing. True when the job may
// be written: always without strict, only for a clean result with it (and
// then a line says why nothing was written).
bool ReportJobChecks(const JobCheckResult& checks, const std::string& drawing, bool strict, std::FILE* err);
