// The lowest layer of the drawing reader: line pairs into typed tokens.
#include <algorithm>
#include <cstring>

#include "dxf/DxfNumbers.h"
#include "dxf/DxfReader.h"
#include "dxf/ErrorLog.h"

namespace {

// The C library's fgets into a 200-byte buffer takes at most 199 bytes; a
// longer line comes in pieces and each piece counts as a line.
constexpr std::size_t kMaxPiece = 199;
// Large enough that fread is called once per quarter megabyte, not per line.
constexpr std::size_t kBufferSize = 1u << 18;

// The line as read, NUL-terminated, for the messages that echo it.
struct LineText {
    char text[kMaxPiece + 1];
    LineText(const char* data, std::size_t length)
    {
        std::memcpy(text, data, length);
        text[length] = '\0';
    }
};

}  // namespace

DxfValueType ValueTypeOf(std::int32_t code)
{
    if (code < 10)
        return DxfValueType::Text;
    if (code < 60)
        return DxfValueType::Real;
    if (code < 80)
        return DxfValueType::Integer;
    if (code < 210)
        return DxfValueType::Invalid;
    if (code < 240)
        return DxfValueType::Real;
    if (code < 999)
        return DxfValueType::Invalid;
    if (code < 1010)
        return DxfValueType::Text;
    if (code < 1060)
        return DxfValueType::Real;
    if (code < 1080)
        return DxfValueType::Integer;
    return DxfValueType::Invalid;
}

// Keeps the unread rest at the front and tops the buffer up; false when
// nothing more came (end of file or read error, which fgets treats alike).
bool DxfReader::FillBuffer()
{
    if (eof_ || file_ == nullptr)
        return false;
    if (!buf_)
        buf_ = std::make_unique<char[]>(kBufferSize);
    const std::size_t rest = bufLen_ - bufPos_;
    if (rest > 0 && bufPos_ > 0)
        std::memmove(buf_.get(), buf_.get() + bufPos_, rest);
    bufPos_ = 0;
    bufLen_ = rest;
    const std::size_t got = std::fread(buf_.get() + bufLen_, 1, kBufferSize - bufLen_, file_);
    bufLen_ += got;
    if (got == 0) {
        eof_ = true;
        return false;
    }
    return true;
}

bool DxfReader::ReadLine(const char*& data, std::size_t& length)
{
    if (file_ == nullptr)
        return false;
    for (;;) {
        const std::size_t available = bufLen_ - bufPos_;
        const char* start = buf_ ? buf_.get() + bufPos_ : nullptr;
        const std::size_t window = std::min(available, kMaxPiece);
        const void* newline = window > 0 ? std::memchr(start, '\n', window) : nullptr;
        std::size_t piece;
        if (newline != nullptr)
            piece = static_cast<std::size_t>(static_cast<const char*>(newline) - start) + 1;
        else if (available >= kMaxPiece)
            piece = kMaxPiece;
        else if (FillBuffer())
            continue;
        else if (available == 0)
            return false;
        else {
            // The last line has no line end. FillBuffer has moved it to the
            // front of the buffer, so start no longer points at it.
            start = buf_.get() + bufPos_;
            piece = available;
        }
        bufPos_ += piece;
        data = start;
        // What the C functions see of a line holding a NUL byte.
        length = strnlen(start, piece);
        return true;
    }
}

int DxfReader::ReadToken(DxfToken& token)
{
    if (pushedFull_) {
        token = pushed_;
        pushedFull_ = false;
        return 0;
    }

    const char* line = nullptr;
    std::size_t length = 0;
    if (!ReadLine(line, length))
        return -1;
    ++lines_;
    std::int32_t code = 0;
    if (!ParseGroupCode(line, line + length, code)) {
        LOG_PROBLEM(0, "Invalid Group number <%s>", LineText(line, length).text);
        return -1;
    }
    token.code = code;

    if (!ReadLine(line, length))
        return -1;
    ++lines_;
    switch (ValueTypeOf(code)) {
    case DxfValueType::Text: {
        if (length > 0 && line[length - 1] == '\n')
            --length;
        if (length > 0 && line[length - 1] == '\r')
            --length;
        const std::size_t kept = std::min(length, sizeof token.value.text - 1);
        std::memcpy(token.value.text, line, kept);
        token.value.text[kept] = '\0';
        return 0;
    }
    case DxfValueType::Real:
        if (!ParseReal(line, line + length, token.value.real)) {
            LOG_PROBLEM(0, "Invalid floating <%s>", LineText(line, length).text);
            return -1;
        }
        return 0;
    case DxfValueType::Integer:
        if (!ParseInteger(line, line + length, token.value.integer)) {
            LOG_PROBLEM(0, "Invalid integer <%s>", LineText(line, length).text);
            return -1;
        }
        return 0;
    case DxfValueType::Invalid:
        break;
    }
    LOG_PROBLEM(0, "Invalid group number %d", code);
    return -1;
}

void DxfReader::PushBack(const DxfToken& token)
{
    if (pushedFull_)
        LOG_PROBLEM(1, "Token already Pushed!!");
    pushed_ = token;
    pushedFull_ = true;
}
