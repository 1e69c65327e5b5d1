#include "platform/core/Random.h"

namespace lr::platform {

// splitmix64: small, fast and the same on every compiler and standard library, which the
// replayable seeds rely on (std::uniform_*_distribution are not portable).
std::uint64_t Random::Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Random::Seed(std::uint64_t seed) {
    seedValue = seed;
    state = seed * 0x2545F4914F6CDD1Dull + 0x632BE59BD9B4E019ull;
}

std::uint32_t Random::NextU32() {
    return static_cast<std::uint32_t>(Next() >> 32);
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Rejection sampling keeps every value equally likely for any span.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = Next();
    while (r >= limit);
    return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
    constexpr std::uint32_t kSteps = (1u << 24) - 1;
    return static_cast<float>(NextU32() >> 8) / static_cast<float>(kSteps);
}

float Random::Range(float a, float b) {
    return a + (b - a) * Value();
}

}  // namespace lr::platform
