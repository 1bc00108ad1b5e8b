#include "job/JobFileFormat.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The decimal image the rounding works on: 17 significant digits.
constexpr int kImageDigits = 17;
constexpr std::uint64_t kImageLow = 10'000'000'000'000'000u;    // 10^16
constexpr std::uint64_t kImageHigh = 100'000'000'000'000'000u;  // 10^17

// The magnitude's 17-digit image as an integer in [10^16, 10^17) and the
// decimal exponent of its first digit, by the C++ library's correctly
// rounded conversion.
void ImageByLibrary(double magnitude, std::uint64_t& image, int& exponent)
{
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, kImageDigits - 1);
    image = static_cast<std::uint64_t>(text[0] - '0');
    for (int i = 2; i < kImageDigits + 1; ++i)  // the digits after the point
        image = image * 10 + static_cast<std::uint64_t>(text[i] - '0');
    const char* e = text + kImageDigits + 2;  // after "e"
    const bool negative = *e == '-';
    int value = 0;
    std::from_chars(e + 1, result.ptr, value);
    exponent = negative ? -value : value;
}

#ifdef __SIZEOF_INT128__
using Wide = unsigned __int128;

constexpr int kMaxScale = 22;  // 2^53 * 10^22 < 2^128
constexpr auto kWidePowersOfTen = [] {
    struct {
        Wide p[kMaxScale + 1];
    } table{};
    Wide p = 1;
    for (int i = 0; i <= kMaxScale; ++i, p *= 10)
        table.p[i] = p;
    return table;
}();

// The same image by exact integer arithmetic, for magnitudes from 10^-6 up
// to 2^53 (every position and size of a real job): the value is M * 2^E, so
// M * 10^k / 2^-E is the image scaled by 10^k exactly, and the dropped bits
// round it half to even as the conversion to decimal does. False outside
// that range.
bool ImageByIntegers(double magnitude, std::uint64_t& image, int& exponent)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>(bits >> 52);
    if (biased == 0)
        return false;  // zero and subnormals
    const Wide mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - biased;  // magnitude = mantissa / 2^shift
    if (shift < 1 || shift > 127)
        return false;
    // floor(log10(2) * binary exponent): the decimal exponent or one less.
    int e = ((biased - 1023) * 78913) >> 18;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int scale = kImageDigits - 1 - e;
        if (scale < 0 || scale > kMaxScale)
            return false;
        const Wide scaled = mantissa * kWidePowersOfTen.p[scale];
        Wide q = scaled >> shift;
        if (q >= kImageHigh) {
            ++e;
            continue;
        }
        if (q < kImageLow) {
            --e;
            continue;
        }
        const Wide rest = scaled - (q << shift);
        const Wide half = Wide{1} << (shift - 1);
        if (rest > half || (rest == half && (q & 1) != 0))
            ++q;
        if (q == kImageHigh) {  // 99999999999999999.5 and up: one digit more
            q = kImageLow;
            ++e;
        }
        image = static_cast<std::uint64_t>(q);
        exponent = e;
        return true;
    }
    return false;
}
#else
bool ImageByIntegers(double, std::uint64_t&, int&)
{
    return false;
}
#endif

// Drops trailing zeros of a fraction and then a bare point: text[0, length)
// holds a point.
std::size_t CropZeros(const char* text, std::size_t length)
{
    while (text[length - 1] == '0')
        --length;
    if (text[length - 1] == '.')
        --length;
    return length;
}

std::size_t PadToFour(char* out, std::size_t length)
{
    while (length < 4)
        out[length++] = ' ';
    return length;
}

