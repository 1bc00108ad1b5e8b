#include "platform/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

static_assert(sizeof(sigset_t) <= sizeof(HeldInterrupts::state), "sigset_t fits");

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void ReturnLargeAllocations()
{
#ifdef __GLIBC__
    // A fixed threshold also stops its sliding; 1 MiB keeps smaller blocks
    // in the heap, where their reuse is cheap.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // So does keeping their pages: at the default 128 KiB the heap gave
    // back what the reader freed, and the finder's tables faulted the same
    // amount in again (a fifth of a modern 100 x 100 array's page faults).
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
}

void GuardStandardStreams()
{
    // Opened the wrong way round, so that every read or write fails (EBADF)
    // and is reported as such.
    const int modes[3] = {O_WRONLY, O_RDONLY, O_RDONLY};
    for (int fd = 0; fd < 3; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int standIn = open("/dev/null", modes[fd] | O_NOCTTY);
        if (standIn >= 0 && standIn != fd) {
            dup2(standIn, fd);
            close(standIn);
        }
    }
}

void HoldInterrupts(HeldInterrupts& held)
{
    sigset_t interrupts, before;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    sigaddset(&interrupts, SIGHUP);
    sigaddset(&interrupts, SIGPIPE);
    sigprocmask(SIG_BLOCK, &interrupts, &before);
    std::memcpy(held.state, &before, sizeof before);
}

void ResumeInterrupts(const HeldInterrupts& held)
{
    sigset_t before;
    std::memcpy(&before, held.state, sizeof before);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    // Linux hands over the bytes as they were given: UTF-8 in any current
    // locale.
    return std::vector<std::string>(argv, argv + argc);
}

std::optional<std::string> EnvironmentText(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

void PrepareConsoleOutput()
{
    // A terminal takes the bytes as they are.
}

namespace {

// A signal that whoever started the program made it ignore (a script's job
// run with '&', nohup) stays ignored: Ctrl+C is meant for the foreground.
void ActUnlessIgnored(int signal, const struct sigaction& action)
{
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
        return;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void OnInterrupts(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM})
        ActUnlessIgnored(signal, action);
}

void OnEndingSignals(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // The handler runs with the signal's own action back and the signal
    // not held, so that raising it again ends the program.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (const int signal : {SIGHUP, SIGPIPE})
        ActUnlessIgnored(signal, action);
}

void RemoveFileInHandler(const char* path)
{
    unlink(path);
}

void ExitInHandler(int status)
{
    _exit(status);
}

void EndInHandler(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}
