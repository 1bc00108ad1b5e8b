#pragma once

// UTF-8 text to Windows's UTF-16 and back, for the Windows sources of this
// folder only (the rest of the code speaks UTF-8). Bytes that are no UTF-8
// become U+FFFD.

#include <string>

std::wstring WideOf(const std::string& text);
std::string TextOfWide(const wchar_t* text, std::size_t length);
std::string TextOfWide(const std::wstring& text);
