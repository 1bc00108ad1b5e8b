// The converter as a child process on Linux: fork, limits, exec.
#include "tests/support/RunProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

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
            signal(setup.signalOnTempFile, SIG_DFL);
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
            bool seen = false;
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
