#include "platform/Process.h"

#include <signal.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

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

void HoldInterrupts(HeldInterrupts& held)
{
    sigset_t interrupts, before;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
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

void OnInterrupts(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void RemoveFileInHandler(const char* path)
{
    unlink(path);
}

void ExitInHandler(int status)
{
    _exit(status);
}
