// dxf2qvo: the batch converter, DXF drawing in, QVO job file out.
#include <cstdio>

#include "cli/Convert.h"
#include "platform/Process.h"

int main(int argc, char** argv)
{
    // A write beyond the file-size limit must fail like a full disk (and be
    // reported), not end the program.
    IgnoreFileSizeSignal();
    return Dxf2QvoMain(argc, argv, stdout, stderr);
}
