#include "cli/Signals.h"

#include <csignal>

#include "cli/Convert.h"
#include "job/SafeSave.h"
#include "platform/Process.h"

namespace {

// Only async-signal-safe calls here: unlink and _exit.
extern "C" void OnInterrupt(int signal)
{
    if (const char* temp = SaveInProgressPath())
        RemoveFileInHandler(temp);
    ExitInHandler(signal == SIGINT ? kExitInterrupted : kExitTerminated);
}

}  // namespace

void InstallInterruptHandlers()
{
    OnInterrupts(OnInterrupt);
}
