#include "dxf/full/InputBuffer.h"

#include <sys/stat.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>

namespace dxf_full {

InputBuffer::InputBuffer(std::FILE* stream, std::size_t initialSize) : file_(stream)
{
    Allocate(std::max<std::size_t>(initialSize, 16));
    Seal();
    if (file_ == nullptr) {
        eof_ = true;
        return;
    }
    struct stat st;
    const int fd = fileno(file_);
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        streamSize_ = static_cast<std::int64_t>(st.st_size);
#if !defined(_WIN32)
        // Nothing of the stream is read yet: its position is Offset(0).
        const off_t at = ftello(file_);
        if (at >= 0) {
            positionalFd_ = fd;
            base_ = static_cast<std::int64_t>(at);
        }
#endif
    }
}

InputBuffer::InputBuffer(int fd, std::int64_t start, std::size_t initialSize) : fd_(fd), fileOffset_(start)
{
    Allocate(std::max<std::size_t>(initialSize, 16));
    discarded_ = start;
    Seal();
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        streamSize_ = static_cast<std::int64_t>(st.st_size);
}

std::size_t InputBuffer::Read(char* to, std::size_t wanted)
{
    if (fd_ < 0)
        return std::fread(to, 1, wanted, file_);
#if !defined(_WIN32)
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t n = pread(fd_, to + got, wanted - got, static_cast<off_t>(fileOffset_));
        if (n < 0) {
            readError_ = true;
            break;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
        fileOffset_ += n;
    }
    return got;
#else
    readError_ = true;
    return 0;
#endif
}

bool InputBuffer::JumpTo(std::int64_t offset)
{
#if !defined(_WIN32)
    if (positionalFd_ < 0 || offset < 0 || fseeko(file_, static_cast<off_t>(base_ + offset), SEEK_SET) != 0)
        return false;
    pos_ = 0;
    len_ = 0;
    discarded_ = offset;
    eof_ = false;
    Seal();
    return true;
#else
    (void)offset;
    return false;
#endif
}

void InputBuffer::Allocate(std::size_t capacity)
{
    auto fresh = std::make_unique_for_overwrite<char[]>(capacity + kPadding + 1);
    if (data_ && len_ > pos_)
        std::memcpy(fresh.get(), data_.get() + pos_, len_ - pos_);
    discarded_ += static_cast<std::int64_t>(pos_);
    len_ -= pos_;
    pos_ = 0;
    data_ = std::move(fresh);
    capacity_ = capacity;
}

// The line feed after the bytes read stops every line scan; the zeros after
// it keep look-ahead reads defined.
void InputBuffer::Seal()
{
    data_[len_] = '\n';
    std::memset(data_.get() + len_ + 1, 0, kPadding);
}

bool InputBuffer::Refill()
{
    if (eof_)
        return false;
    const std::size_t rest = len_ - pos_;
    if (rest * 2 > capacity_) {
        Allocate(capacity_ * 2);
    } else if (pos_ > 0) {
        std::memmove(data_.get(), data_.get() + pos_, rest);
        discarded_ += static_cast<std::int64_t>(pos_);
        pos_ = 0;
        len_ = rest;
    }
    const std::size_t wanted = capacity_ - len_;
    const std::size_t got = Read(data_.get() + len_, wanted);
    len_ += got;
    if (got < wanted) {
        // A read stops short only at the end of the stream or on an error.
        eof_ = true;
        if (fd_ < 0)
            readError_ = std::ferror(file_) != 0;
    }
    Seal();
    return got > 0;
}

bool InputBuffer::EnsureSlow(std::size_t n)
{
    while (len_ - pos_ < n) {
        if (!Refill() && len_ - pos_ < n)
            return false;
    }
    return true;
}

}  // namespace dxf_full
