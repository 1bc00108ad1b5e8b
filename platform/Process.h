#pragma once

// A write beyond the process's file-size limit must fail like a full disk
// (and be reported), not end the program. Windows has no such limit.
void IgnoreFileSizeSignal();
