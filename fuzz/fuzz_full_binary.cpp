// The full reader on any bytes after the binary DXF sentinel (see
// FullReaderChecks): the fuzzer's bytes are the pairs, and their first two
// decide the code width as in a real drawing.
#include <cstring>
#include <vector>

#include "fuzz/FullReaderChecks.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietErrorLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char kSentinel[] = "AutoCAD Binary DXF\r\n\x1a";
    std::vector<std::uint8_t> bytes(sizeof kSentinel + size);
    std::memcpy(bytes.data(), kSentinel, sizeof kSentinel);  // with its NUL: 22 bytes
    if (size > 0)
        std::memcpy(bytes.data() + sizeof kSentinel, data, size);
    CheckFullRead(bytes.data(), bytes.size());
    return 0;
}
