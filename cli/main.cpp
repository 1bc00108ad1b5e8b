// dxf2qvo: the batch converter, DXF drawing in, QVO job file out.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Convert.h"
#include "cli/Signals.h"
#include "platform/Files.h"
#include "platform/Process.h"

int main(int argc, char** argv)
{
    // A closed standard output must not lend its number to the error log.
    GuardStandardStreams();
    // A write beyond the file-size limit must fail like a full disk (and be
    // reported), not end the program.
    IgnoreFileSizeSignal();
    ReturnLargeAllocations();
    // Messages end in "\n" alone on every system, as the error log's lines do.
    SetBinaryMode(stdout);
    SetBinaryMode(stderr);
    // Names are UTF-8 text from here on, the drawing's path as every message.
    PrepareConsoleOutput();
    std::vector<std::string> arguments = ProgramArguments(argc, argv);
    std::vector<char*> utf8;
    for (std::string& argument : arguments)
        utf8.push_back(argument.data());
    utf8.push_back(nullptr);
    InstallInterruptHandlers();
    return Dxf2QvoMain(static_cast<int>(arguments.size()), utf8.data(), stdout, stderr);
}
