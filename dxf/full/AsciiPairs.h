#pragma once

// Pairs of an ASCII drawing: a group-code line and a value line each. Lines
// end in LF, CR LF or CR alone, in any mix; they may be of any length. 999
// comments and codes outside the known ranges are skipped here.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dxf/DxfNumbers.h"
#include "dxf/PlainNumber.h"
#include "dxf/full/FullNumbers.h"
#include "dxf/full/InputBuffer.h"
#include "dxf/full/Pair.h"
#include "dxf/full/Reporter.h"

namespace dxf_full {

// First line feed or carriage return at or after p. The buffer's sealing
// line feed guarantees one, and its padding the reads of up to 16 bytes
// past it.
inline const char* FindLineEnd(const char* p)
{
#if defined(__SSE2__)
    // Sixteen bytes a step: nearly every value line ends in the first.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (;; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)));
        if (hits != 0)
            return p + std::countr_zero(static_cast<unsigned>(hits));
    }
#endif
    if constexpr (std::endian::native != std::endian::little) {
        while (*p != '\n' && *p != '\r')
            ++p;
        return p;
    } else {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHigh = 0x8080808080808080u;
        for (;; p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t lf = word ^ (kOnes * '\n');
            const std::uint64_t cr = word ^ (kOnes * '\r');
            // The lowest flagged byte is exactly the first LF or CR.
            const std::uint64_t hits = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHigh;
            if (hits != 0)
                return p + std::countr_zero(hits) / 8;
        }
    }
}

class AsciiPairs {
public:
    AsciiPairs(InputBuffer& in, Reporter& reporter) : in_(in), reporter_(reporter) { Resync(); }

    // Lines read so far.
    std::int64_t Position() const { return lines_; }
    // Where reading stopped: a code line without its value is the last line
    // read, so that is the position.
    std::int64_t StopPosition() const { return lines_; }

    // Values are delivered as the text the file writes.
    static constexpr bool kTextValues = true;

    std::int64_t StreamSize() const { return in_.StreamSize(); }
    std::int64_t BytePosition() const { return in_.Offset(static_cast<std::size_t>(at_ - in_.Data())); }
    InputBuffer& Input()
    {
        Sync();
        return in_;
    }

    // Goes on at byte offset (a line start), as if lines lines had been
    // read before it; false (nothing changed) when the stream cannot move.
    bool JumpTo(std::int64_t offset, std::int64_t lines)
    {
        Sync();
        if (!in_.JumpTo(offset))
            return false;
        Resync();
        lines_ = lines;
        return true;
    }

    // Nearly every pair is a short code line and a value line, both whole
    // in the buffer, of a known code other than 999: those are read here in
    // one pass that changes nothing until it is sure; every other pair (and
    // every pair at the end of the buffer) is left to NextGeneral, which reads
    // it from the same place.
    [[gnu::always_inline]] PairStatus Next(Pair& pair)
    {
        Cursor cursor = Take();
        const PairStatus status = Next(cursor, pair);
        Put(cursor);
        return status;
    }

    // Where the next pair begins and the lines before it: a loop over many
    // pairs takes it (Take), reads with it, then puts it back (Put) before
    // anything else of the source is used. Held in a local, it stays in a
    // register; as a member it would be stored and loaded again for every
    // pair, and the next pair cannot begin before it is known.
    struct Cursor {
        const char* at;
        std::int64_t lines;
    };
    Cursor Take() const { return {at_, lines_}; }
    void Put(const Cursor& cursor)
    {
        at_ = cursor.at;
        lines_ = cursor.lines;
    }

    [[gnu::always_inline]] PairStatus Next(Cursor& cursor, Pair& pair)
    {
        const char* const limit = limit_;
        const char* p = cursor.at;
        std::uint32_t word;
        std::memcpy(&word, p, sizeof word);
        const KnownCode& known = known_[KnownSlot(word)];
        std::int32_t code;
        ValueType type;
        if (known.word == word) {
            code = known.code;
            type = known.type;
            p += sizeof word;
        } else {
            code = 0;
            if (ThreeColumnCode(p, code)) {
                type = TypeOfCode(code);
                if (type == ValueType::Unknown || code == 999)
                    return GeneralFrom(cursor, pair);
                known_[KnownSlot(word)] = {word, static_cast<std::int16_t>(code), type};
            } else {
                while (*p == ' ')
                    ++p;
                const char* const digits = p;
                while (*p >= '0' && *p <= '9' && p - digits < 6)
                    code = code * 10 + (*p++ - '0');
                if (p == digits || p >= limit)
                    return GeneralFrom(cursor, pair);
                if (*p == '\n') {
                    ++p;
                } else if (*p == '\r' && p + 1 < limit) {
                    p += p[1] == '\n' ? 2 : 1;
                } else {
                    return GeneralFrom(cursor, pair);
                }
                type = TypeOfCode(code);
                if (type == ValueType::Unknown || code == 999)
                    return GeneralFrom(cursor, pair);
            }
        }
        // The line feed of a three-column line may be the buffer's seal.
        if (p > limit)
            return GeneralFrom(cursor, pair);
        const char* const end = FindLineEnd(p);
        if (end >= limit)
            return GeneralFrom(cursor, pair);
        const char* next = end + 1;
        if (*end == '\r') {
            if (end + 1 == limit)
                return GeneralFrom(cursor, pair);  // its LF may come with the next block
            if (end[1] == '\n')
                ++next;
        }
        cursor.at = next;
        cursor.lines += 2;
        pair.code = code;
        pair.type = type;
        pair.line = cursor.lines - 1;
        pair.text = p;
        pair.size = static_cast<std::size_t>(end - p);
        return PairStatus::Ok;
    }

