#pragma once

// The level descriptions the packaged levels are generated from: a readable
// text of ASCII boards and group actions (see docs/levels.md), turned into
// level records.

#include "game/LevelRecord.h"

#include <string>
#include <string_view>
#include <vector>

struct LevelDesign
{
    int number = 0;
    std::string title;
    LevelRecord record;
};

struct LevelSourceResult
{
    std::vector<LevelDesign> levels;
    // "levels.txt:12: unknown cell "x]"", one per problem; no levels when any.
    std::vector<std::string> errors;
};

LevelSourceResult ParseLevelSource(std::string_view text, std::string_view sourceName);

// One line about a level for the designers' list: number, title, size, balls,
// kinds and group actions.
std::string DescribeLevel(const LevelDesign& level);
