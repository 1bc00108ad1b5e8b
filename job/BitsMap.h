#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

inline std::uint64_t RawBits(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Numbers items whose N coordinates are bit for bit the same as one group
// (numbered by first member), by open addressing over the items themselves:
// a slot holds the first member of its group, so the table costs one int
// per slot. keyOf(i) gives item i's raw bits.
template <std::size_t N, class KeyOf>
std::vector<int> GroupIdentical(int count, KeyOf&& keyOf, int& groups)
{
    std::vector<int> group(static_cast<std::size_t>(count), -1);
    std::size_t capacity = 16;
    while (capacity < static_cast<std::size_t>(count) + static_cast<std::size_t>(count) / 2)
        capacity <<= 1;
    std::vector<int> slots(capacity, -1);
    const std::size_t mask = capacity - 1;
    groups = 0;
    for (int i = 0; i < count; ++i) {
        const std::array<std::uint64_t, N> key = keyOf(i);
        std::uint64_t h = 0;
        for (std::uint64_t word : key) {
            h = (h ^ word) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
        }
        for (std::size_t s = static_cast<std::size_t>(h) & mask;; s = (s + 1) & mask) {
            const int first = slots[s];
            if (first < 0) {
                slots[s] = i;
                group[static_cast<std::size_t>(i)] = groups++;
                break;
            }
            if (keyOf(first) == key) {
                group[static_cast<std::size_t>(i)] = group[static_cast<std::size_t>(first)];
                break;
            }
        }
    }
    return group;
}
