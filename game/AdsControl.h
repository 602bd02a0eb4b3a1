#pragma once

// The ad-control document: one JSON object with a slot per ad placement,
// "Ball_Config" and the skin lock arrays. This is the one table of the slots
// the game reads, the fail-closed reads of a slot and the gate every caller
// applies before it offers an ad.
//
// Reads never throw: an absent slot or a member of the wrong JSON type is
// logged and the gate reads as closed, so a damaged document costs an ad
// offer, never the flow that asked for it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class GamePlatform;

enum class AdSlotKind
{
    Banner,
    Interstitial,
    Rewarded,
};

// When a slot's cool-down is stored.
enum class AdCoolDownMoment
{
    None,
    WhenShown,  // just before the ad is shown
    WhenClosed, // when the interstitial closes
    OnReward,   // on a rewarded completion
};

struct AdSlotInfo
{
    std::string_view name;
    AdSlotKind kind;
    bool testsOpenLevel;
    std::string_view coolDownKey; // empty for the banner
    AdCoolDownMoment coolDownMoment;
    // Members read besides "state", "interval" and "ID" (which every slot but
    // the banner reads; the banner reads no "interval").
    std::vector<std::string_view> extraIntMembers;
};

enum class AdGateResult
{
    Open,
    BadSlot,        // absent, or a member absent or of the wrong type
    AdsFree,        // interstitials and the banner after the ad-free purchase
    Off,            // "state" 0
    BelowOpenLevel, // CurrentLevel < "open_level"
    FirstClaimFree, // the first wheel claim ever shows no ad
    CoolingDown,    // the stored cool-down lies ahead
    Unavailable,    // the platform has no ad for the slot's "ID"
    NoPlatform,     // no platform to ask
};

const char* AdGateResultName(AdGateResult result);

namespace AdsControl
{

using Json = nlohmann::ordered_json;

inline constexpr const char* kResourcePath = "AdsControl/Ads";
inline constexpr const char* kBallConfig = "Ball_Config";

// The range a decimal tuning value of "Ball_Config" is taken in ("PlayType"
// is 1 or 2): ball size and pull-length factors, seconds between cannon shots.
struct TuningRange
{
    const char* member;
    float min;
    float max;
};
inline constexpr TuningRange kRadiusRange{"Radius", 0.25f, 4.0f};
inline constexpr TuningRange kDragRange{"Drag", 0.25f, 4.0f};
inline constexpr TuningRange kCannonRateRange{"CannonRate", 0.02f, 2.0f};
// "Full_ClaimSpin": the first claim ever has been made.
inline constexpr const char* kClaimFirstFullAdsKey = "ClaimFirstFullAds";

// Every slot, in document order.
const std::vector<AdSlotInfo>& Slots();
const AdSlotInfo* FindSlot(std::string_view name);

// --- typed reads (nullopt when absent or of another type) ---

// A JSON integer within 32 bits.
std::optional<int> ReadInt(const Json& object, std::string_view member);
// The text form of a value: a string as it is, a number in decimal.
std::optional<std::string> ReadText(const Json& object, std::string_view member);
// A string or a number, read as a decimal number.
std::optional<float> ReadDecimal(const Json& object, std::string_view member);
// The integer at position index of an integer array member.
std::optional<int> ReadArrayInt(const Json& document, std::string_view array, size_t index);

// The longest "interval" of the document's slots, in seconds (0 when none
// reads): the longest cool-down the slots can store.
int LongestInterval(const Json& document);

// True when the document holds every slot, member, tuning value and skin
// array with the right JSON types; otherwise false with the first gap.
bool IsComplete(const Json& document, std::string& reason);

struct AdSlot
{
    int state = 0;
    int openLevel = 0;
    int interval = 0;
    std::string id;
    int showFirstTime = 0; // "Full_ClaimSpin" only
    int gameCount = 0;     // "Reward_SkinGift" only
};

// The members the slot's callers read; nullopt (logged) when any is missing.
std::optional<AdSlot> ReadSlot(const Json& document, std::string_view name);

struct Gate
{
    AdGateResult result = AdGateResult::BadSlot;
    const AdSlotInfo* info = nullptr;
    AdSlot slot;
    bool IsOpen() const { return result == AdGateResult::Open; }
};

// The gate of an interstitial or rewarded slot, tested in this order: the
// slot reads, ad-free (interstitials), state, open level (slots that test
// it), the first free claim ("Full_ClaimSpin": marks it taken), cool-down,
// availability.
Gate CheckGate(const Json& document, std::string_view name, int currentLevel, GamePlatform* platform);

// The banner may show: it reads, no ad-free purchase, state on, level reached.
bool CanShowBanner(const Json& document, int currentLevel, GamePlatform* platform);

// The packaged document; nullopt (logged) when missing or unparsable.
std::optional<Json> LoadPackaged();

} // namespace AdsControl
