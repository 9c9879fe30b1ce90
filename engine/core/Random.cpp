#include "engine/core/Random.h"

#include <algorithm>

namespace engine {

std::mt19937_64& Random::Generator()
{
    static std::mt19937_64 g(0x5eed);
    return g;
}

void Random::Seed(std::uint64_t seed)
{
    Generator().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Generator());
}

float Random::Range(float min, float max)
{
    if (min > max) {
        std::swap(min, max);
    }
    if (min == max) {
        return min;
    }
    std::uniform_real_distribution<float> d(min, std::nextafter(max, max + 1.0f));
    return std::min(d(Generator()), max);
}

float Random::Value()
{
    return Range(0.0f, 1.0f);
}

} // namespace engine
