#pragma once

#include <string>

class LayoutType;

// Writes the job file of layout to targetPath without ever leaving a partial
// file: the job goes to a fresh temporary file in the target's folder, is
// flushed to disk and then renamed over the target. The job name comes from
// targetPath. On failure the temporary file is removed, an existing target
// is left as it was, and message names the file and the reason.
// An existing target that is not a regular file (a device, a pipe) is
// written in place instead, with the same checks.
// 0 when written, -1 on failure.
int SaveJobSafely(LayoutType& layout, const std::string& targetPath, std::string& message);

// The temporary file a save is writing at this moment, or null. For a signal
// handler ending the program: it may only unlink the file (async-signal-safe);
// the path stays valid, never freed.
const char* SaveInProgressPath();
