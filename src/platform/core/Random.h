#pragma once

#include <cstdint>

namespace lr::platform {

// One seeded generator per world, so any run can be replayed from its seed.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint64_t seed() const { return seedValue; }
    // The generator's whole state: a replay starts a run from the very draw it began with.
    std::uint64_t State() const { return state; }
    void SetState(std::uint64_t s) { state = s; }

    // Uniform in [a, b); returns a when b <= a.
    int Range(int a, int b);
    // Uniform in [a, b], both ends included.
    float Range(float a, float b);
    // Uniform in [0, 1], both ends included.
    float Value();
    std::uint32_t NextU32();

private:
    std::uint64_t Next();
    std::uint64_t state = 0;
    std::uint64_t seedValue = 1;
};

}  // namespace lr::platform
