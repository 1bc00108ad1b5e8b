#pragma once

// Finding where one line piece ends in the reader's buffer, eight bytes at a
// time: a drawing is millions of short lines, and a call into the C library
// per line (memchr, strnlen) costs more than the scan itself.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The C library's fgets into a 200-byte buffer takes at most 199 bytes; a
// longer line comes in pieces and each piece counts as a line.
inline constexpr std::size_t kMaxPiece = 199;

// One piece as fgets reads it: bytes up to and including the first line
// feed, at most kMaxPiece of them; and the length a C string sees of it (up
// to an embedded NUL).
struct LinePiece {
    std::size_t bytes;
    std::size_t length;
};

// The piece at text when fewer than kMaxPiece + 1 bytes may be read there:
// available bytes at the end of the file.
inline LinePiece ScanShortPiece(const char* text, std::size_t available)
{
    const std::size_t window = available < kMaxPiece ? available : kMaxPiece;
    const void* newline = window > 0 ? std::memchr(text, '\n', window) : nullptr;
    const std::size_t bytes =
        newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - text) + 1 : window;
    return {bytes, strnlen(text, bytes)};
}

// The piece at text; [text, text + kMaxPiece + 1) must be readable.
inline LinePiece ScanPiece(const char* text)
{
    if constexpr (std::endian::native != std::endian::little) {
        return ScanShortPiece(text, kMaxPiece);
    } else {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHigh = 0x8080808080808080u;
        // 25 words cover the 199 bytes of a full piece (and one more).
        for (std::size_t at = 0; at < kMaxPiece; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, text + at, sizeof word);
            const std::uint64_t feeds = word ^ (kOnes * '\n');
            // The lowest flagged byte of each term is exactly its first line
            // feed or NUL: a borrow only runs upwards from a zero byte.
            const std::uint64_t hits = (((feeds - kOnes) & ~feeds) | ((word - kOnes) & ~word)) & kHigh;
            if (hits == 0)
                continue;
            const std::size_t first = at + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
            if (first >= kMaxPiece)
                break;
            if (text[first] == '\n')
                return {first + 1, first + 1};
            // A NUL: the C string ends here, the piece goes on to its line feed.
            const void* newline = std::memchr(text + first + 1, '\n', kMaxPiece - first - 1);
            const std::size_t bytes =
                newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - text) + 1 : kMaxPiece;
            return {bytes, first};
        }
        return {kMaxPiece, kMaxPiece};
    }
}

// The text-mode reading the drawings were made for sees a CR LF line end as
// one character, so a line of 198 characters (397, 596, ...) with CR LF is
// one piece there. Here the CR fills the piece: it takes its LF too, so the
// pieces, the pairing and the line count are those of that reading.
// [text, text + kMaxPiece + 1) must be readable.
inline LinePiece TakeLineFeed(const char* text, LinePiece piece)
{
    if (piece.bytes == kMaxPiece && text[kMaxPiece - 1] == '\r' && text[kMaxPiece] == '\n') {
        piece.bytes = kMaxPiece + 1;
        if (piece.length == kMaxPiece)
            piece.length = kMaxPiece + 1;
    }
    return piece;
}

// Bit i set where block[i] is a line feed, for the 64 bytes at block: the
// ends of a run of short lines found all at once, so that where each line
// begins no longer waits on the reading of the line before it.
inline std::uint64_t LineFeedMask(const char* block)
{
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    std::uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
        const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)));
        mask |= std::uint64_t{bits} << (16 * i);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        mask |= std::uint64_t{block[i] == '\n'} << i;
    return mask;
#endif
}
