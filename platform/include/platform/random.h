// Seedable random numbers with the game's range rules.
#pragma once

#include <cstdint>
#include <random>

namespace rt {

class Random {
public:
    explicit Random(uint64_t seed = 5489u) : m_engine(seed) {}
    void seed(uint64_t s) { m_engine.seed(s); }

    /// A whole number in [a, b); a when a == b; in (b, a] when a > b.
    int range(int a, int b);
    /// A real number in [a, b] (both ends included; either order).
    float range(float a, float b);
    /// A real number in [0, 1].
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 m_engine;
};

/// The game's shared random source; tests seed it for repeatable runs.
Random& random();

}  // namespace rt
