#include "job/JobFileFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kSignificant = 3;
// The decimal image the rounding works on: 17 significant digits.
constexpr int kImageDigits = 17;

std::string PadToFour(std::string text)
{
    if (text.size() < 4)
        text.append(4 - text.size(), ' ');
    return text;
}

// Drops trailing zeros of a fraction and then a bare point.
void CropZeros(std::string& text)
{
    if (text.find('.') == std::string::npos)
        return;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
}

}  // namespace

std::string FormatJobNumber(double value)
{
    if (std::isnan(value))
        return PadToFour("nan");
    if (std::isinf(value))
        return PadToFour(value < 0 ? "-inf" : "inf");

    std::string text = std::signbit(value) ? "-" : "";
    const double magnitude = std::fabs(value);

    // digits[0..2] become the three significant digits; exponent is the
    // decimal exponent of digits[0].
    char digits[kSignificant + 1] = {'0', '0', '0', '\0'};
    int exponent = 0;
    if (magnitude != 0.0) {
        // d.dddddddddddddddde±XX, correctly rounded: the 17-digit image.
        char image[64];
        const auto result = std::to_chars(image, image + sizeof image, magnitude,
                                          std::chars_format::scientific, kImageDigits - 1);
        *result.ptr = '\0';
        char mantissa[kImageDigits];
        mantissa[0] = image[0];
        for (int i = 1; i < kImageDigits; ++i)
            mantissa[i] = image[i + 1];
        exponent = std::atoi(image + kImageDigits + 2);  // after "e"

        for (int i = 0; i < kSignificant; ++i)
            digits[i] = mantissa[i];
        // Half away from zero on the image's next digit.
        if (mantissa[kSignificant] >= '5') {
            int i = kSignificant - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits[0] = '1';  // 999 -> 1000: one decimal place more
                ++exponent;
            }
        }
    }

    if (exponent < -4 || exponent >= kSignificant) {
        std::string mantissa = {digits[0], '.', digits[1], digits[2]};
        CropZeros(mantissa);
        text += mantissa;
        text += exponent < 0 ? "e-" : "e+";
        const int absExponent = std::abs(exponent);
        char expText[8];
        const auto end = std::to_chars(expText, expText + sizeof expText, absExponent).ptr;
        text.append(3 - std::min<std::ptrdiff_t>(3, end - expText), '0');
        text.append(expText, end);
    } else {
        std::string fixed;
        if (exponent >= 0) {
            fixed.assign(digits, digits + exponent + 1);
            fixed += '.';
            fixed.append(digits + exponent + 1, digits + kSignificant);
        } else {
            fixed = "0.";
            fixed.append(-exponent - 1, '0');
            fixed.append(digits, digits + kSignificant);
        }
        CropZeros(fixed);
        text += fixed;
    }
    return PadToFour(text);
}

std::string FormatJobInt(int value)
{
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}
