#include "job/MemoryStream.h"

std::FILE* OpenMemoryStream(const std::string& bytes)
{
#ifdef _WIN32
    // No fmemopen here: a temporary file, removed when it is closed.
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
        return nullptr;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
#else
    // fmemopen refuses a size of 0; an empty drawing reads as /dev/null does.
    if (bytes.empty())
        return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
#endif
}

bool ReadWholeStream(std::FILE* stream, std::string& bytes)
{
    char chunk[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, stream);
        bytes.append(chunk, got);
        if (got < sizeof chunk)
            return std::ferror(stream) == 0;
    }
}