constexpr std::uint64_t PowerOfTen(int n)
{
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// One form for every digit count: a template, so the three digits of the
// machine's format keep their constant divisions.
template <int N>
std::size_t FormatDigits(double value, char* out)
{
    static_assert(N >= kJobDigitsMin && N <= kJobDigitsMax && N < kImageDigits);
    if (std::isnan(value)) {
        std::memcpy(out, "nan ", 4);
        return 4;
    }
    if (std::isinf(value)) {
        std::memcpy(out, value < 0 ? "-inf" : "inf ", 4);
        return 4;
    }

    std::size_t length = 0;
    if (std::signbit(value))
        out[length++] = '-';
    const double magnitude = std::fabs(value);

    // digits[0..N) become the significant digits; exponent is the decimal
    // exponent of digits[0].
    char digits[N];
    std::memset(digits, '0', N);
    int exponent = 0;
    if (magnitude != 0.0) {
        std::uint64_t image = 0;
        if (!ImageByIntegers(magnitude, image, exponent))
            ImageByLibrary(magnitude, image, exponent);
        // Half away from zero on the image's digit N + 1.
        constexpr std::uint64_t kRest = PowerOfTen(kImageDigits - N);
        std::uint64_t leading = image / kRest;
        if (image % kRest >= kRest / 2)
            ++leading;
        if (leading == PowerOfTen(N)) {  // 999 -> 1000: one decimal place more
            leading = PowerOfTen(N - 1);
            ++exponent;
        }
        for (int i = N - 1; i >= 0; --i, leading /= 10)
            digits[i] = static_cast<char>('0' + leading % 10);
    }

    if (exponent < -4 || exponent >= N) {
        char mantissa[N + 1];
        mantissa[0] = digits[0];
        mantissa[1] = '.';
        std::memcpy(mantissa + 2, digits + 1, N - 1);
        const std::size_t kept = CropZeros(mantissa, sizeof mantissa);
        std::memcpy(out + length, mantissa, kept);
        length += kept;
        out[length++] = 'e';
        out[length++] = exponent < 0 ? '-' : '+';
        const int absExponent = exponent < 0 ? -exponent : exponent;  // at most 324
        out[length++] = static_cast<char>('0' + absExponent / 100);
        out[length++] = static_cast<char>('0' + absExponent / 10 % 10);
        out[length++] = static_cast<char>('0' + absExponent % 10);
    } else {
        char* const fixed = out + length;
        std::size_t n = 0;
        if (exponent >= 0) {
            for (int i = 0; i <= exponent; ++i)
                fixed[n++] = digits[i];
            fixed[n++] = '.';
            for (int i = exponent + 1; i < N; ++i)
                fixed[n++] = digits[i];
        } else {
            fixed[n++] = '0';
            fixed[n++] = '.';
            for (int i = 0; i < -exponent - 1; ++i)
                fixed[n++] = '0';
            for (int i = 0; i < N; ++i)
                fixed[n++] = digits[i];
        }
        length += CropZeros(fixed, n);
    }
    return PadToFour(out, length);
}

}  // namespace

std::size_t FormatJobNumberTo(double value, char* out)
{
    return FormatDigits<kJobDigitsDefault>(value, out);
}

std::size_t FormatJobNumberTo(double value, int digits, char* out)
{
    switch (digits <= kJobDigitsMin ? kJobDigitsMin : digits >= kJobDigitsMax ? kJobDigitsMax : digits) {
    case 3:
        return FormatDigits<3>(value, out);
    case 4:
        return FormatDigits<4>(value, out);
    case 5:
        return FormatDigits<5>(value, out);
    case 6:
        return FormatDigits<6>(value, out);
    case 7:
        return FormatDigits<7>(value, out);
    case 8:
        return FormatDigits<8>(value, out);
    default:
        return FormatDigits<9>(value, out);
    }
}

std::size_t FormatJobIntTo(int value, char* out)
{
    return static_cast<std::size_t>(std::to_chars(out, out + kJobIntRoom, value).ptr - out);
}

std::string FormatJobNumber(double value)
{
    char text[kJobNumberRoom];
    return std::string(text, FormatJobNumberTo(value, text));
}

std::string FormatJobNumber(double value, int digits)
{
    char text[kJobNumberRoom];
    return std::string(text, FormatJobNumberTo(value, digits, text));
}

std::string FormatJobInt(int value)
{
    char text[kJobIntRoom];
    return std::string(text, FormatJobIntTo(value, text));
}
