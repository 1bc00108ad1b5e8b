#pragma once

// A write beyond the process's file-size limit must fail like a full disk
// (and be reported), not end the program. Windows has no such limit.
void IgnoreFileSizeSignal();

// Holds SIGINT and SIGTERM back until the matching ResumeInterrupts, so a
// signal cannot end the program between creating a temporary file and
// recording its name for removal. Windows delivers console interrupts on a
// thread of their own, so there is nothing to hold there.
struct HeldInterrupts {
    unsigned char state[128];
};
void HoldInterrupts(HeldInterrupts& held);
void ResumeInterrupts(const HeldInterrupts& held);