    [[gnu::always_inline]] bool Real(const Pair& pair, double& value) const
    {
        // The buffer's ReadableEnd(), without a walk through its fields.
        return ReadFullReal(pair.text, pair.size, limit_ + InputBuffer::kPadding, value);
    }

    bool Integer(const Pair& pair, std::int32_t& value) const
    {
        return ParseInteger(pair.text, pair.text + pair.size, value);
    }

    // The code line as most writers put it, right-aligned in three columns
    // and ended by LF ("  0", " 10", "330"), read without a loop: true moves
    // p past its LF (which may be the buffer's sealing one: the caller checks
    // against the limit). Blanks count as zeros, so the value is the one the
    // digit loop gives; false leaves p and code alone.
    [[gnu::always_inline]] static bool ThreeColumnCode(const char*& p, std::int32_t& code)
    {
        const unsigned c0 = static_cast<unsigned char>(p[0]);
        const unsigned c1 = static_cast<unsigned char>(p[1]);
        const unsigned c2 = static_cast<unsigned char>(p[2]);
        const bool d0 = c0 - 48u < 10u, d1 = c1 - 48u < 10u, d2 = c2 - 48u < 10u;
        const bool s0 = c0 == ' ', s1 = c1 == ' ';
        const bool form = d2 & ((s0 & (s1 | d1)) | (d0 & d1)) & (p[3] == '\n');
        if (!form)
            return false;
        code = static_cast<std::int32_t>((c0 & 15u) * 100 + (c1 & 15u) * 10 + (c2 & 15u));
        p += 4;
        return true;
    }

    // Any pair, from anywhere in the buffer (the tests hold Next to it).
    [[gnu::noinline]] PairStatus NextGeneral(Pair& pair)
    {
        Sync();
        const PairStatus status = ReadGeneral(pair);
        Resync();
        return status;
    }

private:
    // The code lines of the three-column form seen so far (known codes
    // other than 999 only), by their four bytes: a drawing uses a few dozen
    // codes, so nearly every code line is one compare of its bytes with the
    // slot's. The slot comes from a hash of the bytes, without collisions
    // among the codes drawings mostly use. A slot nothing was put in holds
    // bytes of another slot, which no line can match there.
    struct KnownCode {
        std::uint32_t word;
        std::int16_t code;
        ValueType type;
    };
    static constexpr int kKnownBits = 9;
    static std::size_t KnownSlot(std::uint32_t word)
    {
        return static_cast<std::uint32_t>(word * 0x63DB01FDu) >> (32 - kKnownBits);
    }
    static std::array<KnownCode, std::size_t{1} << kKnownBits> NoKnownCodes()
    {
        std::array<KnownCode, std::size_t{1} << kKnownBits> slots{};
        for (std::size_t i = 0; i < slots.size(); ++i) {
            std::uint32_t word = 0;
            while (KnownSlot(word) == i)
                ++word;
            slots[i] = {word, 0, ValueType::Unknown};
        }
        return slots;
    }

    // Inline, so that the cursor's address is never taken: only its values
    // go through the members around the call.
    [[gnu::always_inline]] PairStatus GeneralFrom(Cursor& cursor, Pair& pair)
    {
        Put(cursor);
        const PairStatus status = NextGeneral(pair);
        cursor = Take();
        return status;
    }

    // The buffer's position as at_ has it, and back: Next keeps the position
    // and the end of the bytes read as pointers of its own, so that a pair
    // costs no walk through the buffer's fields; the general path and every
    // use of the buffer from outside see it at its place.
    void Sync() { in_.SetPos(static_cast<std::size_t>(at_ - in_.Data())); }
    void Resync()
    {
        at_ = in_.Data() + in_.Pos();
        limit_ = in_.Data() + in_.Len();
    }

