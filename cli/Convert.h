#pragma once

#include <cstdio>

#include "cli/Options.h"

// Exit statuses of the converter; a run of several drawings ends with the
// highest of theirs.
enum {
    kExitWritten = 0,
    kExitNoCrosshairs = 1,   // fewer than two crosshairs
    kExitFailure = 2,        // bad usage, unreadable INPUT, unwritable OUTPUT
    kExitPartial = 3,        // reading stopped before the end of ENTITIES
    kExitNotDxf = 4,         // nothing readable as DXF
    kExitChecks = 5,         // the job checks found problems under --strict
    kExitInterrupted = 130,  // SIGINT
    kExitTerminated = 143,   // SIGTERM
};

// Every drawing of the run as Open DXF and Save do it: import, reset the
// path, count, centre (or the given offset), write the job file safely.
// Result lines (or JSON objects) go to out, messages to err; with OUTPUT "-"
// the job goes to out and the result line to err.
int RunConversion(const ConverterOptions& options, std::FILE* out, std::FILE* err);

// The whole program: parse, then convert.
int Dxf2QvoMain(int argc, char* const* argv, std::FILE* out, std::FILE* err);
