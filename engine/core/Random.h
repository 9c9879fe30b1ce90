#pragma once
// The engine's one random source, seeded by the app (--seed) so runs are reproducible.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [min, max] (either order).
    static float Range(float min, float max);
    // Float in [0, 1].
    static float Value();
    static std::mt19937_64& Generator();
};

} // namespace engine
