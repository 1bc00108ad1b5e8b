/*
 * Starts the converter as a child process and hands back its exit status and output, with file
 * helpers for setting up a run and inspecting its results. RunConverter sends the child's output
 * streams to files in a ScratchDir of its own and reads them once the child has ended, so a long
 * output cannot fill a pipe and stall it. Limits and environment are set between fork and exec, so
 * the test process keeps its own.
 */
#include "tests/robustness/ConverterRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

std::string ConverterPath() { return QVO1_DXF2QVO; }

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> ListDir(const std::string& path)
{
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a missing or unreadable folder gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(path, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qvo1-save.XXXXXX").string();
    // mkdtemp fills in the X's in place; on failure path_ stays empty and the destructor removes
    // nothing.
    if (mkdtemp(pattern.data()) != nullptr)
        path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    if (path_.empty())
        return;
    // Tests take write permission away from folders; give it back first.
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
        if (entry.is_directory(ec))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

ConverterRun RunConverter(const std::vector<std::string>& args,
                          const std::vector<std::string>& environment, ConverterLimits limits)
{
    ConverterRun run;
    const ScratchDir streams;  // apart from the folders the test inspects
    const std::string outPath = streams / "stdout";
    const std::string errPath = streams / "stderr";
    std::vector<std::string> argv{ConverterPath()};
    argv.insert(argv.end(), args.begin(), args.end());

    const pid_t child = fork();
    if (child == 0) {
        // Opened while the child still has its full rights: a mkdtemp folder admits only its
        // owner, so after giving up root these opens would fail.
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (const std::string& e : environment)
            putenv(const_cast<char*>(e.c_str()));
        if (limits.maxFileBytes >= 0) {
            // A write past the limit then fails with EFBIG instead of killing.
            signal(SIGXFSZ, SIG_IGN);
            // The limit and the ignored signal both outlast execv; the limit holds per file,
            // captured stdout and stderr included.
            const rlimit lim{static_cast<rlim_t>(limits.maxFileBytes),
                             static_cast<rlim_t>(limits.maxFileBytes)};
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        // Permission bits do not stop root, so the child gives root up.
        if (limits.unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(126);
        std::vector<char*> cargv;
        for (std::string& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);
        execv(cargv[0], cargv.data());
        // Reached only when execv fails; _exit leaves alone the stdio buffers and exit handlers
        // copied from the test process.
        _exit(127);
    }
    if (child < 0)
        return run;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    // A child killed by a signal keeps the -1.
    if (WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}