    PairStatus ReadGeneral(Pair& pair)
    {
        for (;;) {
            const char* line;
            std::size_t length;
            std::int32_t code;
            if (!QuickCodeLine(code)) {
                if (!NextLine(line, length))
                    return PairStatus::End;
                if (!ReadCode(line, length, code)) {
                    reporter_.Error(lines_, "Invalid group code <%s>", Reporter::Shown({line, length}).c_str());
                    return PairStatus::Broken;
                }
            }
            const std::int64_t codeLine = lines_;
            if (!NextLine(line, length)) {
                reporter_.Error(codeLine, "The drawing ends after group code %d, without its value", code);
                return PairStatus::Truncated;
            }
            const ValueType type = TypeOfCode(code);
            if (code == 999)
                continue;
            if (type == ValueType::Unknown) {
                reporter_.Repeated(Repeating::UnknownCode, codeLine, "Group code %d outside the known ranges skipped",
                                   code);
                continue;
            }
            pair.code = code;
            pair.type = type;
            pair.line = codeLine;
            pair.text = line;
            pair.size = length;
            return PairStatus::Ok;
        }
    }

    bool NextLine(const char*& line, std::size_t& length)
    {
        for (;;) {
            const char* const data = in_.Data();
            const std::size_t pos = in_.Pos();
            const std::size_t len = in_.Len();
            const char* const end = FindLineEnd(data + pos);
            const auto at = static_cast<std::size_t>(end - data);
            if (at < len) {
                std::size_t next = at + 1;
                if (*end == '\r') {
                    if (at + 1 == len && !in_.Exhausted()) {
                        // The LF of a CR LF may be in the next block.
                        in_.Refill();
                        continue;
                    }
                    if (at + 1 < len && end[1] == '\n')
                        next = at + 2;
                }
                line = data + pos;
                length = at - pos;
                in_.SetPos(next);
                ++lines_;
                return true;
            }
            if (!in_.Exhausted()) {
                in_.Refill();
                continue;
            }
            if (pos == len)
                return false;
            // The last line, without a line end.
            line = data + pos;
            length = len - pos;
            in_.SetPos(len);
            ++lines_;
            return true;
        }
    }

    // The code line as nearly every writer has it, blanks and digits and the
    // line end, read in one pass; false leaves it to NextLine and ReadCode
    // (other forms, the end of the buffer).
    bool QuickCodeLine(std::int32_t& code)
    {
        const char* const data = in_.Data();
        const char* const start = data + in_.Pos();
        const char* const limit = data + in_.Len();
        const char* p = start;
        while (*p == ' ')
            ++p;
        const char* const digits = p;
        std::int32_t value = 0;
        while (*p >= '0' && *p <= '9' && p - digits < 6)
            value = value * 10 + (*p++ - '0');
        if (p == digits || p >= limit)
            return false;
        const char* next;
        if (*p == '\n') {
            next = p + 1;
        } else if (*p == '\r') {
            if (p + 1 == limit)
                return false;  // its LF may come with the next block
            next = p + (p[1] == '\n' ? 2 : 1);
        } else {
            return false;
        }
        code = value;
        in_.SetPos(static_cast<std::size_t>(next - data));
        ++lines_;
        return true;
    }

    // Blanks, an optional sign, digits, blanks: anything else is no code.
    static bool ReadCode(const char* p, std::size_t length, std::int32_t& code)
    {
        const char* const last = p + length;
        while (p < last && (*p == ' ' || *p == '\t'))
            ++p;
        bool negative = false;
        if (p < last && (*p == '-' || *p == '+')) {
            negative = *p == '-';
            ++p;
        }
        const char* const digits = p;
        std::int64_t value = 0;
        while (p < last && *p >= '0' && *p <= '9') {
            if (value < 100000000)
                value = value * 10 + (*p - '0');
            ++p;
        }
        if (p == digits)
            return false;
        while (p < last && (*p == ' ' || *p == '\t'))
            ++p;
        if (p != last)
            return false;
        code = static_cast<std::int32_t>(negative ? -value : value);
        return true;
    }

    InputBuffer& in_;
    Reporter& reporter_;
    std::int64_t lines_ = 0;
    const char* at_ = nullptr;     // the buffer's Data() + Pos(), kept here between Sync and Resync
    const char* limit_ = nullptr;  // its Data() + Len()
    std::array<KnownCode, std::size_t{1} << kKnownBits> known_ = NoKnownCodes();
};

}  // namespace dxf_full
