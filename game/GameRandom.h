#pragma once

// The game state's random source: seeded from --seed when given (repeatable
// runs and tests), otherwise from the clock.

#include <cstdint>
#include <random>

class GameRandom
{
public:
    static std::mt19937_64& Engine();
    static void Seed(uint64_t seed);
    // Uniform in [0, count); 0 for count <= 1.
    static int Below(int count);
};
