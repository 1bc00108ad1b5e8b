#pragma once

// Pairs of a binary drawing, after its 22-byte sentinel. Group codes are one
// byte (255 escaping a two-byte code) in R12 drawings and two bytes from R13
// on; numbers are little-endian; strings end in NUL; binary chunks carry a
// one-byte length.
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "dxf/full/InputBuffer.h"
#include "dxf/full/Pair.h"
#include "dxf/full/Reporter.h"

namespace dxf_full {

inline constexpr char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";  // and its NUL: 22 bytes
inline constexpr std::size_t kBinarySentinelSize = 22;

class BinaryPairs {
public:
    BinaryPairs(InputBuffer& in, Reporter& reporter, bool twoByteCodes)
        : in_(in), reporter_(reporter), twoByteCodes_(twoByteCodes)
    {}

    // Byte offset in the stream of the next unread byte.
    std::int64_t Position() const { return in_.Offset(in_.Pos()); }
    // Where reading stopped: the start of a pair the drawing ends inside
    // (where its report points), else the position.
    std::int64_t StopPosition() const { return brokenAt_ >= 0 ? brokenAt_ : Position(); }

    // Values are delivered as the text the file writes.
    static constexpr bool kTextValues = false;

    std::int64_t StreamSize() const { return in_.StreamSize(); }
    std::int64_t BytePosition() const { return in_.Offset(in_.Pos()); }

    // Drawings from R13 on, read on a little-endian host: a pair whole in
    // the buffer, of a known code other than 999 and a number or string
    // value, is read here in one pass that changes nothing until it is sure;
    // every other pair goes to NextGeneral from the same place.
    // As AsciiPairs has it; the position stays where it is.
    struct Cursor {};
    Cursor Take() const { return {}; }
    void Put(const Cursor&) {}
    [[gnu::always_inline]] PairStatus Next(Cursor&, Pair& pair) { return Next(pair); }

    [[gnu::always_inline]] PairStatus Next(Pair& pair)
    {
        if constexpr (std::endian::native == std::endian::little) {
            const std::size_t pos = in_.Pos();
            const std::size_t len = in_.Len();
            if (twoByteCodes_ && len - pos >= kLongestNumberPair) {
                const char* const p = in_.Data() + pos;
                std::int16_t code16;
                std::memcpy(&code16, p, sizeof code16);
                const std::int32_t code = code16;
                const ValueType type = TypeOfCode(code);
                std::size_t size = 2;
                switch (type) {
                case ValueType::Double:
                    std::memcpy(&pair.real, p + 2, sizeof pair.real);
                    size += 8;
                    break;
                case ValueType::Int16: {
                    std::int16_t v;
                    std::memcpy(&v, p + 2, sizeof v);
                    pair.integer = v;
                    size += 2;
                    break;
                }
                case ValueType::Int32: {
                    std::int32_t v;
                    std::memcpy(&v, p + 2, sizeof v);
                    pair.integer = v;
                    size += 4;
                    break;
                }
                case ValueType::Int64: {
                    std::int64_t v;
                    std::memcpy(&v, p + 2, sizeof v);
                    pair.integer = v;
                    size += 8;
                    break;
                }
                case ValueType::Bool:
                    pair.integer = static_cast<std::uint8_t>(p[2]);
                    size += 1;
                    break;
                case ValueType::String: {
                    if (code == 999)
                        return NextGeneral(pair);
                    // The zeros of the padding stop the scan; a NUL there is
                    // no end of this string.
                    const char* const nul = FindNul(p + 2);
                    if (nul >= in_.Data() + len)
                        return NextGeneral(pair);
                    pair.text = p + 2;
                    pair.size = static_cast<std::size_t>(nul - (p + 2));
                    size += pair.size + 1;
                    break;
                }
                case ValueType::Binary:
                case ValueType::Unknown:
                    return NextGeneral(pair);
                }
                pair.code = code;
                pair.type = type;
                pair.line = in_.Offset(pos);
                in_.SetPos(pos + size);
                return PairStatus::Ok;
            }
        }
        return NextGeneral(pair);
    }

    bool Real(const Pair& pair, double& value) const
    {
        if (pair.type != ValueType::Double)
            return false;
        value = pair.real;
        return true;
    }

    bool Integer(const Pair& pair, std::int32_t& value) const
    {
        if (pair.type != ValueType::Int16 && pair.type != ValueType::Int32 && pair.type != ValueType::Int64 &&
            pair.type != ValueType::Bool)
            return false;
        value = pair.integer < INT32_MIN   ? INT32_MIN
                : pair.integer > INT32_MAX ? INT32_MAX
                                           : static_cast<std::int32_t>(pair.integer);
        return true;
    }

