/*
 * Keeps one shared generator, created on first use or replaced by Seed(), and draws bounded
 * integers from it.
 */
#include "game/GameRandom.h"

#include <optional>

#include "engine/core/Clock.h"
#include "engine/core/Settings.h"

namespace
{
std::optional<std::mt19937_64> gEngine;
} // namespace

std::mt19937_64& GameRandom::Engine()
{
    if (!gEngine)
    {
        const std::optional<uint64_t> seed = engine::Settings::Current().seed;
        gEngine.emplace(seed ? *seed : static_cast<uint64_t>(engine::Clock::CurrentTicks()));
    }
    return *gEngine;
}

void GameRandom::Seed(uint64_t seed)
{
    gEngine.emplace(seed);
}

int GameRandom::Below(int count)
{
    // Returns without drawing, so the generator's sequence does not advance for such a count.
    if (count <= 1)
        return 0;
    std::uniform_int_distribution<int> pick(0, count - 1);
    return pick(Engine());
}
