// Section and entity readers together: open over the bytes, then take every
// entity NextEntity yields.
#include <memory>
#include <vector>

#include "dxf/DxfReader.h"
#include "fuzz/FuzzInput.h"
#include "geometry/Entity.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietErrorLog();
    return 0;
}

namespace {

void ReadAll(const std::uint8_t* data, std::size_t size)
{
    DxfReader reader(OpenInput(data, size), true);
    if (!reader.IsOpen())
        return;

    std::int64_t entities = 0;
    while (std::unique_ptr<Entity> e{reader.NextEntity()}) {
        // An entity takes at least its kind pair and the next code-0 line.
        ++entities;
        FUZZ_CHECK(entities * 3 <= reader.LinesRead());
        FUZZ_CHECK(e->next == nullptr);
    }
    FUZZ_CHECK(reader.LinesRead() <= static_cast<std::int64_t>(size));
    reader.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadAll(data, size);
    // With blank lines after the input, every pair of it is read where the
    // quick way through an entity's usual pairs may take it.
    std::vector<std::uint8_t> padded(data, data + size);
    padded.insert(padded.end(), 640, '\n');
    ReadAll(padded.data(), padded.size());
    return 0;
}
