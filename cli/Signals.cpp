#include "cli/Signals.h"

#include <csignal>

#include "cli/Convert.h"
#include "job/SafeSave.h"

#ifdef _WIN32
#include <io.h>
#include <stdlib.h>
#else
#include <unistd.h>
#endif

namespace {

// Only async-signal-safe calls here: unlink and _exit.
extern "C" void OnInterrupt(int signal)
{
    if (const char* temp = SaveInProgressPath()) {
#ifdef _WIN32
        _unlink(temp);
#else
        unlink(temp);
#endif
    }
    _exit(signal == SIGINT ? kExitInterrupted : kExitTerminated);
}

}  // namespace

void InstallInterruptHandlers()
{
#ifdef _WIN32
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
#else
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}
