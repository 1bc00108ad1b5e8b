#include "dxf/DxfNumbers.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/CNumber.h"

namespace {

// isspace() of the "C" locale.
bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* SkipSpace(const char* p, const char* last)
{
    while (p < last && IsCSpace(*p))
        ++p;
    return p;
}

// Sign and magnitude of a base-10 integer; the magnitude saturates at
// `cap` + 1 so that no arithmetic can overflow.
struct Magnitude {
    bool found = false;
    bool negative = false;
    std::uint64_t value = 0;
};

Magnitude ReadMagnitude(const char* p, const char* last, std::uint64_t cap)
{
    Magnitude m;
    p = SkipSpace(p, last);
    if (p < last && (*p == '+' || *p == '-')) {
        m.negative = *p == '-';
        ++p;
    }
    for (; p < last && IsDigit(*p); ++p) {
        m.found = true;
        if (m.value <= cap)
            m.value = m.value * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    return m;
}

// Plain decimals "ddd.ddd" of at most 19 digits whose digits as an integer m
// stay within 2^53 and with at most 22 after the point: m and 10^k are then
// both exact doubles and one correctly rounded division gives the correctly
// rounded value of m / 10^k, which is what strtod gives. Anything else
// (an exponent, a hexadecimal prefix, more digits) is left to the caller.
static_assert(FLT_EVAL_METHOD == 0, "the division must round to double, not to a wider type");

constexpr double kExactPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

bool ParseShortDecimal(const char* p, const char* last, double& value)
{
    constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
    constexpr int kMaxDigits = 19;  // their value fits 64 bits
    std::uint64_t m = 0;
    int digits = 0;
    for (; p < last && IsDigit(*p); ++p, ++digits) {
        if (digits == kMaxDigits)
            return false;
        m = m * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    int fraction = 0;
    if (p < last && *p == '.') {
        for (++p; p < last && IsDigit(*p); ++p, ++fraction) {
            if (digits + fraction == kMaxDigits)
                return false;
            m = m * 10 + static_cast<std::uint64_t>(*p - '0');
        }
    }
    if (digits + fraction == 0 || m > kExactLimit || fraction > 22)
        return false;
    // Whatever strtod might still take as part of the number.
    if (p < last && (*p == 'e' || *p == 'E' || *p == 'x' || *p == 'X' || *p == '.'))
        return false;
    const double v = static_cast<double>(m);
    value = fraction == 0 ? v : v / kExactPowersOfTen[fraction];
    return true;
}

// The rare forms (hexadecimal, inf, nan, out of range) go to the C library
// itself, with a "C" locale of our own so the user's locale never matters.
bool StrtodC(const char* first, const char* last, double& value)
{
    char local[256];
    std::string big;
    const std::size_t length = static_cast<std::size_t>(last - first);
    const char* text = local;
    if (length < sizeof local) {
        std::memcpy(local, first, length);
        local[length] = '\0';
    } else {
        big.assign(first, length);
        text = big.c_str();
    }
    char* end = nullptr;
    const double v = StrtodInCLocale(text, &end);
    if (end == text)
        return false;
    value = v;
    return true;
}

}  // namespace

bool ParseGroupCode(const char* first, const char* last, std::int32_t& code)
{
    constexpr std::uint64_t kMax = 4294967295u;
    const Magnitude m = ReadMagnitude(first, last, kMax);
    if (!m.found)
        return false;
    std::uint32_t bits;
    if (m.value > kMax)
        bits = 0xFFFFFFFFu;
    else
        bits = m.negative ? static_cast<std::uint32_t>(0u - static_cast<std::uint32_t>(m.value))
                          : static_cast<std::uint32_t>(m.value);
    code = static_cast<std::int32_t>(bits);
    return true;
}

bool ParseInteger(const char* first, const char* last, std::int32_t& value)
{
    constexpr std::uint64_t kLimit = 2147483648u;  // |INT32_MIN|
    const Magnitude m = ReadMagnitude(first, last, kLimit);
    if (!m.found)
        return false;
    if (m.negative)
        value = m.value >= kLimit ? INT32_MIN : -static_cast<std::int32_t>(m.value);
    else
        value = m.value >= kLimit ? INT32_MAX : static_cast<std::int32_t>(m.value);
    return true;
}

bool ParseReal(const char* first, const char* last, double& value)
{
    const char* p = SkipSpace(first, last);
    const char* subject = p;
    bool negative = false;
    if (p < last && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == last)
        return false;
    const bool decimal = IsDigit(*p) || *p == '.';
    const bool hex = *p == '0' && last - p > 1 && (p[1] == 'x' || p[1] == 'X');
    if (decimal && !hex) {
        // The common case, without locale and without allocation.
        double v = 0.0;
        if (ParseShortDecimal(p, last, v)) {
            value = negative ? -v : v;
            return true;
        }
        const std::from_chars_result r = std::from_chars(p, last, v, std::chars_format::general);
        if (r.ec == std::errc()) {
            value = negative ? -v : v;
            return true;
        }
        if (r.ec == std::errc::invalid_argument)
            return false;
        // Out of range: strtod's own overflow and underflow results.
    }
    return StrtodC(subject, last, value);
}
