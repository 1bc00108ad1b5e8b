#include "platform/Process.h"

#include <signal.h>

#include <csignal>
#include <cstring>

static_assert(sizeof(sigset_t) <= sizeof(HeldInterrupts::state), "sigset_t fits");

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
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
