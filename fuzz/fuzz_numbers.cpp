// The reader's own number conversion against the C library it stands in
// for: strtoul, strtod and strtol in the "C" locale, with the 32-bit long of
// the platform the drawings come from.
#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dxf/DxfNumbers.h"
#include "fuzz/FuzzInput.h"

namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

bool StartsNegative(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    return *text == '-';
}

// strtoul with a 32-bit unsigned long, taken as signed.
bool ExpectedCode(const char* text, std::int32_t& code)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = strtoull_l(text, &end, 10, CLocale());
    if (end == text)
        return false;
    const bool negative = StartsNegative(text);
    const unsigned long long magnitude = negative ? 0ull - v : v;
    if (errno == ERANGE || magnitude > 0xFFFFFFFFull)
        code = -1;  // ULONG_MAX of a 32-bit long
    else
        code = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return true;
}

// strtol with a 32-bit long: clamped.
bool ExpectedInteger(const char* text, std::int32_t& value)
{
    char* end = nullptr;
    errno = 0;
    const long long v = strtoll_l(text, &end, 10, CLocale());
    if (end == text)
        return false;
    if (v < INT32_MIN)
        value = INT32_MIN;
    else if (v > INT32_MAX)
        value = INT32_MAX;
    else
        value = static_cast<std::int32_t>(v);
    return true;
}

bool ExpectedReal(const char* text, double& value)
{
    char* end = nullptr;
    value = strtod_l(text, &end, CLocale());
    return end != text;
}

bool SameReal(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;  // -0.0 is not 0.0
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One line as the reader hands it over: no NUL inside, at most 199 bytes.
    const std::size_t length = strnlen(reinterpret_cast<const char*>(data), size < 199 ? size : 199);
    const std::string text(reinterpret_cast<const char*>(data), length);
    const char* first = text.c_str();
    const char* last = first + length;

    std::int32_t code = 0, expectedCode = 0;
    const bool gotCode = ParseGroupCode(first, last, code);
    FUZZ_CHECK(gotCode == ExpectedCode(first, expectedCode));
    FUZZ_CHECK(!gotCode || code == expectedCode);

    std::int32_t integer = 0, expectedInteger = 0;
    const bool gotInteger = ParseInteger(first, last, integer);
    FUZZ_CHECK(gotInteger == ExpectedInteger(first, expectedInteger));
    FUZZ_CHECK(!gotInteger || integer == expectedInteger);

    double real = 0.0, expectedReal = 0.0;
    const bool gotReal = ParseReal(first, last, real);
    FUZZ_CHECK(gotReal == ExpectedReal(first, expectedReal));
    FUZZ_CHECK(!gotReal || SameReal(real, expectedReal));
    return 0;
}
