#pragma once

#include <string>

// A file's bytes as one string (binary); "" when it cannot be read.
std::string ReadWhole(const std::string& path);
// Replaces the file's bytes with text (binary).
void WriteWhole(const std::string& path, const std::string& text);
