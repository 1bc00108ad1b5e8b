#pragma once

// The drawing's bytes, read from the stream in large blocks. A value may be
// of any length: the buffer grows until it holds it. Past the bytes read
// there is always a line feed and kPadding readable bytes, so scans need no
// bounds check and the plain-number reader may look ahead.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace dxf_full {

class InputBuffer {
public:
    static constexpr std::size_t kPadding = 64;

    // initialSize: the first block (tests use tiny ones to put every
    // boundary in the middle of a pair).
    explicit InputBuffer(std::FILE* stream, std::size_t initialSize = std::size_t{1} << 18);
    // The bytes of the regular file fd from its offset start on, read by
    // position (the descriptor's own offset is neither used nor moved, so a
    // second reader of the same file may run beside the stream's).
    // Offset(0) is start.
    InputBuffer(int fd, std::int64_t start, std::size_t initialSize);

    const char* Data() const { return data_.get(); }
    std::size_t Pos() const { return pos_; }
    std::size_t Len() const { return len_; }
    void SetPos(std::size_t pos) { pos_ = pos; }
    // Bytes after everything read so far are padding.
    const char* ReadableEnd() const { return data_.get() + len_ + kPadding; }

    // No more bytes will come.
    bool Exhausted() const { return eof_; }
    bool ReadFailed() const { return readError_; }

    // Reads more, keeping the unread bytes from Pos(); grows the buffer when
    // they fill it. Positions move: Pos() becomes 0. False when nothing came.
    bool Refill();

    // At least n unread bytes from Pos() (refilling as needed); false at the
    // end of the stream with fewer left.
    bool Ensure(std::size_t n) { return len_ - pos_ >= n || EnsureSlow(n); }

    // Offset in the stream of buffer position at.
    std::int64_t Offset(std::size_t at) const { return discarded_ + static_cast<std::int64_t>(at); }

    // Size of the stream when it is a regular file, else -1.
    std::int64_t StreamSize() const { return streamSize_; }

    // The descriptor of a regular file whose Offset(0) is the file's byte
    // Base(), where reads by position may fetch any part of it; -1 when the
    // stream is none such.
    int PositionalFd() const { return positionalFd_; }
    std::int64_t Base() const { return base_; }

    // Goes on reading at Offset(offset), all before it dropped; false (and
    // nothing changed) when the stream cannot be moved there.
    bool JumpTo(std::int64_t offset);

private:
    bool EnsureSlow(std::size_t n);
    void Allocate(std::size_t capacity);
    void Seal();

    std::size_t Read(char* to, std::size_t wanted);

    std::FILE* file_ = nullptr;
    int fd_ = -1;                  // reads by position from fileOffset_ instead of file_
    std::int64_t fileOffset_ = 0;  // next byte to read by position
    int positionalFd_ = -1;
    std::int64_t base_ = 0;
    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::int64_t discarded_ = 0;
    std::int64_t streamSize_ = -1;
    bool eof_ = false;
    bool readError_ = false;
};

}  // namespace dxf_full
