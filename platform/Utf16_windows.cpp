/*
 * Converts between UTF-8 and UTF-16 in two passes: the first call only measures, the second fills
 * a string of exactly that size.
 */
#include "platform/Utf16.h"

#include <windows.h>

std::wstring WideOf(const std::string& text)
{
    // The API rejects a length of 0, so empty text returns early.
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string TextOfWide(const wchar_t* text, std::size_t length)
{
    if (length == 0)
        return {};
    // With an explicit length no terminator is expected or counted.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), narrow.data(), size, nullptr, nullptr);
    return narrow;
}

std::string TextOfWide(const std::wstring& text)
{
    return TextOfWide(text.data(), text.size());
}
