// The full reader on any bytes read as an ASCII drawing (see FullReaderChecks).
#include "fuzz/FullReaderChecks.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietErrorLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckFullRead(data, size);
    return 0;
}
