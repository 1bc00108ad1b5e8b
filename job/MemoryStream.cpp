/*
 * Wraps bytes as a stdio stream and drains streams into strings, chunkwise.
 */
#include "job/MemoryStream.h"

#include "platform/Files.h"

std::FILE* OpenMemoryStream(const std::string& bytes)
{
    return OpenBytesAsStream(bytes);
}

bool ReadWholeStream(std::FILE* stream, std::string& bytes)
{
    char chunk[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, stream);
        bytes.append(chunk, got);
        // A short read means end or error, which ferror tells apart; bytes already appended stay.
        if (got < sizeof chunk)
            return std::ferror(stream) == 0;
    }
}
