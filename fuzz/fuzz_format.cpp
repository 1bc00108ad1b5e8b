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

// Digits 4 to 17 of the 17-digit image are exactly a half: "50000000000000".
bool ImageIsATie(double value)
{
    char image[64];
    std::snprintf(image, sizeof image, "%.16e", std::fabs(value));
    // d.dddddddddddddddde...: digit 4 is image[4].
    if (image[4] != '5')
        return false;
    for (int i = 5; i < 18; ++i)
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
            std::fprintf(stderr, "value %.17g: ours \"%s\", C library \"%s\"\n", value, ours.c_str(),
                         theirs.c_str());
        FUZZ_CHECK(ImageIsATie(value));
    }
    // Padding: blanks up to four characters, never more.
    FUZZ_CHECK(ours.size() == 4 || ours.back() != ' ');
    return 0;
}
