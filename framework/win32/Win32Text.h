#pragma once

#include <string>

// The program speaks UTF-8; the window system speaks UTF-16.
std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);