    // Any pair, from anywhere in the buffer (the tests hold Next to it).
    [[gnu::noinline]] PairStatus NextGeneral(Pair& pair)
    {
        for (;;) {
            if (!in_.Ensure(1))
                return PairStatus::End;
            const std::int64_t at = Position();
            std::int32_t code;
            if (!ReadCode(at, code)) {
                brokenAt_ = at;
                return PairStatus::Truncated;
            }
            const ValueType type = TypeOfCode(code);
            if (!ReadValue(type, pair)) {
                reporter_.Error(at, "The drawing ends inside the value of group code %d", code);
                brokenAt_ = at;
                return PairStatus::Truncated;
            }
            if (code == 999)
                continue;
            if (type == ValueType::Unknown) {
                // Its length is unknown too: read as a string, as other readers do.
                reporter_.Repeated(Repeating::UnknownCode, at, "Group code %d outside the known ranges skipped", code);
                continue;
            }
            pair.code = code;
            pair.type = type;
            pair.line = at;
            return PairStatus::Ok;
        }
    }

private:
    // A two-byte code and the widest number.
    static constexpr std::size_t kLongestNumberPair = 10;

    // First NUL at or after p; the buffer's padding guarantees one within
    // reach of the word reads.
    static const char* FindNul(const char* p)
    {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHigh = 0x8080808080808080u;
        for (;; p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            // The lowest flagged byte is exactly the first zero byte.
            const std::uint64_t hits = (word - kOnes) & ~word & kHigh;
            if (hits != 0)
                return p + std::countr_zero(hits) / 8;
        }
    }

    template <typename T>
    T Take()
    {
        T value;
        std::memcpy(&value, in_.Data() + in_.Pos(), sizeof value);
        in_.SetPos(in_.Pos() + sizeof value);
        if constexpr (std::endian::native == std::endian::big)
            value = std::bit_cast<T>(Swapped(std::bit_cast<Unsigned<T>>(value)));
        return value;
    }

    template <typename T>
    using Unsigned =
        std::conditional_t<sizeof(T) == 1, std::uint8_t,
                           std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                              std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;

    template <typename U>
    static U Swapped(U v)
    {
        U out = 0;
        for (std::size_t i = 0; i < sizeof v; ++i)
            out = static_cast<U>((out << 8) | ((v >> (8 * i)) & 0xFF));
        return out;
    }

    bool ReadCode(std::int64_t at, std::int32_t& code)
    {
        if (twoByteCodes_) {
            if (!in_.Ensure(2)) {
                reporter_.Error(at, "The drawing ends inside a group code");
                return false;
            }
            code = Take<std::int16_t>();
            return true;
        }
        const std::uint8_t first = Take<std::uint8_t>();
        if (first != 255) {
            code = first;
            return true;
        }
        if (!in_.Ensure(2)) {
            reporter_.Error(at, "The drawing ends inside a group code");
            return false;
        }
        code = Take<std::int16_t>();
        return true;
    }

    bool ReadValue(ValueType type, Pair& pair)
    {
        switch (type) {
        case ValueType::Double:
            if (!in_.Ensure(8))
                return false;
            pair.real = Take<double>();
            return true;
        case ValueType::Int16:
            if (!in_.Ensure(2))
                return false;
            pair.integer = Take<std::int16_t>();
            return true;
        case ValueType::Int32:
            if (!in_.Ensure(4))
                return false;
            pair.integer = Take<std::int32_t>();
            return true;
        case ValueType::Int64:
            if (!in_.Ensure(8))
                return false;
            pair.integer = Take<std::int64_t>();
            return true;
        case ValueType::Bool:
            if (!in_.Ensure(1))
                return false;
            pair.integer = Take<std::uint8_t>();
            return true;
        case ValueType::Binary: {
            if (!in_.Ensure(1))
                return false;
            const std::size_t length = Take<std::uint8_t>();
            if (!in_.Ensure(length))
                return false;
            pair.text = in_.Data() + in_.Pos();
            pair.size = length;
            in_.SetPos(in_.Pos() + length);
            return true;
        }
        case ValueType::String:
        case ValueType::Unknown:
            break;
        }
        return ReadString(pair);
    }

    bool ReadString(Pair& pair)
    {
        std::size_t scanned = 0;
        for (;;) {
            const char* const start = in_.Data() + in_.Pos();
            const std::size_t available = in_.Len() - in_.Pos();
            const void* nul = std::memchr(start + scanned, '\0', available - scanned);
            if (nul != nullptr) {
                pair.text = start;
                pair.size = static_cast<std::size_t>(static_cast<const char*>(nul) - start);
                in_.SetPos(in_.Pos() + pair.size + 1);
                return true;
            }
            scanned = available;
            if (!in_.Refill())
                return false;
        }
    }

    InputBuffer& in_;
    Reporter& reporter_;
    bool twoByteCodes_;
    std::int64_t brokenAt_ = -1;
};

}  // namespace dxf_full
