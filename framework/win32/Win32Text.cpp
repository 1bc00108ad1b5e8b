/*
 * Each direction calls the Windows converter twice, once with no buffer to learn the length and
 * once to fill a string of that size; the explicit input size keeps embedded nulls and leaves no
 * terminator in the result.
 */
#include "framework/win32/Win32Text.h"

#include <windows.h>

std::wstring Widen(const std::string& text)
{
    // A size of 0 makes the converter fail, which below would be taken for text that is not UTF-8.
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    // The strict flag makes malformed input fail: a lone byte 0xE9 gives length 0 and comes here.
    if (length <= 0) {
        // Not UTF-8: read it as the system's code page rather than lose it.
        const int ansi = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(ansi > 0 ? ansi : 0), L'\0');
        if (ansi > 0)
            MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), ansi);
        return wide;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}
