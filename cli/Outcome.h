#pragma once

#include <string>

#include "dxf/ErrorLog.h"
#include "geometry/Point.h"
#include "job/ImportOptions.h"
#include "job/JobChecks.h"

class CQvo1Doc;

// What became of one drawing of the run: for the result line, the JSON
// report and the exit status.
struct DrawingOutcome {
    std::string input;  // as given ("-" for standard input)
    std::string name;   // as messages name it
    std::string job;    // the job file written, empty when none
    bool jobToStdout = false;
    bool summaryToStderr = false;  // the job goes where standard output goes
    bool read = false;             // the import ran
    ImportResult import;
    int blocks = 0;
    Point offset;
    ReportTally reports;  // what reached the log for this drawing
    int status = 0;
    std::string message;                            // why no job was written (or the partial-read warning)
    double minX = 0, maxX = 0, minY = 0, maxY = 0;  // crosshair extents when blocks > 0
    bool checked = false;                           // the job checks ran (a job was about to be written)
    JobCheckResult checks;
};

// One JSON object, one line: the conversion report (--report=json) and the
// drawing description (--info).
std::string ConversionJson(const DrawingOutcome& outcome);
std::string InfoJson(const DrawingOutcome& outcome);
