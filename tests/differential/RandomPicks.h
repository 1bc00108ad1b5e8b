#pragma once

// The random choices the generated drawings are made of, one seeded
// generator for each drawing so that a failing seed replays.

#include <cstddef>
#include <random>
#include <vector>

namespace random_picks {

using Rng = std::mt19937_64;

inline int Uniform(Rng& rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

inline double Real(Rng& rng, double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

inline bool Chance(Rng& rng, double p)
{
    return std::bernoulli_distribution(p)(rng);
}

template <class T>
const T& Pick(Rng& rng, const std::vector<T>& from)
{
    return from[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(from.size()) - 1))];
}

}  // namespace random_picks
