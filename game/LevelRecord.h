#pragma once

// The level record: the plain data of one level file ("Levels/{id}"), with a
// strict reader and a writer that emits the canonical compact text. The level
// map and the level editor read and write boards through it.

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/BlockKindTable.h"

// Board size bounds: a larger or empty board is refused before any grid is
// made (w = 0 would also divide the board scale by zero).
inline constexpr int kLevelMinSize = 1;
inline constexpr int kLevelMaxSize = 256;

// Ranges of the record's numbers: wide for any board an author makes, narrow
// enough that nothing built from them (a layer's pose, a tween, a body) can
// overflow or trip a physics check. A record with a value outside is refused,
// naming the key.
inline constexpr float kLevelMaxPosition = 10000; // positions, map units, either sign
inline constexpr float kLevelMaxAngle = 100000;   // angles, degrees, either sign
inline constexpr float kLevelMaxDuration = 10000; // waits and play times, seconds, from 0
inline constexpr int kLevelMinLoopCount = -1;     // -1 repeats for ever
inline constexpr int kLevelMaxLoopCount = 10000;
inline constexpr int kLevelMaxBallCount = 1000;
// Colour components are 0..1.

// Hanging-reward types that have a packaged reward template
// ("UI/Prefabs/GameScene/Reward_{0:D2}"): 1..kBounceTypeCount. 0 means no reward.
inline constexpr int kBounceTypeCount = 3;

// Whether a hanging-reward type has a reward template.
bool IsKnownBounceType(int bounceType);

// A z angle as a level record stores it (a block's "rz", a group's "rz"): in
// [0, 360), with the few millionths a quaternion round trip leaves snapped
// to whole degrees.
float NormalizedAngle(float degrees);

// One block entry: one occupied cell.
struct LevelBlock
{
    int type = 0;
    int groupIdx = 0;
    int px = 0;
    int py = 0;
    float locPx = 0;
    float locPy = 0;
    float rz = 0;
    float cr = 1;
    float cg = 1;
    float cb = 1;

    bool operator==(const LevelBlock&) const = default;
};

// The action fields that a group record shares with its group component
// (EditorParams): the move and rotate kinds and every angle, delay,
// duration, ease, rotate mode and loop count. The component keeps the rest
// of the record (name, pose, move positions) in its own form.
struct GroupActionFields
{
    int MoveActionType = 0;
    float MODelayTime = 0;
    float MOPlayTime = 1;
    int MOEase = 0;
    float MCDelayTime1 = 0;
    float MCPlayTime1 = 1;
    int MCEase1 = 0;
    float MCDelayTime2 = 0;
    float MCPlayTime2 = 1;
    int MCEase2 = 0;
    int MCLoopCount = 1;
    int RotateActionType = 0;
    float ROStartAgl = 0;
    float ROEndAgl = 0;
    float RODelayTime = 0;
    float ROPlayTime = 1;
    int ROEase = 0;
    int ROClockwise = 0;
    float RCStartAgl = 0;
    float RCEndAgl = 0;
    float RCDelayTime1 = 0;
    float RCPlayTime1 = 1;
    int RCEase1 = 0;
    float RCDelayTime2 = 0;
    float RCPlayTime2 = 1;
    int RCEase2 = 0;
    int RCClockwise = 0;
    int RCLoopCount = 1;
    float RSDelayTime = 0;
    float RSPlayTime = 1;
    int RSEase = 0;
    int RSClockwise = 0;
    int RSLoopCount = 1;

    bool operator==(const GroupActionFields&) const = default;
};

// One group record: a group layer's start pose and its move and rotate actions.
// The defaults are those of a new group.
struct LevelGroup : GroupActionFields
{
    std::string name;
    float px = 0;
    float py = 0;
    float rz = 0;
    float MOStartPosX = 0;
    float MOStartPosY = 0;
    float MOEndPosX = 0;
    float MOEndPosY = 0;
    float MCStartPosX = 0;
    float MCStartPosY = 0;
    float MCEndPosX = 0;
    float MCEndPosY = 0;

    bool operator==(const LevelGroup&) const = default;

    // The group number that "groupLayer{n}" names, or nullopt for any other name.
    std::optional<int> Number() const;
    static std::string NameFor(int groupNumber);

    // The 45 keys in the order they are written and read.
    enum class FieldForm
    {
        Text,
        Float,
        Int
    };
    // The range a field's value must lie in (see the constants above).
    enum class FieldRange
    {
        Any,
        Position,
        Angle,
        Duration,
        LoopCount,
    };
    struct Field
    {
        const char* key;
        FieldForm form;
        float LevelGroup::*floatField;
        int LevelGroup::*intField;
        FieldRange range = FieldRange::Any;
    };
    static const std::array<Field, 45>& Fields();
};

struct LevelReadResult;

struct LevelRecord
{
    int w = 0;
    int h = 0;
    int ballCount = 0;
    int lightGourp = 0;
    int bounceType = 0;
    // A reward level (bounceType > 0) holds neither blocks nor groups.
    std::vector<LevelBlock> blocks;
    std::vector<LevelGroup> groups;

    bool operator==(const LevelRecord&) const = default;

    bool IsRewardLevel() const { return bounceType > 0; }

    // Reads level text. source names the file in messages ("Levels/12").
    static LevelReadResult Read(std::string_view text, std::string_view source);
    static LevelReadResult FromJson(const nlohmann::ordered_json& jd, std::string_view source);

    // The canonical record: keys in the writer's order, ints as integers,
    // floats as decimal text. ToText is its compact form, the file's text.
    nlohmann::ordered_json ToJson() const;
    std::string ToText() const;
};

// The outcome of a read: a whole record, or a message naming the source, the
// key and the problem ("Levels/12: blocks[3].px: expected an integer, got a string").
struct LevelReadResult
{
    std::optional<LevelRecord> record;
    std::string error;

    explicit operator bool() const { return record.has_value(); }
};
