#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Shared by the fuzz targets: a read stream over the fuzzer's bytes, and a
// log that never lands in the home folder.

// A read-only stream over data[0, size); never null (an empty input gives a
// stream at its end). The caller closes it.
std::FILE* OpenInput(const std::uint8_t* data, std::size_t size);

// Sends the error log to /dev/null, with no box and no echo. Call once.
void QuietErrorLog();

// Stops the fuzzer with a crash when a property of the reader does not hold,
// so libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            __builtin_trap();                                                             \
        }                                                                                 \
    } while (0)
