// The converter as a child process on Linux: fork, limits, exec.
#include "tests/support/RunProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Whether the process holds a file of folder that has no name (a save's
// temporary file made with O_TMPFILE: "/folder/#12345 (deleted)").
bool WritesANamelessFileIn(pid_t pid, const std::string& folder)
{
    std::error_code ec;
    const std::string prefix = std::filesystem::canonical(folder, ec).string() + "/#";
    if (ec)
        return false;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    try {  // the child may end while its handles are read
        for (const auto& entry : std::filesystem::directory_iterator(fds, ec)) {
            std::error_code linkError;
            const std::string target = std::filesystem::read_symlink(entry.path(), linkError).string();
            if (!linkError && target.compare(0, prefix.size(), prefix) == 0)
                return true;
        }
    } catch (const std::filesystem::filesystem_error&) {
    }
    return false;
}

}  // namespace

ProgramRun RunDxf2Qvo(const std::vector<std::string>& args, const ProgramSetup& setup)
{
    TempFolder capture;
    const std::string outPath = capture / "stdout";
    const std::string errPath = capture / "stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(setup.stdinFile.empty() ? "/dev/null" : setup.stdinFile.c_str(), O_RDONLY);
        const std::string outFile = setup.stdoutFile.empty() ? outPath : setup.stdoutFile;
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (in < 0 || out < 0 || err < 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (setup.closeStdout)
            close(1);
        if (!setup.workingDir.empty() && chdir(setup.workingDir.c_str()) != 0)
            _exit(126);
        for (const std::string& e : setup.environment)
            putenv(const_cast<char*>(e.c_str()));
        if (setup.maxFileBytes >= 0) {
            // A write past the limit then fails with EFBIG instead of killing.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(setup.maxFileBytes), static_cast<rlim_t>(setup.maxFileBytes)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // The signal to be sent must not stay ignored as this process may
        // have it (a run under nohup).
        if (setup.signalOnTempFile != 0)
            signal(setup.signalOnTempFile, setup.signalIgnored ? SIG_IGN : SIG_DFL);
        if (setup.asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(126);
        std::vector<char*> argv;
        std::string program = Dxf2QvoPath();
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ProgramRun run;
    int status = 0;
    bool waited = false;
    if (pid > 0 && setup.signalOnTempFile != 0) {
        // Polls for the temporary file; the child may finish first.
        for (int round = 0; round < 200000 && !waited; ++round) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                waited = true;
                break;
            }
            bool seen = WritesANamelessFileIn(pid, setup.signalFolder);
            for (const std::string& name : Names(setup.signalFolder))
                seen = seen || (name.size() > 1 && name[0] == '.');
            if (seen) {
                kill(pid, setup.signalOnTempFile);
                run.signalSent = true;
                break;
            }
            usleep(100);
        }
    }
    if (pid > 0 && (waited || waitpid(pid, &status, 0) == pid)) {
        if (WIFEXITED(status))
            run.status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            run.endedBySignal = WTERMSIG(status);
    }
    run.out = ReadWhole(outPath);
    run.err = ReadWhole(errPath);
    return run;
}
