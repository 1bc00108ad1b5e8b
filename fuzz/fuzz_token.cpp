// The token reader alone: every pair the bytes hold, read until the end of
// the stream, with a push-back now and then.
#include <cstring>

#include "dxf/DxfReader.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietErrorLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* in = OpenInput(data, size);
    // The constructor walks the preamble through the same ReadToken.
    DxfReader reader(in, true);
    if (!reader.IsOpen())
        return 0;

    unsigned pairs = 0;
    for (;;) {
        const std::int64_t before = reader.LinesRead();
        DxfToken token;
        const int rc = reader.ReadToken(token);
        const std::int64_t after = reader.LinesRead();
        FUZZ_CHECK(rc == 0 || rc == -1);
        FUZZ_CHECK(after >= before && after <= before + 2);
        // Every line is at least one byte, so the count can never pass the size.
        FUZZ_CHECK(after <= static_cast<std::int64_t>(size));
        if (rc != 0) {
            if (after == before)
                break;  // nothing consumed: the stream is at its end
            continue;   // a malformed pair: the reader reads on
        }
        if (ValueTypeOf(token.code) == DxfValueType::Text)
            FUZZ_CHECK(std::memchr(token.value.text, '\0', sizeof token.value.text) != nullptr);
        FUZZ_CHECK(ValueTypeOf(token.code) != DxfValueType::Invalid);

        // A pushed-back token comes back once, unchanged, without reading.
        if (++pairs % 3 == 0) {
            reader.PushBack(token);
            DxfToken again;
            FUZZ_CHECK(reader.ReadToken(again) == 0);
            FUZZ_CHECK(reader.LinesRead() == after);
            FUZZ_CHECK(std::memcmp(&again, &token, sizeof token) == 0);
        }
    }
    reader.Close();
    FUZZ_CHECK(!reader.IsOpen());
    return 0;
}
