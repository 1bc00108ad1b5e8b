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

// A map from PairKey to an int, by open addressing with the whole key in
// the slot: a lookup is one cache line or two. Sized once for the expected
// count (it grows if that was too few).
class PairKeyMap {
public:
    explicit PairKeyMap(std::size_t expected = 0)
    {
        std::size_t capacity = 16;
        while (capacity < expected + expected / 2 + 1)
            capacity <<= 1;
        slots_.assign(capacity, Slot{PairKey{0, 0}, kEmpty});
        mask_ = capacity - 1;
    }

    // The value under key, or -1 when there is none.
    int Find(const PairKey& key) const
    {
        for (std::size_t i = Hash(key) & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.value == kEmpty)
                return -1;
            if (s.key == key)
                return s.value;
        }
    }

    // The value under key; a new key gets value (which must not be -1).
    int& Insert(const PairKey& key, int value)
    {
        if ((size_ + 1) * 3 > slots_.size() * 2)
            Grow();
        for (std::size_t i = Hash(key) & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.value == kEmpty) {
                s.key = key;
                s.value = value;
                ++size_;
                return s.value;
            }
            if (s.key == key)
                return s.value;
        }
    }

    std::size_t Size() const { return size_; }

    // Asks the memory for key's slot ahead of a Find. Always inlined: GCC
    // takes a function that only prefetches for one without effects and
    // drops the calls.
    [[gnu::always_inline]] void Prefetch(const PairKey& key) const { __builtin_prefetch(&slots_[Hash(key) & mask_]); }

private:
    static constexpr int kEmpty = -1;
    struct Slot {
        PairKey key;
        int value;
    };

    static std::size_t Hash(const PairKey& k)
    {
        std::uint64_t h = (k.a ^ (k.b * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
        h *= 0x94D049BB133111EBull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

    void Grow()
    {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.size() * 2, Slot{PairKey{0, 0}, kEmpty});
        mask_ = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.value == kEmpty)
                continue;
            std::size_t i = Hash(s.key) & mask_;
            while (slots_[i].value != kEmpty)
                i = (i + 1) & mask_;
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
};
