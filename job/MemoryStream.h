#pragma once

#include <cstdio>
#include <string>

// A read stream over bytes held in memory (which must outlive it), closed
// with std::fclose; null when none could be made.
std::FILE* OpenMemoryStream(const std::string& bytes);

// Reads the rest of stream into bytes; false on a read error.
bool ReadWholeStream(std::FILE* stream, std::string& bytes);
