// dxf2qvo: the batch converter, DXF drawing in, QVO job file out.
#include <csignal>
#include <cstdio>

#include "cli/Convert.h"
#include "cli/Signals.h"

int main(int argc, char** argv)
{
    // A write beyond the file-size limit must fail like a full disk (and be
    // reported), not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    InstallInterruptHandlers();
    return Dxf2QvoMain(argc, argv, stdout, stderr);
}
