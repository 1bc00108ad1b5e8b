#pragma once

#include <cstdint>
#include <string>

// A well-formed preamble of 22 lines (empty HEADER, TABLES and BLOCKS, then
// the ENTITIES heading): after it the reader stands where a test's own bytes
// begin.
inline const std::string kPreamble =
    "0\nSECTION\n2\nHEADER\n0\nENDSEC\n"
    "0\nSECTION\n2\nTABLES\n0\nENDSEC\n"
    "0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n";
constexpr std::int64_t kPreambleLines = 22;
