#include "platform/PositionalRead.h"

#include <sys/types.h>
#include <unistd.h>

int PositionalDescriptor(std::FILE* stream)
{
    return stream == nullptr ? -1 : fileno(stream);
}

std::int64_t ReadAt(int fd, void* to, std::size_t size, std::int64_t offset)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = pread(fd, static_cast<char*>(to) + got, size - got, static_cast<off_t>(offset) + got);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(got);
}

std::int64_t StreamOffset(std::FILE* stream)
{
    return static_cast<std::int64_t>(ftello(stream));
}

bool SeekStream(std::FILE* stream, std::int64_t offset)
{
    return fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}
