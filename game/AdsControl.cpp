/*
 * Decides from the ad-control document whether an ad may be offered. The slot table drives it:
 * CheckGate finds the slot's row, ReadSlot pulls the members that row calls for out of the JSON,
 * and the first test to fail names the result. The table is built once and is the one piece of
 * state held here; document, level and platform come in with each call, the cool-down answer from
 * TarvikHelper and the first-claim mark from Preferences.
 */
#include "game/AdsControl.h"

#include <algorithm>

#include <cmath>

#include "engine/core/JsonUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Text.h"
#include "engine/store/Preferences.h"
#include "game/GamePlatform.h"
#include "game/TarvikHelper.h"
#include "platform/AdsControlSchema.h"

const char* AdGateResultName(AdGateResult result)
{
    switch (result)
    {
    case AdGateResult::Open:
        return "open";
    case AdGateResult::BadSlot:
        return "bad slot";
    case AdGateResult::AdsFree:
        return "ads free";
    case AdGateResult::Off:
        return "off";
    case AdGateResult::BelowOpenLevel:
        return "below open level";
    case AdGateResult::FirstClaimFree:
        return "first claim free";
    case AdGateResult::CoolingDown:
        return "cooling down";
    case AdGateResult::Unavailable:
        return "unavailable";
    case AdGateResult::NoPlatform:
        return "no platform";
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn when a new result is left without a name.
    return "?";
}

namespace AdsControl
{

// Built on the first call and never changed afterwards, so the row pointers FindSlot hands out
// stay valid while the game runs. The names and keys are views of string literals and need no
// owner.
const std::vector<AdSlotInfo>& Slots()
{
    using K = AdSlotKind;
    using M = AdCoolDownMoment;
    static const std::vector<AdSlotInfo> slots = {
        {"Banner", K::Banner, true, "", M::None, {}},
        {"Full_BeginGame", K::Interstitial, true, "BeginGameFullAdsCD", M::WhenShown, {}},
        {"Full_NextLevel", K::Interstitial, true, "NextLevelFullAdsCD", M::WhenClosed, {}},
        {"Full_Restart", K::Interstitial, true, "RestartFullAdsCD", M::WhenClosed, {}},
        {"Full_ClaimSpin", K::Interstitial, false, "ClaimFullAdsCD", M::WhenShown, {"show_first_time"}},
        {"Reward_Reborn", K::Rewarded, true, "RebornRewardAdsCD", M::OnReward, {}},
        {"Reward_SkipLevel", K::Rewarded, true, "SkipLevelRewardAdsCD", M::OnReward, {}},
        {"Reward_DoubleDiamond", K::Rewarded, true, "DoubleDiamondRewardAdsCD", M::OnReward, {}},
        {"Reward_Cannon", K::Rewarded, true, "CannonRewardAdsCD", M::OnReward, {}},
        {"Reward_SkinGift", K::Rewarded, true, "SkinGiftRewardAdsCD", M::OnReward, {"gameCount"}},
        {"Reward_CoolDownSpin", K::Rewarded, false, "SpinRewardAdsCD", M::OnReward, {}},
        {"Reward_Sticker", K::Rewarded, false, "BallRewardAdsCD", M::OnReward, {}},
        {"Reward_Skin", K::Rewarded, false, "DeskRewardAdsCD", M::OnReward, {}},
    };
    return slots;
}

// Exact, case-sensitive match; an unknown name gives null, which ReadSlot and CheckGate turn into
// a closed slot.
const AdSlotInfo* FindSlot(std::string_view name)
{
    for (const AdSlotInfo& info : Slots())
        if (info.name == name)
            return &info;
    return nullptr;
}

namespace
{

// The result points into the object passed in and holds only while that document lives unchanged.
// A value that is no object gives null, as an absent member does, so the reads below need no type
// test of their own.
const Json* Member(const Json& object, std::string_view member)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(member);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

std::optional<int> ReadInt(const Json& object, std::string_view member)
{
    const Json* value = Member(object, member);
    if (!value)
        return std::nullopt;
    return engine::JsonInt(*value);
}

std::optional<std::string> ReadText(const Json& object, std::string_view member)
{
    const Json* value = Member(object, member);
    if (!value)
        return std::nullopt;
    if (value->is_string())
        return value->get<std::string>();
    // Unsigned is tested first because the JSON library's is_number_integer is also true for
    // unsigned values. Booleans, null, arrays and objects match no branch and end as nullopt.
    if (value->is_number_unsigned())
        return engine::FormatInt(static_cast<int64_t>(value->get<uint64_t>()));
    if (value->is_number_integer())
        return engine::FormatInt(value->get<int64_t>());
    if (value->is_number_float())
        return engine::FormatDecimal(value->get<double>());
    return std::nullopt;
}

// Going through the text form lets a document write a value either way: 0.5 and "0.5" both reach
// ParseFloat as text.
std::optional<float> ReadDecimal(const Json& object, std::string_view member)
{
    const std::optional<std::string> text = ReadText(object, member);
    if (!text)
        return std::nullopt;
    return engine::ParseFloat(*text);
}

std::optional<int> ReadArrayInt(const Json& document, std::string_view array, size_t index)
{
    const Json* value = Member(document, array);
    // The index is tested before the element is read, since operator[] does no bounds check: an
    // array of 3 answers for 0 to 2 and gives nullopt from 3 on.
    if (!value || !value->is_array() || index >= value->size())
        return std::nullopt;
    return engine::JsonInt((*value)[index]);
}

int LongestInterval(const Json& document)
{
    int longest = 0;
    // A slot that is absent, or has no readable interval, counts as 0. With intervals 30, 120 and
    // one missing the result is 120; negative values cannot pull it below 0.
    for (const AdSlotInfo& info : Slots())
        if (const Json* slot = Member(document, info.name); slot && slot->is_object())
            longest = std::max(longest, ReadInt(*slot, "interval").value_or(0));
    return longest;
}

bool IsComplete(const Json& document, std::string& reason)
{
    // The platform layer keeps the one table of members and types; a remote
    // document is judged by it before the facade hands it over.
    return AdsControlSchema::IsComplete(document, reason);
}

// Reads only what the slot's table row calls for, and stops at the first gap, so one failed read
// logs one error. A name outside the table is refused even if the document has an object for it.
std::optional<AdSlot> ReadSlot(const Json& document, std::string_view name)
{
    const AdSlotInfo* info = FindSlot(name);
    const Json* object = Member(document, name);
    if (!info || !object || !object->is_object())
    {
        engine::Log::Error("ad-control document: slot \"{0}\" is missing; the slot stays closed", name);
        return std::nullopt;
    }
    AdSlot slot;
    // Writes the output only on success and logs the failing member, so callers just pass the
    // failure on.
    auto needInt = [&](std::string_view member, int& out)
    {
        const std::optional<int> v = ReadInt(*object, member);
        if (!v)
        {
            engine::Log::Error("ad-control document: \"{0}\".\"{1}\" is missing or not an integer; "
                               "the slot stays closed",
                               name, member);
            return false;
        }
        out = *v;
        return true;
    };
    if (!needInt("state", slot.state))
        return std::nullopt;
    // A slot that does not test the level may leave "open_level" out; openLevel then stays 0 and
    // is not a value from the document.
    if (info->testsOpenLevel && !needInt("open_level", slot.openLevel))
        return std::nullopt;
    if (info->kind != AdSlotKind::Banner && !needInt("interval", slot.interval))
        return std::nullopt;
    for (std::string_view extra : info->extraIntMembers)
    {
        // Any extra member other than "gameCount" lands in showFirstTime, so a third name in the
        // slot table needs a branch of its own here.
        int& out = extra == "gameCount" ? slot.gameCount : slot.showFirstTime;
        if (!needInt(extra, out))
            return std::nullopt;
    }
    const std::optional<std::string> id = ReadText(*object, "ID");
    if (!id)
    {
        engine::Log::Error(
            "ad-control document: \"{0}\".\"ID\" is missing or not a text; the slot stays closed", name);
        return std::nullopt;
    }
    slot.id = *id;
    return slot;
}

// Not a pure query: a free first claim is stored as taken while the gate is tested. Ask once per
// ad offer and keep the returned Gate, since asking again can give another answer.
Gate CheckGate(const Json& document, std::string_view name, int currentLevel, GamePlatform* platform)
{
    Gate gate;
    gate.info = FindSlot(name);
    const std::optional<AdSlot> slot = ReadSlot(document, name);
    // The banner has no interval or cool-down and is refused here even when it reads well;
    // CanShowBanner is its test.
    if (!gate.info || !slot || gate.info->kind == AdSlotKind::Banner)
    {
        gate.result = AdGateResult::BadSlot;
        return gate;
    }
    // Copied before the tests, so a gate closed for any later reason still carries the slot's
    // values.
    gate.slot = *slot;
    const bool interstitial = gate.info->kind == AdSlotKind::Interstitial;
    // Ad-free is part of the availability answer, the last test, so the
    // tests before it (the first free claim among them) run as without it.
    if (!platform)
        gate.result = AdGateResult::NoPlatform;
    else if (slot->state == 0)
        gate.result = AdGateResult::Off;
    else if (gate.info->testsOpenLevel && currentLevel < slot->openLevel)
        gate.result = AdGateResult::BelowOpenLevel;
    else if (name == "Full_ClaimSpin" && slot->showFirstTime == 0 &&
             engine::Preferences::Instance().GetInt(kClaimFirstFullAdsKey, 0) == 0)
    {
        // The mark is written before the result is returned, so only one claim is free: the first
        // call gives FirstClaimFree, the next finds 1 and goes on to the cool-down. A slot that is
        // off never gets this far and leaves the free claim unused.
        engine::Preferences::Instance().SetInt(kClaimFirstFullAdsKey, 1);
        gate.result = AdGateResult::FirstClaimFree;
    }
    else if (!TarvikHelper::GetOneTime(std::string(gate.info->coolDownKey)))
        gate.result = AdGateResult::CoolingDown;
    else if (interstitial && platform->AdsDisable())
        gate.result = AdGateResult::AdsFree;
    else if (!(interstitial ? platform->IsInterstitialAdAvailableForTag(slot->id)
                            : platform->IsIncentivizedAdAvailableForTag(slot->id)))
        gate.result = AdGateResult::Unavailable;
    else
        gate.result = AdGateResult::Open;
    return gate;
}

bool CanShowBanner(const Json& document, int currentLevel, GamePlatform* platform)
{
    const std::optional<AdSlot> slot = ReadSlot(document, "Banner");
    if (!slot || !platform || platform->AdsDisable())
        return false;
    // The level test is inclusive: with "open_level" 5 the banner is closed at level 4 and may
    // show at 5.
    return slot->state != 0 && currentLevel >= slot->openLevel;
}

std::optional<Json> LoadPackaged()
{
    std::optional<Json> document = engine::Resources::LoadOrderedJson(kResourcePath);
    if (!document)
    {
        engine::Log::Error("the packaged ad-control document \"{0}\" is missing or unreadable; every ad slot "
                           "stays closed",
                           kResourcePath);
        return std::nullopt;
    }
    std::string reason;
    // An incomplete document is logged but still returned. ReadSlot then closes just the slots
    // with gaps, and the complete ones keep working.
    if (!IsComplete(*document, reason))
        engine::Log::Error("the packaged ad-control document is incomplete: {0}", reason);
    return document;
}

} // namespace AdsControl
