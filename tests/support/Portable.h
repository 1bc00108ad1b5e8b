#pragma once

// What the tests need that Linux and Windows do differently, so test files
// stay free of system calls (Portable_posix.cpp, Portable_windows.cpp).

#include <cstdio>
#include <functional>
#include <string>

// For tests that cannot apply on Windows (file modes, a child process with a
// size limit or another user, another locale): they skip with the reason.
bool OnWindows();
#define SKIP_ON_WINDOWS(why)                                        \
    do {                                                            \
        if (OnWindows())                                            \
            GTEST_SKIP() << "does not apply on Windows: " << (why); \
    } while (false)

// Sets an environment variable (value nullptr removes it).
void SetEnvironment(const std::string& name, const char* value);

// Sets or removes an environment variable for one scope and restores it after.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    bool hadOld_ = false;
    std::string old_;
};

// A fresh empty folder in the system's temporary folder, its name starting
// with prefix; "" when none could be made.
std::string MakeTempFolder(const std::string& prefix);

// A stream that reads exactly bytes (binary), which must outlive it; the
// caller closes it. An empty text gives an empty stream.
std::FILE* OpenBytes(const std::string& bytes);

// What write puts into a stream, as one string (binary).
std::string CaptureStream(const std::function<void(std::FILE*)>& write);

// The device that swallows everything: "/dev/null", "NUL".
const char* NullDevice();

// Runs body in a child process (the limits and the user change stay there)
// and gives the text it returned. Linux only: tests skip on Windows before.
struct ChildLimits {
    long maxFileBytes = -1;  // RLIMIT_FSIZE; -1 leaves it alone
    bool asNobody = false;   // drop root to uid/gid 65534
};
std::string RunInChild(const ChildLimits& limits, const std::function<std::string()>& body);

// The mode bits a new file gets (0666 less the umask); -1 on Windows.
int NewFileMode();

// printf of one double by the system's C library (glibc; msvcrt on Windows,
// whose formatting rounds correctly where MinGW's own gives "200" for
// "%-4.3g" of 200.34).
std::string CLibraryFormat(const char* format, double value);
