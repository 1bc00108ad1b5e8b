#pragma once

#include <string>
#include <vector>

// Runs the batch converter as a child process, the way a shell script would.
struct ConverterRun {
    int exitStatus = -1;  // -1 when it did not exit normally
    std::string out;      // standard output
    std::string err;      // standard error
};

struct ConverterLimits {
    long maxFileBytes = -1;  // RLIMIT_FSIZE for the child; -1 leaves it alone
    bool unprivileged = false;  // run as "nobody" when the tests run as root
};

// Path of the dxf2qvo program, or "" when this build has none.
std::string ConverterPath();

ConverterRun RunConverter(const std::vector<std::string>& args,
                          const std::vector<std::string>& environment,  // "NAME=value"
                          ConverterLimits limits = {});

// A fresh folder under the temporary folder, removed by the destructor.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
// Names in a folder, sorted.
std::vector<std::string> ListDir(const std::string& path);
