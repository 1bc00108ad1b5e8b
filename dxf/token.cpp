// The lowest layer of the drawing reader: line pairs into typed tokens.
#include <algorithm>
#include <array>
#include <cstring>

#include "dxf/DxfNumbers.h"
#include "dxf/DxfReader.h"
#include "dxf/ErrorLog.h"
#include "dxf/LineScan.h"
#include "dxf/PlainNumber.h"

namespace {

// One fread per quarter megabyte, not per line; big enough that the calls
// cost nothing, small enough to stay in the cache while it is scanned.
constexpr std::size_t kBufferSize = 1u << 18;

// The line as read, NUL-terminated, for the messages that echo it.
struct LineText {
    char text[kMaxPiece + 2];  // a piece may end in CR LF (see TakeLineFeed)
    LineText(const char* data, std::size_t length)
    {
        std::memcpy(text, data, length);
        text[length] = '\0';
    }
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Code lines are a few digits after blanks: those are read here, every other
// form (a sign, tabs, ten or more digits, no digits) by ParseGroupCode.
bool ReadCode(const char* line, std::size_t length, std::int32_t& code)
{
    const char* p = line;
    const char* const last = line + length;
    while (p < last && *p == ' ')
        ++p;
    const char* const digits = p;
    std::uint32_t value = 0;
    while (p < last && IsDigit(*p) && p - digits < 9)
        value = value * 10 + static_cast<std::uint32_t>(*p++ - '0');
    if (p == digits || (p < last && IsDigit(*p)))
        return ParseGroupCode(line, last, code);
    code = static_cast<std::int32_t>(value);
    return true;
}

// The value types of codes 0..79, which are nearly all a drawing holds, by
// table rather than by the chain of comparisons.
constexpr std::array<DxfValueType, 80> kSmallCodeTypes = [] {
    std::array<DxfValueType, 80> types{};
    for (int c = 0; c < 80; ++c)
        types[c] = c < 10 ? DxfValueType::Text : c < 60 ? DxfValueType::Real : DxfValueType::Integer;
    return types;
}();

DxfValueType FastValueTypeOf(std::int32_t code)
{
    if (static_cast<std::uint32_t>(code) < kSmallCodeTypes.size())
        return kSmallCodeTypes[static_cast<std::size_t>(code)];
    return ValueTypeOf(code);
}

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

// Scans in place while a whole piece lies in the buffer; only near its end
// does a line cost a call (the refill, the last short lines of the file).
inline bool DxfReader::ReadLine(const char*& data, std::size_t& length)
{
    if (bufLen_ - bufPos_ <= kMaxPiece)
        return ReadLineNearEnd(data, length);
    const char* const start = buf_.get() + bufPos_;
    const LinePiece piece = TakeLineFeed(start, ScanPiece(start));
    bufPos_ += piece.bytes;
    data = start;
    length = piece.length;
    return true;
}

int DxfReader::ReadToken(DxfToken& token)
{
    // The pushed-back token first; then the usual pair (a short code, and a
    // text or a plain decimal) in one pass; any other pair line by line here,
    // with the reports.
    if (TakePushed(token) || ReadPlainPair(token))
        return 0;

    const char* line = nullptr;
    std::size_t length = 0;
    if (!ReadLine(line, length))
        return -1;
    ++lines_;
    std::int32_t code = 0;
    if (!ReadCode(line, length, code)) {
        LOG_PROBLEM(0, "Invalid Group number <%s>", LineText(line, length).text);
        return -1;
    }
    token.code = code;

    if (!ReadLine(line, length))
        return -1;
    ++lines_;
    switch (FastValueTypeOf(code)) {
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
        if (!ReadRealValue(line, length, buf_.get() + bufLen_, token.value.real)) {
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

// Keeps the unread rest at the front and tops the buffer up; false when
// nothing more came (end of file or read error, which fgets treats alike).
bool DxfReader::FillBuffer()
{
    if (eof_ || file_ == nullptr)
        return false;
    if (!buf_) {
        if (bufSize_ == 0)
            bufSize_ = kBufferSize;
        bufSize_ = std::max(bufSize_, kMaxPiece + 1);
        buf_ = std::make_unique_for_overwrite<char[]>(bufSize_);
    }
    const std::size_t rest = bufLen_ - bufPos_;
    fileOffset_ += static_cast<std::int64_t>(bufPos_);
    if (rest > 0 && bufPos_ > 0)
        std::memmove(buf_.get(), buf_.get() + bufPos_, rest);
    bufPos_ = 0;
    bufLen_ = rest;
    const std::size_t wanted = bufSize_ - bufLen_;
    const std::size_t got = std::fread(buf_.get() + bufLen_, 1, wanted, file_);
    bufLen_ += got;
    // fread stops short only at the end of the file or on an error: either
    // way nothing more is read, as fgets would give nothing more.
    if (got < wanted)
        eof_ = true;
    return got > 0;
}

// Fewer bytes than a whole piece are left: top up; what is still short is
// the end of the file.
bool DxfReader::ReadLineNearEnd(const char*& data, std::size_t& length)
{
    if (file_ == nullptr)
        return false;
    FillBuffer();
    const std::size_t available = bufLen_ - bufPos_;
    if (available == 0)
        return false;
    const char* const start = buf_.get() + bufPos_;
    const LinePiece piece =
        available > kMaxPiece ? TakeLineFeed(start, ScanPiece(start)) : ScanShortPiece(start, available);
    bufPos_ += piece.bytes;
    data = start;
    length = piece.length;
    return true;
}

namespace {

// A text value line from value on, kept as ReadToken keeps it: without its
// line end and a CR before that, cut to the token's room. Gives where the
// next line starts.
template <std::size_t N>
const char* TakeText(const char* value, char (&text)[N])
{
    const LinePiece piece = TakeLineFeed(value, ScanPiece(value));
    std::size_t length = piece.length;
    if (length > 0 && value[length - 1] == '\n')
        --length;
    if (length > 0 && value[length - 1] == '\r')
        --length;
    const std::size_t kept = std::min(length, N - 1);
    std::memcpy(text, value, kept);
    text[kept] = '\0';
    return value + piece.bytes;
}

}  // namespace

// A code line of at most four digits after at most eight blanks, then a text
// line or a plain decimal one, both wholly in the buffer: read with one look
// at each byte, where ReadToken would find each line end first and then read
// the line again. It gives what ReadToken gives for the pair (token, pieces,
// line count); any other pair is left to it, untouched.
inline bool DxfReader::ReadPlainPair(DxfToken& token)
{
    // Both lines as whole pieces (each at most kMaxPiece + 1 bytes with
    // TakeLineFeed), and a number's reach after them.
    constexpr std::size_t kReach = 2 * (kMaxPiece + 1) + kPlainRealReach;
    if (bufLen_ - bufPos_ < kReach)
        return false;
    const char* const start = buf_.get() + bufPos_;
    const char* p = start;
    for (int blanks = 0; *p == ' '; ++p) {
        if (++blanks > 8)
            return false;
    }
    const char* const digits = p;
    std::int32_t code = 0;
    while (p - digits < 4 && IsDigit(*p))
        code = code * 10 + (*p++ - '0');
    if (p == digits)
        return false;
    if (*p == '\r')
        ++p;
    if (*p != '\n')
        return false;
    const char* const value = p + 1;
    const char* next = nullptr;
    switch (FastValueTypeOf(code)) {
    case DxfValueType::Text: {
        next = TakeText(value, token.value.text);
        break;
    }
    case DxfValueType::Real: {
        double real = 0.0;
        const char* end = ScanPlainReal(value, real);
        if (end == nullptr)
            return false;
        if (*end == '\r')
            ++end;
        if (*end != '\n')
            return false;
        token.value.real = real;
        next = end + 1;
        break;
    }
    default:
        return false;
    }
    token.code = code;
    lines_ += 2;
    bufPos_ = static_cast<std::size_t>(next - buf_.get());
    return true;
}

// The usual pairs of an entity's body, each read as ReadPlainPair reads it
// and taken as ReadKind takes it, with no token in between: a million
// entities are some eight million such pairs. The line ends come from a mask
// of 64 bytes at a time, so each pair's reading is independent of the one
// before. The first pair of any other form (a code the kind rejects or beyond
// its table, an integer, a value of another form, a long line, a pair near
// the buffer's end) stops it, unread, for ReadKind's own loop.
bool DxfReader::ReadPlainFields(const CodeTable& table, double* fields)
{
    constexpr std::size_t kReach = 2 * (kMaxPiece + 1) + kPlainRealReach;
    // Longer lines may be pieces of a longer one: left to ReadToken.
    constexpr std::ptrdiff_t kLongest = kMaxPiece - 2;
    if (pushedFull_ || bufLen_ - bufPos_ < kReach)
        return false;
    const char* const base = buf_.get();
    const char* const last = base + (bufLen_ - kReach);  // the last start with a whole pair's reach
    const char* const lastBlock = base + (bufLen_ - 64);
    const char* p = base + bufPos_;
    const char* block = p;
    std::uint64_t feeds = LineFeedMask(block);
    // The next line end of the mask, or null when it lies beyond the buffer.
    auto nextEnd = [&]() -> const char* {
        while (feeds == 0) {
            block += 64;
            if (block > lastBlock)
                return nullptr;
            feeds = LineFeedMask(block);
        }
        const char* end = block + std::countr_zero(feeds);
        feeds &= feeds - 1;
        return end;
    };
    std::int64_t pairs = 0;
    bool ended = false;
    while (p <= last) {
        const char* const codeEnd = nextEnd();
        if (codeEnd == nullptr || codeEnd - p > kLongest)
            break;
        std::uint32_t code = 0;
        const std::ptrdiff_t codeLength = codeEnd - p;
        const auto d0 = static_cast<std::uint32_t>(static_cast<unsigned char>(p[0]) - '0');
        const auto d1 = static_cast<std::uint32_t>(static_cast<unsigned char>(p[1]) - '0');
        if (codeLength == 1 && d0 < 10) {
            code = d0;
        } else if (codeLength == 2 && d0 < 10 && d1 < 10) {
            code = d0 * 10 + d1;
        } else {
            // Blanks, more digits, a CR: as ReadPlainPair reads them.
            const char* q = p;
            int blanks = 0;
            for (; *q == ' '; ++q) {
                if (++blanks > 8)
                    break;
            }
            if (blanks > 8)
                break;
            const char* const digits = q;
            while (q - digits < 4 && IsDigit(*q))
                code = code * 10 + static_cast<std::uint32_t>(*q++ - '0');
            if (q == digits)
                break;
            if (*q == '\r')
                ++q;
            if (q != codeEnd)
                break;
        }
        const char* const value = codeEnd + 1;
        if (code == 0) {
            // The next entity's kind: kept as ReadPlainPair would give it.
            p = TakeText(value, pushed_.value.text);
            pushed_.code = 0;
            pushedFull_ = true;
            ++pairs;
            ended = true;
            break;
        }
        if (code >= kCodeTableSize)
            break;
        const int field = table[code];
        if (field == kRejectedCode)
            break;
        const char* const valueEnd = nextEnd();
        if (valueEnd == nullptr || valueEnd - value > kLongest)
            break;
        const DxfValueType type = FastValueTypeOf(static_cast<std::int32_t>(code));
        if (type == DxfValueType::Real) {
            double real = 0.0;
            if (!ReadPlainDigits(value, valueEnd, real)) {
                const char* const end = ScanPlainReal(value, real);
                // It stops at the first CR or LF: the line's own end, or a CR just before it.
                if (end == nullptr || (end != valueEnd && end + 1 != valueEnd))
                    break;
            }
            if (field >= 0)
                fields[field] = real;
        } else if (type != DxfValueType::Text || field != kIgnoredCode) {
            break;
        }
        p = valueEnd + 1;
        ++pairs;
    }
    bufPos_ = static_cast<std::size_t>(p - base);
    lines_ += 2 * pairs;
    return ended;
}
