// dxf2qvo: the batch converter, DXF drawing in, QVO job file out.
#include <cstdio>

#include "cli/Convert.h"
#include "cli/Signals.h"
#include "platform/Process.h"
#include "platform/Files.h"

int main(int argc, char** argv)
{
    // A write beyond the file-size limit must fail like a full disk (and be
    // reported), not end the program.
    IgnoreFileSizeSignal();
    // Messages end in "\n" alone on every system, as the error log's lines do.
    SetBinaryMode(stdout);
    SetBinaryMode(stderr);
    InstallInterruptHandlers();
    return Dxf2QvoMain(argc, argv, stdout, stderr);
}
