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

// Numbers distinct PairKeys 0, 1, 2, ... in the order they are first
// inserted. Open addressing over 8-byte slots (a fingerprint and the
// number), sized once for the expected count, so a lookup is a probe or two
// in a table small enough to stay in the cache.
class PairKeyIndex {
public:
    explicit PairKeyIndex(std::size_t expected = 0)
    {
        std::size_t capacity = 16;
        while (capacity < expected * 2 + 1)
            capacity <<= 1;
        slots_.assign(capacity, Slot{0, -1});
        mask_ = capacity - 1;
        keys_.reserve(expected);
    }

    // The number of key, or -1 when it was never inserted.
    int Find(const PairKey& key) const
    {
        const std::uint64_t h = Hash(key);
        const auto print = static_cast<std::uint32_t>(h >> 32);
        for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.id < 0)
                return -1;
            if (s.print == print && keys_[static_cast<std::size_t>(s.id)] == key)
                return s.id;
        }
    }

    // The number of key, new or old.
    int Insert(const PairKey& key)
    {
        const std::uint64_t h = Hash(key);
        const auto print = static_cast<std::uint32_t>(h >> 32);
        for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.id < 0) {
                if (keys_.size() * 2 + 1 >= slots_.size()) {
                    Grow();
                    return Insert(key);
                }
                s.print = print;
                s.id = static_cast<int>(keys_.size());
                keys_.push_back(key);
                return s.id;
            }
            if (s.print == print && keys_[static_cast<std::size_t>(s.id)] == key)
                return s.id;
        }
    }

    std::size_t Size() const { return keys_.size(); }

private:
    struct Slot {
        std::uint32_t print;
        int id;
    };

    static std::uint64_t Hash(const PairKey& k)
    {
        std::uint64_t h = (k.a ^ (k.b * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
        h *= 0x94D049BB133111EBull;
        return h ^ (h >> 29);
    }

    void Grow()
    {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.size() * 2, Slot{0, -1});
        mask_ = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.id < 0)
                continue;
            const std::uint64_t h = Hash(keys_[static_cast<std::size_t>(s.id)]);
            std::size_t i = h & mask_;
            while (slots_[i].id >= 0)
                i = (i + 1) & mask_;
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::vector<PairKey> keys_;
};
