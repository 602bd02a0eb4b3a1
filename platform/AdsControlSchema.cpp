/*
 * Checks a JSON document against one table and stops at the first gap. An entry with members needs
 * an object that holds each of them; an entry without members is checked as a value of its own
 * kind. The table order decides which gap is reported first. Keys outside the table are ignored,
 * and only presence and type are checked, not whether a value makes sense.
 */
#include "platform/AdsControlSchema.h"

#include <cstdint>
#include <vector>

#include "engine/core/JsonUtil.h"
#include "engine/core/Text.h"

namespace
{

using Json = nlohmann::ordered_json;

enum class Kind
{
    Int32,   // a JSON integer within 32 bits
    Text,    // read in its text form: a string or a number
    Decimal, // text form parsed as a decimal number: a string or a number
    IntArray,
};

// The name is a borrowed pointer; the table uses string literals, which live as long as the
// program.
struct Member
{
    const char* name;
    Kind kind;
};

// The kind is read only when the member list is empty. Entries with members leave it at its
// default, which then has no effect.
struct Entry
{
    const char* key;
    std::vector<Member> members; // empty: the key itself has the kind below
    Kind kind = Kind::Int32;
};

// Members shared by several slots, so that their name and kind are set in one place. A member used
// by a single slot, such as "gameCount", is written in its table row.
constexpr Member kState{"state", Kind::Int32};
constexpr Member kOpenLevel{"open_level", Kind::Int32};
constexpr Member kInterval{"interval", Kind::Int32};
constexpr Member kId{"ID", Kind::Text};

// The one table of everything the game reads from the document.
const Entry kEntries[] = {
    {"Banner", {kState, kOpenLevel, kId}},
    {"Full_BeginGame", {kState, kOpenLevel, kInterval, kId}},
    {"Full_NextLevel", {kState, kOpenLevel, kInterval, kId}},
    {"Full_Restart", {kState, kOpenLevel, kInterval, kId}},
    {"Full_ClaimSpin", {kState, {"show_first_time", Kind::Int32}, kInterval, kId}},
    {"Reward_Reborn", {kState, kOpenLevel, kInterval, kId}},
    {"Reward_SkipLevel", {kState, kOpenLevel, kInterval, kId}},
    {"Reward_DoubleDiamond", {kState, kOpenLevel, kInterval, kId}},
    {"Reward_Cannon", {kState, kOpenLevel, kInterval, kId}},
    {"Reward_SkinGift", {kState, kOpenLevel, kInterval, kId, {"gameCount", Kind::Int32}}},
    {"Reward_CoolDownSpin", {kState, kInterval, kId}},
    {"Reward_Sticker", {kState, kInterval, kId}},
    {"Reward_Skin", {kState, kInterval, kId}},
    {"Ball_Config",
     {{"Radius", Kind::Decimal}, {"Drag", Kind::Decimal}, {"CannonRate", Kind::Decimal}, {"PlayType", Kind::Int32}}},
    {"BallsLockType", {}, Kind::IntArray},
    {"BallsAdsCount", {}, Kind::IntArray},
    {"BallsLockState", {}, Kind::IntArray},
    {"BallsLockCost", {}, Kind::IntArray},
    {"DesksLockType", {}, Kind::IntArray},
    {"DesksAdsCount", {}, Kind::IntArray},
    {"DesksLockState", {}, Kind::IntArray},
    {"DesksLockCost", {}, Kind::IntArray},
};

bool HasKind(const Json& v, Kind kind)
{
    switch (kind)
    {
    case Kind::Int32:
        return engine::JsonInt(v).has_value();
    case Kind::Text:
        return v.is_string() || v.is_number();
    case Kind::Decimal:
        // A JSON number passes at once; a string passes only if it parses, so "0.5" is accepted
        // and "abc" is not.
        return v.is_number() || (v.is_string() && engine::ParseFloat(v.get<std::string>()).has_value());
    case Kind::IntArray:
        if (!v.is_array())
            return false;
        // One element that is not a 32-bit integer fails the whole array. An empty array passes,
        // and the lengths of the lock arrays are not compared with each other.
        for (const Json& e : v)
            if (!engine::JsonInt(e))
                return false;
        return true;
    }
    return false;
}

} // namespace

namespace AdsControlSchema
{

// The reason is written only on failure; on success the caller's text stays as it was.
bool IsComplete(const Json& document, std::string& reason)
{
    if (!document.is_object())
    {
        reason = "the document is not an object";
        return false;
    }
    for (const Entry& entry : kEntries)
    {
        auto it = document.find(entry.key);
        if (it == document.end())
        {
            reason = engine::Format("\"{0}\" is missing", entry.key);
            return false;
        }
        if (entry.members.size() == 0)
        {
            if (!HasKind(*it, entry.kind))
            {
                reason = engine::Format("\"{0}\" has the wrong type", entry.key);
                return false;
            }
            continue;
        }
        // Tested separately to give an exact reason: find on a value that is not an object just
        // returns end, which would read as a missing member.
        if (!it->is_object())
        {
            reason = engine::Format("\"{0}\" is not an object", entry.key);
            return false;
        }
        for (const Member& m : entry.members)
        {
            // A "Banner" with "state" and "open_level" but no "ID" stops here and names
            // "Banner"."ID". A missing member and a wrong type share one message.
            auto mt = it->find(m.name);
            if (mt == it->end() || !HasKind(*mt, m.kind))
            {
                reason = engine::Format("\"{0}\".\"{1}\" is missing or has the wrong type", entry.key, m.name);
                return false;
            }
        }
    }
    return true;
}

} // namespace AdsControlSchema
