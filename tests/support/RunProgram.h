#pragma once

#include <string>
#include <vector>

#include "tests/support/WholeFile.h"

// Runs the converter as a child process and collects what it printed.
struct ProgramRun {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
    bool signalSent = false;  // signalOnTempFile was sent while the child ran
    int endedBySignal = 0;    // the signal that ended the child, 0 when none did
};

struct ProgramSetup {
    std::string workingDir{};                // "" keeps the test's
    std::string stdinFile{};                 // "" gives /dev/null
    bool asNobody = false;                   // drop root to uid/gid 65534 (permission tests)
    std::vector<std::string> environment{};  // "NAME=value", added to the test's
    long maxFileBytes = -1;                  // RLIMIT_FSIZE for the child; -1 leaves it alone
    // Sends this signal to the child as soon as it writes a save's temporary
    // file in signalFolder (a hidden ".NAME.XXXXXX", or one without a name
    // on Linux); 0 sends none.
    int signalOnTempFile = 0;
    std::string signalFolder{};
    bool signalIgnored = false;  // the child starts with it ignored, as a script's '&' job or nohup does
    // Linux only: standard output closed, or into this file (/dev/full, a
    // job file) instead of being collected.
    bool closeStdout = false;
    std::string stdoutFile{};
};

// Path of the dxf2qvo program, or "" when this build has none.
std::string Dxf2QvoPath();

ProgramRun RunDxf2Qvo(const std::vector<std::string>& args, const ProgramSetup& setup = {});

// A fresh, world-readable folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // name may hold '/' between its parts.
    std::string operator/(const std::string& name) const;
    std::string path;
};

std::vector<std::string> Names(const std::string& folder);
