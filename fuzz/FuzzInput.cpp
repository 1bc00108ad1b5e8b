#include "fuzz/FuzzInput.h"

#include "dxf/ErrorLog.h"

std::FILE* OpenInput(const std::uint8_t* data, std::size_t size)
{
    // fmemopen refuses a zero-sized buffer on some C libraries; /dev/null is
    // the same empty stream.
    if (size == 0) {
        std::FILE* empty = std::fopen("/dev/null", "r");
        FUZZ_CHECK(empty != nullptr);
        return empty;
    }
    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    FUZZ_CHECK(f != nullptr);
    return f;
}

void QuietErrorLog()
{
    SetErrorLogPath("/dev/null");
    SetErrorBoxHandler(nullptr);
    SetErrorEcho(false);
}
