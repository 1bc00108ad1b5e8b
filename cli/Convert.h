#pragma once

#include <cstdio>

#include "cli/Options.h"

// Exit statuses of the converter.
enum { kExitWritten = 0, kExitNoCrosshairs = 1, kExitFailure = 2, kExitChecks = 5 };

// One conversion as Open DXF and Save do it: import, reset the path, count,
// centre (or the given offset), write the job file safely. Reports go to out
// (the one success line) and err.
int RunConversion(const ConverterOptions& options, std::FILE* out, std::FILE* err);

// The whole program: parse, then convert.
int Dxf2QvoMain(int argc, char* const* argv, std::FILE* out, std::FILE* err);
