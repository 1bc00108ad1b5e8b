#include "cli/Signals.h"

#include <csignal>

#include "cli/Convert.h"
#include "job/SafeSave.h"
#include "platform/Process.h"

namespace {

// Only async-signal-safe calls here: unlink and _exit (or raise).
extern "C" void OnInterrupt(int signal)
{
    if (const char* temp = SaveInProgressPath())
        RemoveFileInHandler(temp);
    ExitInHandler(signal == SIGINT ? kExitInterrupted : kExitTerminated);
}

// A hung-up terminal, or a reader of standard error gone while the job
// checks are printed: the program ends by the signal as before, only the
// temporary file goes first.
extern "C" void OnEndingSignal(int signal)
{
    if (const char* temp = SaveInProgressPath())
        RemoveFileInHandler(temp);
    EndInHandler(signal);
}

}  // namespace

void InstallInterruptHandlers()
{
    OnInterrupts(OnInterrupt);
    OnEndingSignals(OnEndingSignal);
}
