/*
 * Positional reads built on pread, which takes the offset as an argument and never moves the
 * descriptor's own. ReadAt does the reading; OpenStreamAt wraps it in a stdio stream whose cookie
 * keeps a private position. Each such stream therefore advances alone, even when several share one
 * fd.
 */
#include "platform/PositionalRead.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <new>

int PositionalDescriptor(std::FILE* stream)
{
    return stream == nullptr ? -1 : fileno(stream);
}

std::int64_t ReadAt(int fd, void* to, std::size_t size, std::int64_t offset)
{
    std::size_t got = 0;
    // pread may return less than asked, so the loop goes on until size bytes are in or a 0 marks
    // the end of the file.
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

bool FileSizeOf(int fd, std::int64_t& size)
{
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    size = static_cast<std::int64_t>(st.st_size);
    return true;
}

namespace {

struct StreamAt {
    int fd;
    std::int64_t offset;
    char buffer[std::size_t{1} << 18];
};

ssize_t ReadStreamAt(void* cookie, char* to, size_t size)
{
    auto* at = static_cast<StreamAt*>(cookie);
    const std::int64_t got = ReadAt(at->fd, to, size, at->offset);
    // The position moves only by bytes delivered; the end (0) and an error (-1) leave it.
    if (got > 0)
        at->offset += got;
    return static_cast<ssize_t>(got);
}

int CloseStreamAt(void* cookie)
{
    delete static_cast<StreamAt*>(cookie);
    return 0;
}

}  // namespace

std::FILE* OpenStreamAt(int fd, std::int64_t offset)
{
    if (fd < 0 || offset < 0)
        return nullptr;
    auto* at = new (std::nothrow) StreamAt{fd, offset, {}};
    if (at == nullptr)
        return nullptr;
    cookie_io_functions_t functions{};
    functions.read = ReadStreamAt;
    functions.close = CloseStreamAt;
    std::FILE* stream = fopencookie(at, "r", functions);
    // Once the stream exists it owns at, and fclose frees it through CloseStreamAt; until then it
    // must be deleted here.
    if (stream == nullptr) {
        delete at;
        return nullptr;
    }
    // A buffer of 256 KiB (the C library's own would be 8 KiB): a large fread
    // then reads straight into its destination in few calls.
    std::setvbuf(stream, at->buffer, _IOFBF, sizeof at->buffer);
    return stream;
}
