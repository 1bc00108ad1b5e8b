#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "job/JobChecks.h"

class LayoutType;

// Writes the job file of layout to targetPath without ever leaving a partial
// file: the job goes to a fresh temporary file in the target's folder, is
// flushed to disk and then renamed over the target, and the folder is synced
// so the rename survives a power cut. The job name comes from targetPath. On
// failure the temporary file is removed, an existing target is left as it
// was, and message names the file and the reason.
// An existing target that is not a regular file (a device, a pipe) is
// written in place instead, with the same checks.
// 0 when written, -1 on failure.
int SaveJobSafely(LayoutType& layout, const std::string& targetPath, std::string& message);

// SaveJobSafely with the job checks (CheckJob's result now) taken in the
// same walk over the blocks as the job file. keep is given them once, before
// any failure is reported and before the job replaces anything: false
// leaves the target as it was and no temporary file. 0 when written, 1 when
// not kept, -1 on failure.
int SaveJobChecked(LayoutType& layout, const std::string& targetPath, const std::function<bool(JobCheckResult&&)>& keep,
                   std::string& message);

// The same for any content: write puts it into the stream it is given (write
// errors are found afterwards). what names the kind of file in the message:
// "cannot write <what> '<path>': <reason>".
int SaveFileSafely(const std::string& targetPath, const char* what, const std::function<void(std::FILE*)>& write,
                   std::string& message);

// The steps of a save that make it durable, as the system does them (see
// platform/Files.h). Replaceable so tests can watch their order and make one
// fail; each gives 0 or an errno value.
struct SaveSystemCalls {
    int (*syncFile)(std::FILE* stream);
    int (*replaceFile)(const std::string& from, const std::string& to);
    int (*syncFolder)(const std::string& folder);
};
// Saves use calls from now on; nullptr restores the system's own.
void SetSaveSystemCalls(const SaveSystemCalls* calls);
const SaveSystemCalls& SystemSaveCalls();

// The temporary file a save is writing at this moment, or null. For a signal
// handler ending the program: it may only unlink the file (async-signal-safe);
// the path stays valid, never freed.
const char* SaveInProgressPath();
