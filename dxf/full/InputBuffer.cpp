/*
 * Keeps a sliding window of the input in one heap block, with the unread bytes between pos_ and
 * len_. EnsureSlow calls Refill until enough of them are there; Refill makes room by moving or
 * growing, takes bytes through Read and seals the end again. discarded_ grows by whatever is
 * dropped from the front, so Offset() stays right across moves. Refill and JumpTo invalidate
 * earlier positions and pointers into the block.
 */
#include "dxf/full/InputBuffer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/PositionalRead.h"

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
        // Nothing of the stream is read yet: its position is Offset(0).
        const std::int64_t at = StreamOffset(file_);
        const int positional = PositionalDescriptor(file_);
        if (at >= 0 && positional >= 0) {
            positionalFd_ = positional;
            base_ = at;
        }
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

// A failed positional read returns 0, which Refill takes as a short read and so ends the input.
std::size_t InputBuffer::Read(char* to, std::size_t wanted)
{
    if (fd_ < 0)
        return std::fread(to, 1, wanted, file_);
    const std::int64_t got = ReadAt(fd_, to, wanted, fileOffset_);
    if (got < 0) {
        readError_ = true;
        return 0;
    }
    fileOffset_ += got;
    return static_cast<std::size_t>(got);
}

bool InputBuffer::JumpTo(std::int64_t offset)
{
    // positionalFd_ is set only by the stream constructor, so a buffer that reads by descriptor
    // refuses to jump.
    if (positionalFd_ < 0 || offset < 0 || !SeekStream(file_, base_ + offset))
        return false;
    pos_ = 0;
    len_ = 0;
    discarded_ = offset;
    eof_ = false;
    Seal();
    return true;
}

void InputBuffer::Allocate(std::size_t capacity)
{
    // Seal writes at len_ and the kPadding bytes after it, so a full block needs capacity +
    // kPadding + 1.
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
    // With capacity 16, 9 unread bytes double the block to 32, while 8 are moved to the front and
    // leave 8 to fill. Either way wanted is never zero.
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
