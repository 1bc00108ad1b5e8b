#pragma once

#include <optional>
#include <string>
#include <vector>

// A write beyond the process's file-size limit must fail like a full disk
// (and be reported), not end the program. Windows has no such limit.
void IgnoreFileSizeSignal();

// Large allocations (a drawing's entities, the finders' indexes, the
// blocks) go back to the system when freed, so the next phase of a
// conversion does not add its memory to theirs. The C library otherwise
// raises its threshold for that with every large block freed, and keeps
// the rest in its heap. The heap keeps up to 8 MiB of freed smaller blocks
// for the next phase (where it hands back more, it keeps none). Windows'
// heap does so anyway.
void ReturnLargeAllocations();

// A standard stream that is closed when the program starts gets a stand-in
// that refuses its use: otherwise the first file opened (the error log, a
// job) would take its number, and what is meant for standard output would
// land in that file. Windows gives no such number to a file.
void GuardStandardStreams();

// Holds SIGINT, SIGTERM, SIGHUP and SIGPIPE back until the matching
// ResumeInterrupts, so a signal cannot end the program between creating a
// temporary file and recording its name for removal. Windows delivers console interrupts on a
// thread of their own, so there is nothing to hold there.
struct HeldInterrupts {
    unsigned char state[128];
};
void HoldInterrupts(HeldInterrupts& held);
void ResumeInterrupts(const HeldInterrupts& held);

// The program's arguments as UTF-8 text. Windows hands main the arguments in
// the PC's ANSI code page, which loses every character beyond it (a CJK
// folder name becomes "?"): there they are read again from the wide command
// line.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// A variable of the environment as UTF-8 text; none when it is not set.
std::optional<std::string> EnvironmentText(const char* name);

// Lets messages in UTF-8 show right on a console window: on Windows the
// console is switched to UTF-8 while the program runs (and back at its end).
// Files and pipes get the UTF-8 bytes as they are, on every system.
void PrepareConsoleOutput();

// Calls handler on SIGINT and SIGTERM, unless the program was started with
// them ignored (a background job of a script): they stay so.
void OnInterrupts(void (*handler)(int));

// Calls handler once on SIGHUP and SIGPIPE unless they are ignored (nohup);
// the handler ends the program with EndInHandler. Windows has neither.
void OnEndingSignals(void (*handler)(int));

// For a signal handler: removes the file (UTF-8 path) with async-signal-safe
// calls only, and ends the program with status, without the exit handlers
// (the console gets its code page back on Windows).
void RemoveFileInHandler(const char* path);
[[noreturn]] void ExitInHandler(int status);
// Ends the program by signal itself, as it would have ended without the
// handler of OnEndingSignals.
[[noreturn]] void EndInHandler(int signal);
