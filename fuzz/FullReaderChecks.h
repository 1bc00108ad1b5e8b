#pragma once

#include <cstddef>
#include <cstdint>

// Shared by fuzz_full_ascii and fuzz_full_binary: reads the bytes with the
// full reader twice, with a large and a tiny read buffer, checks that every
// index the drawing holds is in range and that both reads agree.
void CheckFullRead(const std::uint8_t* data, std::size_t size);
