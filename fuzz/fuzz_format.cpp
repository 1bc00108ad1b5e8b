// The job file's number texts against the C library's "%-4.3g". The two may
// differ only where the job file's rounding says so: half away from zero on
// the 17-digit decimal image of the value, where the C library rounds the
// exact binary value. Exponents are compared with three digits.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/FuzzInput.h"
#include "job/JobFileFormat.h"

namespace {

// glibc writes at least two exponent digits; the job file three.
std::string WithThreeDigitExponent(std::string text)
{
    const std::size_t e = text.find('e');
    if (e == std::string::npos)
        return text;
    std::size_t digits = e + 2;
    std::size_t end = digits;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end - digits < 3)
        text.insert(digits, 3 - (end - digits), '0');
    // The padding to four characters can only have shrunk.
    while (text.size() > 4 && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Digits digits + 1 to 17 of the 17-digit image are exactly a half:
// "5000...".
bool ImageIsATie(double value, int digits = 3)
{
    char image[64];
    std::snprintf(image, sizeof image, "%.16e", std::fabs(value));
    // d.dddddddddddddddde...: digit k (from 1) is image[k] for k >= 2.
    if (image[digits + 1] != '5')
        return false;
    for (int i = digits + 2; i < 18; ++i)
        if (image[i] != '0')
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    double value = 0.0;
    if (size == sizeof value) {
        std::memcpy(&value, data, sizeof value);  // every bit pattern
    } else {
        const std::string text(reinterpret_cast<const char*>(data), size);
        value = std::strtod(text.c_str(), nullptr);  // values as drawings write them
    }

    const std::string ours = FormatJobNumber(value);
    FUZZ_CHECK(ours.size() >= 4);
    FUZZ_CHECK(ours.size() <= 10);  // "-1.23e-308"

    if (std::isnan(value)) {
        FUZZ_CHECK(ours == "nan ");
        return 0;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%-4.3g", value);
    const std::string theirs = WithThreeDigitExponent(buffer);
    if (Trimmed(ours) != Trimmed(theirs)) {
        if (!ImageIsATie(value))
            std::fprintf(stderr, "value %.17g: ours \"%s\", C library \"%s\"\n", value, ours.c_str(), theirs.c_str());
        FUZZ_CHECK(ImageIsATie(value));
    }
    // Padding: blanks up to four characters, never more.
    FUZZ_CHECK(ours.size() == 4 || ours.back() != ' ');

    // More digits ("%-4.Ng"): the same agreement, and the text fits its room.
    FUZZ_CHECK(FormatJobNumber(value, 3) == ours);
    for (int digits = kJobDigitsMin + 1; digits <= kJobDigitsMax; ++digits) {
        const std::string more = FormatJobNumber(value, digits);
        FUZZ_CHECK(more.size() >= 4 && more.size() <= kJobNumberRoom);
        std::snprintf(buffer, sizeof buffer, "%-4.*g", digits, value);
        const std::string library = WithThreeDigitExponent(buffer);
        if (Trimmed(more) != Trimmed(library)) {
            if (!ImageIsATie(value, digits))
                std::fprintf(stderr, "value %.17g at %d digits: ours \"%s\", C library \"%s\"\n", value, digits,
                             more.c_str(), library.c_str());
            FUZZ_CHECK(ImageIsATie(value, digits));
        }
    }
    return 0;
}
