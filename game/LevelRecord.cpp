/*
 * Turns level text into a checked LevelRecord and writes a record back out as JSON. Read parses
 * the text and passes the tree to FromJson, which runs ReadRecord down through groups and blocks.
 * The helpers carry a path such as "blocks[3]" as they descend, and the first bad value throws a
 * ReadError that FromJson turns into the result's message. Group fields go through the table in
 * LevelGroup::Fields, which the reader and ToJson share, while block keys are spelled out by hand
 * in both ReadBlock and ToJson, so a new block key must be added in both.
 */
#include "game/LevelRecord.h"

#include "engine/core/JsonUtil.h"
#include "engine/core/Text.h"

#include <cmath>
#include <cstdint>
#include <limits>

using Json = nlohmann::ordered_json;

namespace
{

// Words for the "got ..." half of a type error. Signed and unsigned integers share one wording
// because the JSON library merely stores them differently.
const char* KindName(const Json& v)
{
    switch (v.type())
    {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::number_float: return "a number with a fraction or exponent";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    default: return "an unsupported value";
    }
}

// Reading fails by throwing this; the reader turns it into its message, so no
// half-read record ever leaves it.
struct ReadError
{
    // Holds the path and the problem but not the source name, which FromJson puts in front.
    std::string message;
};

// An empty path means the problem concerns the whole record, so no "path: " is written. Being
// noreturn, it lets the value readers end in a call to it without a return value.
[[noreturn]] void Fail(const std::string& path, const std::string& problem)
{
    throw ReadError{path.empty() ? problem : path + ": " + problem};
}

// Join("blocks[3]", "px") gives "blocks[3].px", while a top-level key has an empty path and stays
// plain "w".
std::string Join(const std::string& path, std::string_view key)
{
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// The result refers into obj and lives only as long as it does. A key holding null counts as
// present and is refused later by the type check, as "got null" rather than "missing".
const Json& Require(const Json& obj, const std::string& path, const char* key)
{
    auto it = obj.find(key);
    if (it == obj.end())
        Fail(Join(path, key), "missing");
    return *it;
}

int ReadIntValue(const Json& v, const std::string& where)
{
    if (const std::optional<int32_t> i = engine::JsonInt(v))
        return *i;
    // The value is an integer that JsonInt did not take, so the message speaks of its size; a
    // value of another type falls through to the type message below.
    if (v.is_number_integer())
        Fail(where, "integer " + v.dump() + " does not fit in 32 bits");
    Fail(where, std::string("expected an integer, got ") + KindName(v));
}

// Takes both forms of a decimal: text such as "1.5", which the writer produces, and a plain JSON
// number.
float ReadFloatValue(const Json& v, const std::string& where)
{
    std::optional<float> f;
    if (v.is_string())
    {
        f = engine::ParseFloat(v.get_ref<const std::string&>());
        if (!f)
            Fail(where, "\"" + v.get<std::string>() + "\" is not a decimal number");
        return *f;
    }
    if (v.is_number())
    {
        // Checked as a double before narrowing: 1e39 is a valid double but exceeds the largest
        // float, about 3.4e38, and converting it would be undefined.
        double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            Fail(where, "number out of range");
        return static_cast<float>(d);
    }
    Fail(where, std::string("expected a decimal number as text, got ") + KindName(v));
}

int ReadInt(const Json& obj, const std::string& path, const char* key)
{
    return ReadIntValue(Require(obj, path, key), Join(path, key));
}

float ReadFloat(const Json& obj, const std::string& path, const char* key)
{
    return ReadFloatValue(Require(obj, path, key), Join(path, key));
}

// Both bounds are inclusive.
float ReadFloatIn(const Json& obj, const std::string& path, const char* key, float lo, float hi)
{
    const float v = ReadFloat(obj, path, key);
    // Written as a negated "inside" test so that NaN, for which every comparison is false, is
    // refused too.
    if (!(v >= lo && v <= hi))
        Fail(Join(path, key), engine::FormatDecimal(v) + " is outside " + engine::FormatDecimal(lo) + " to " +
                                  engine::FormatDecimal(hi));
    return v;
}

int ReadIntIn(const Json& obj, const std::string& path, const char* key, int lo, int hi)
{
    const int v = ReadInt(obj, path, key);
    if (v < lo || v > hi)
        Fail(Join(path, key),
             std::to_string(v) + " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

float ReadPosition(const Json& obj, const std::string& path, const char* key)
{
    return ReadFloatIn(obj, path, key, -kLevelMaxPosition, kLevelMaxPosition);
}

float ReadAngle(const Json& obj, const std::string& path, const char* key)
{
    return ReadFloatIn(obj, path, key, -kLevelMaxAngle, kLevelMaxAngle);
}

float ReadColour(const Json& obj, const std::string& path, const char* key)
{
    return ReadFloatIn(obj, path, key, 0, 1);
}

// Picks the bounds from the field's table entry, so changing a range in Fields changes what the
// reader accepts.
float ReadGroupFloat(const Json& obj, const std::string& path, const LevelGroup::Field& f)
{
    switch (f.range)
    {
    case LevelGroup::FieldRange::Position:
        return ReadPosition(obj, path, f.key);
    case LevelGroup::FieldRange::Angle:
        return ReadAngle(obj, path, f.key);
    case LevelGroup::FieldRange::Duration:
        return ReadFloatIn(obj, path, f.key, 0, kLevelMaxDuration);
    default:
        return ReadFloat(obj, path, f.key);
    }
}

int ReadGroupInt(const Json& obj, const std::string& path, const LevelGroup::Field& f)
{
    // LoopCount is the one range applied to int fields; the others, such as eases and action
    // kinds, pass with any 32-bit value.
    if (f.range == LevelGroup::FieldRange::LoopCount)
        return ReadIntIn(obj, path, f.key, kLevelMinLoopCount, kLevelMaxLoopCount);
    return ReadInt(obj, path, f.key);
}

std::string ReadText(const Json& obj, const std::string& path, const char* key)
{
    const Json& v = Require(obj, path, key);
    if (!v.is_string())
        Fail(Join(path, key), std::string("expected a string, got ") + KindName(v));
    return v.get<std::string>();
}

// Serves top-level keys only, hence the empty path and the bare key in the message.
const Json& RequireArray(const Json& obj, const char* key)
{
    const Json& v = Require(obj, "", key);
    if (!v.is_array())
        Fail(key, std::string("expected an array, got ") + KindName(v));
    return v;
}

// Called before any key is looked up: find on a value that is not an object reports nothing found,
// so the first key would be called missing instead of the entry being named as the wrong type.
void RequireObject(const Json& v, const std::string& path)
{
    if (!v.is_object())
        Fail(path, std::string("expected an object, got ") + KindName(v));
}

LevelGroup ReadGroup(const Json& jd, const std::string& path)
{
    RequireObject(jd, path);
    LevelGroup g;
    // Every key in the table is required, so a group that reads successfully keeps none of the
    // struct's defaults.
    for (const LevelGroup::Field& f : LevelGroup::Fields())
    {
        switch (f.form)
        {
        case LevelGroup::FieldForm::Text: g.name = ReadText(jd, path, f.key); break;
        case LevelGroup::FieldForm::Float:
            g.*f.floatField = ReadGroupFloat(jd, path, f);
            break;
        case LevelGroup::FieldForm::Int:
            g.*f.intField = ReadGroupInt(jd, path, f);
            break;
        }
    }
    return g;
}

// Keys are taken in the order the map places a block: kind, colour and cell
// first, then group, rotation and local position.
LevelBlock ReadBlock(const Json& jd, const std::string& path, int w, int h)
{
    RequireObject(jd, path);
    LevelBlock b;
    b.type = ReadInt(jd, path, "type");
    if (b.type < 0 || b.type >= kBlockKindCount)
        Fail(Join(path, "type"), "block kind " + std::to_string(b.type) + " is not one of 0 to 16");
    b.cr = ReadColour(jd, path, "cr");
    b.cg = ReadColour(jd, path, "cg");
    b.cb = ReadColour(jd, path, "cb");
    b.px = ReadInt(jd, path, "px");
    b.py = ReadInt(jd, path, "py");
    // Cells count from 0: on a 10 x 8 board px runs 0 to 9 and py 0 to 7, so (10, 0) is refused.
    // This relies on w and h having been checked already by ReadRecord.
    if (b.px < 0 || b.px >= w || b.py < 0 || b.py >= h)
        Fail(path, "cell (" + std::to_string(b.px) + ", " + std::to_string(b.py) + ") lies outside the " +
                       std::to_string(w) + " x " + std::to_string(h) + " board");
    b.groupIdx = ReadInt(jd, path, "groupIdx");
    b.rz = ReadAngle(jd, path, "rz");
    b.locPx = ReadPosition(jd, path, "locPx");
    b.locPy = ReadPosition(jd, path, "locPy");
    return b;
}

LevelRecord ReadRecord(const Json& jd)
{
    if (!jd.is_object())
        Fail("", std::string("a level record is a JSON object, got ") + KindName(jd));
    LevelRecord r;
    // The one optional key: a record without it keeps 0, meaning no reward.
    if (jd.contains("bounceType"))
        r.bounceType = ReadInt(jd, "", "bounceType");
    // Zero is let through separately because IsKnownBounceType rejects it. Negative values fail
    // here as well, so past this point a nonzero type is a reward level.
    if (r.bounceType != 0 && !IsKnownBounceType(r.bounceType))
        Fail("bounceType", "unknown reward type " + std::to_string(r.bounceType) + " (known: 0 to " +
                               std::to_string(kBounceTypeCount) + ")");
    // Size, ball count and light group are required of reward levels too, since they are read
    // before the early return.
    r.w = ReadInt(jd, "", "w");
    r.h = ReadInt(jd, "", "h");
    if (r.w < kLevelMinSize || r.w > kLevelMaxSize)
        Fail("w", "board width " + std::to_string(r.w) + " is outside 1 to 256");
    if (r.h < kLevelMinSize || r.h > kLevelMaxSize)
        Fail("h", "board height " + std::to_string(r.h) + " is outside 1 to 256");
    r.ballCount = ReadIntIn(jd, "", "ballCount", 0, kLevelMaxBallCount);
    r.lightGourp = ReadInt(jd, "", "lightGourp");
    // A reward level is the reward alone: its blocks and groups are not read.
    if (r.IsRewardLevel())
        return r;

    // Groups are read before blocks although ToJson writes blocks first; keys are found by name,
    // so the order only decides which problem is reported when both lists have one.
    const Json& groups = RequireArray(jd, "groups");
    r.groups.reserve(groups.size());
    for (size_t i = 0; i < groups.size(); ++i)
        r.groups.push_back(ReadGroup(groups[i], "groups[" + std::to_string(i) + "]"));

    const Json& blocks = RequireArray(jd, "blocks");
    r.blocks.reserve(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i)
        r.blocks.push_back(ReadBlock(blocks[i], "blocks[" + std::to_string(i) + "]", r.w, r.h));
    return r;
}

// The text form that ReadFloatValue parses back.
Json FloatText(float v) { return engine::FormatDecimal(static_cast<double>(v)); }

} // namespace

bool IsKnownBounceType(int bounceType) { return bounceType >= 1 && bounceType <= kBounceTypeCount; }

// For example -90 becomes 270, 450 becomes 90, and 89.99997 snaps to 90, while 45.5 is kept
// because it is not within 0.001 of a whole degree.
float NormalizedAngle(float degrees)
{
    // fmod keeps the sign of its input, so negative angles need the added turn. A tiny negative
    // such as -0.000001 rounds to exactly 360 in that addition, and the full-turn test below
    // brings it back to 0.
    float z = std::fmod(degrees, 360.0f);
    if (z < 0)
        z += 360.0f;
    // A full turn reads as 0.
    if (z > 360.0f - 1e-3f || z < 1e-3f)
        return 0;
    const float r = std::round(z);
    return std::fabs(z - r) < 1e-3f ? r : z;
}

// "groupLayer12" gives 12; "groupLayer0", "groupLayer07", "groupLayer-1" and a bare "groupLayer"
// give nullopt.
std::optional<int> LevelGroup::Number() const
{
    constexpr std::string_view prefix = "groupLayer";
    std::string_view n(name);
    if (!engine::StartsWith(n, prefix))
        return std::nullopt;
    n.remove_prefix(prefix.size());
    // Only the form the writer gives: decimal digits, no sign, no leading zero.
    if (n.empty() || n.front() < '1' || n.front() > '9')
        return std::nullopt;
    for (char c : n)
        if (c < '0' || c > '9')
            return std::nullopt;
    return engine::ParseInt32(n);
}

// The inverse of Number for numbers from 1 up; Number does not accept the names made from zero or
// negative numbers.
std::string LevelGroup::NameFor(int groupNumber) { return "groupLayer" + std::to_string(groupNumber); }

// Each entry ties a key to a member pointer, and the pointer that does not fit its form is null,
// so the form must be checked before either is used. Pointers to members inherited from
// GroupActionFields convert to LevelGroup ones implicitly. The size must match the entries: with
// too few, the rest would have a null key.
const std::array<LevelGroup::Field, 45>& LevelGroup::Fields()
{
    using G = LevelGroup;
    constexpr auto T = FieldForm::Text;
    constexpr auto F = FieldForm::Float;
    constexpr auto I = FieldForm::Int;
    constexpr auto P = FieldRange::Position;
    constexpr auto A = FieldRange::Angle;
    constexpr auto D = FieldRange::Duration;
    constexpr auto L = FieldRange::LoopCount;
    static const std::array<Field, 45> fields = {{
        {"name", T, nullptr, nullptr},
        {"px", F, &G::px, nullptr, P},
        {"py", F, &G::py, nullptr, P},
        {"rz", F, &G::rz, nullptr, A},
        {"MoveActionType", I, nullptr, &G::MoveActionType},
        {"MOStartPosX", F, &G::MOStartPosX, nullptr, P},
        {"MOStartPosY", F, &G::MOStartPosY, nullptr, P},
        {"MOEndPosX", F, &G::MOEndPosX, nullptr, P},
        {"MOEndPosY", F, &G::MOEndPosY, nullptr, P},
        {"MODelayTime", F, &G::MODelayTime, nullptr, D},
        {"MOPlayTime", F, &G::MOPlayTime, nullptr, D},
        {"MOEase", I, nullptr, &G::MOEase},
        {"MCStartPosX", F, &G::MCStartPosX, nullptr, P},
        {"MCStartPosY", F, &G::MCStartPosY, nullptr, P},
        {"MCEndPosX", F, &G::MCEndPosX, nullptr, P},
        {"MCEndPosY", F, &G::MCEndPosY, nullptr, P},
        {"MCDelayTime1", F, &G::MCDelayTime1, nullptr, D},
        {"MCPlayTime1", F, &G::MCPlayTime1, nullptr, D},
        {"MCEase1", I, nullptr, &G::MCEase1},
        {"MCDelayTime2", F, &G::MCDelayTime2, nullptr, D},
        {"MCPlayTime2", F, &G::MCPlayTime2, nullptr, D},
        {"MCEase2", I, nullptr, &G::MCEase2},
        {"MCLoopCount", I, nullptr, &G::MCLoopCount, L},
        {"RotateActionType", I, nullptr, &G::RotateActionType},
        {"ROStartAgl", F, &G::ROStartAgl, nullptr, A},
        {"ROEndAgl", F, &G::ROEndAgl, nullptr, A},
        {"RODelayTime", F, &G::RODelayTime, nullptr, D},
        {"ROPlayTime", F, &G::ROPlayTime, nullptr, D},
        {"ROEase", I, nullptr, &G::ROEase},
        {"ROClockwise", I, nullptr, &G::ROClockwise},
        {"RCStartAgl", F, &G::RCStartAgl, nullptr, A},
        {"RCEndAgl", F, &G::RCEndAgl, nullptr, A},
        {"RCDelayTime1", F, &G::RCDelayTime1, nullptr, D},
        {"RCPlayTime1", F, &G::RCPlayTime1, nullptr, D},
        {"RCEase1", I, nullptr, &G::RCEase1},
        {"RCDelayTime2", F, &G::RCDelayTime2, nullptr, D},
        {"RCPlayTime2", F, &G::RCPlayTime2, nullptr, D},
        {"RCEase2", I, nullptr, &G::RCEase2},
        {"RCClockwise", I, nullptr, &G::RCClockwise},
        {"RCLoopCount", I, nullptr, &G::RCLoopCount, L},
        {"RSDelayTime", F, &G::RSDelayTime, nullptr, D},
        {"RSPlayTime", F, &G::RSPlayTime, nullptr, D},
        {"RSEase", I, nullptr, &G::RSEase},
        {"RSClockwise", I, nullptr, &G::RSClockwise},
        {"RSLoopCount", I, nullptr, &G::RSLoopCount, L},
    }};
    return fields;
}

LevelReadResult LevelRecord::Read(std::string_view text, std::string_view source)
{
    // Syntax errors, bad UTF-8, numbers too large for a double ("1e400"), and
    // text too large or too deeply nested for a level file.
    engine::JsonRead<Json> jd = engine::ReadJson<Json>(text, engine::kJsonLevelLimits);
    if (!jd)
        return {std::nullopt, std::string(source) + ": not valid JSON: " + jd.error};
    return FromJson(*jd.value, source);
}

LevelReadResult LevelRecord::FromJson(const Json& jd, std::string_view source)
{
    // Only ReadError becomes a message; any other exception, such as a failed allocation, passes
    // to the caller.
    try
    {
        return {ReadRecord(jd), {}};
    }
    catch (const ReadError& e)
    {
        return {std::nullopt, std::string(source) + ": " + e.message};
    }
}

Json LevelRecord::ToJson() const
{
    // The ordered JSON type keeps insertion order, so the order of these assignments is the key
    // order of the written text.
    Json top = Json::object();
    top["w"] = w;
    top["h"] = h;
    top["ballCount"] = ballCount;
    top["lightGourp"] = lightGourp;
    top["bounceType"] = bounceType;

    // Made an array explicitly: a default Json is null, and an empty list would then be written as
    // null, which RequireArray refuses.
    Json jblocks = Json::array();
    for (const LevelBlock& b : blocks)
    {
        Json e = Json::object();
        e["type"] = b.type;
        e["groupIdx"] = b.groupIdx;
        // Derived from the type for the file's benefit; ReadBlock does not read it, so editing it
        // in a file changes nothing in the record.
        e["mesh"] = std::string(BlockMeshName(b.type));
        e["px"] = b.px;
        e["py"] = b.py;
        e["locPx"] = FloatText(b.locPx);
        e["locPy"] = FloatText(b.locPy);
        e["rz"] = FloatText(b.rz);
        e["cr"] = FloatText(b.cr);
        e["cg"] = FloatText(b.cg);
        e["cb"] = FloatText(b.cb);
        jblocks.push_back(std::move(e));
    }
    top["blocks"] = std::move(jblocks);

    Json jgroups = Json::array();
    for (const LevelGroup& g : groups)
    {
        Json e = Json::object();
        // Walking the same table as ReadGroup means a field added there is both written and read.
        for (const LevelGroup::Field& f : LevelGroup::Fields())
        {
            switch (f.form)
            {
            case LevelGroup::FieldForm::Text: e[f.key] = g.name; break;
            case LevelGroup::FieldForm::Float: e[f.key] = FloatText(g.*f.floatField); break;
            case LevelGroup::FieldForm::Int: e[f.key] = g.*f.intField; break;
            }
        }
        jgroups.push_back(std::move(e));
    }
    top["groups"] = std::move(jgroups);
    return top;
}

// Non-ASCII characters in names are written as UTF-8, not as escapes.
std::string LevelRecord::ToText() const
{
    // Names could in principle hold bytes that are not UTF-8 (a record built in
    // code); replace them rather than throw from the writer.
    return ToJson().dump(-1, ' ', false, Json::error_handler_t::replace);
}
