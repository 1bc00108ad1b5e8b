// make-array-dxf: writes an array drawing of any size for the benchmarks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/ArrayDrawing.h"

namespace {

// Turns the command line into an ArrayDrawing, checks its size, opens the output and leaves the
// drawing itself to WriteArrayDrawing. Bad arguments end in the usage text and status 2, an output
// that cannot be opened or written in status 1.
int Usage(std::FILE* to, int status)
{
    std::fputs(
        "Usage: make-array-dxf [--shuffle] [--modern] [--pitch P] [--seed S] COLUMNS ROWS OUTPUT\n"
        "Writes COLUMNS x ROWS crosshairs (two lines and a circle each) to OUTPUT\n"
        "('-' for standard output), row by row or, with --shuffle, in random order.\n"
        "--modern writes it as AutoCAD 2018 does: handles, owners, subclass markers,\n"
        "colour and lineweight on every entity.\n",
        to);
    return status;
}

// Accepts the text only if strtod uses all of it: 12 passes, 12x and an empty text do not. Ranges
// are left to the caller.
bool Number(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv)
{
    ArrayDrawing array;
    const char* positional[3];
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        double value = 0;
        if (arg == "--help")
            return Usage(stdout, 0);
        if (arg == "--shuffle") {
            array.shuffled = true;
        } else if (arg == "--modern") {
            array.modern = true;
        } else if ((arg == "--pitch" || arg == "--seed") && i + 1 < argc && Number(argv[i + 1], value)) {
            if (arg == "--pitch")
                array.pitch = value;
            else
                array.seed = static_cast<std::uint64_t>(value);
            // Steps over the value just used. An option without a valid number ends in the usage
            // text instead, as its dash keeps it from being positional.
            ++i;
        } else if (count < 3 && (arg == "-" || arg[0] != '-')) {
            positional[count++] = argv[i];
        } else {
            return Usage(stderr, 2);
        }
    }
    double columns = 0, rows = 0;
    // count is tested first, as unfilled positional slots hold no valid pointer. The limit counts
    // three entities per crosshair: 25000 x 25000 gives 1.875e9 and passes, 26000 x 26000 does
    // not.
    if (count != 3 || !Number(positional[0], columns) || !Number(positional[1], rows) || columns < 1 || rows < 1 ||
        columns * rows * 3 > 2e9 || !(array.pitch > 0))
        return Usage(stderr, 2);
    array.columns = static_cast<int>(columns);
    array.rows = static_cast<int>(rows);
    const bool toStdout = std::strcmp(positional[2], "-") == 0;
    std::FILE* out = toStdout ? stdout : std::fopen(positional[2], "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "make-array-dxf: cannot write '%s'\n", positional[2]);
        return 1;
    }
    const bool ok = WriteArrayDrawing(out, array);
    // Closing can be the first to report a failed write, so its result counts too; standard output
    // is left open.
    if (!toStdout && std::fclose(out) != 0)
        return 1;
    if (!ok)
        std::fprintf(stderr, "make-array-dxf: write error on '%s'\n", positional[2]);
    return ok ? 0 : 1;
}
