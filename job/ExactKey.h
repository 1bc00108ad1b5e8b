#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// Keys that compare like double ==: -0.0 and 0.0 share one key. NaN never
// equals anything, so callers keep NaN values out of these maps.
inline std::uint64_t ExactBits(double v)
{
    if (v == 0.0)
        v = 0.0;
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

struct PairKey {
    std::uint64_t a;
    std::uint64_t b;
    friend bool operator==(const PairKey& p, const PairKey& q) { return p.a == q.a && p.b == q.b; }
};

// Open-addressing map from PairKey to a non-negative int; sized once for the
// number of keys it will hold, so lookups stay a probe or two.
class PairKeyMap {
public:
    explicit PairKeyMap(std::size_t expected)
    {
        std::size_t capacity = 16;
        while (capacity < expected * 2 + 1)
            capacity <<= 1;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
    }

    // The value stored under key, or -1.
    int Find(const PairKey& key) const
    {
        for (std::size_t i = Hash(key) & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.value < 0)
                return -1;
            if (s.key == key)
                return s.value;
        }
    }

    // The value under key; stores value when the key is new.
    int Insert(const PairKey& key, int value)
    {
        for (std::size_t i = Hash(key) & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.value < 0) {
                s.key = key;
                s.value = value;
                return value;
            }
            if (s.key == key)
                return s.value;
        }
    }

private:
    struct Slot {
        PairKey key{0, 0};
        int value = -1;
    };

    static std::size_t Hash(const PairKey& k)
    {
        std::uint64_t h = k.a * 0x9E3779B97F4A7C15ull;
        h ^= (h >> 29) ^ (k.b + 0x632BE59BD9B4E019ull + (h << 6));
        h *= 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(h ^ (h >> 31));
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};
