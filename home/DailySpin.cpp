/*
 * Runs the daily prize wheel, from filling its slots to granting what it stops on. UpdatePanel
 * loads or draws a pool of prizes, held in mSpinInfos as "type_value" texts, and shows either the
 * spin or the count-down layer. A button tap or a rewarded ad leads to DoSpin, which picks the
 * slot, grants the prize and only then starts the turn. The popup's callback reaches
 * OnPrizeClaimed, which spins again or replaces the pool. SelectedGiftIndex counts from 1 and ties
 * the slot, its prize and its icon together, so the pool must be filled before a spin.
 */
#include "home/DailySpin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenManager.h"
#include "engine/store/Preferences.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenShortcuts.h"
#include "framework/BallTemplate.h"
#include "framework/CustomButton.h"
#include "framework/EconomyLimits.h"
#include "framework/LocalizeTexts.h"
#include "framework/SpinTemplate.h"
#include "framework/StringTemplate.h"
#include "framework/Tips.h"
#include "framework/UGUIAtlas.h"
#include "framework/VornUtils.h"
#include "game/AdsControl.h"
#include "game/GameManager.h"
#include "game/GamePlatform.h"
#include "game/GameRandom.h"
#include "home/SpinPop.h"

namespace
{
engine::Preferences& Prefs()
{
    return engine::Preferences::Instance();
}

std::string TwoDigits(int value)
{
    char buf[16];
    // Pads but does not cut: 7 gives "07" and 123 gives "123".
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

// The usable values of a wheel-table row: decimal integers, each once, and
// for ball skins only keys of the ball table. Anything else is logged.
std::vector<int> RowValues(int type)
{
    std::vector<int> values;
    const auto row = SpinTemplate::Tem(std::to_string(type));
    if (!row)
    {
        engine::Log::Error("DailySpin: the wheel table has no row {0}", type);
        return values;
    }
    for (const std::string& piece : row->Values())
    {
        const std::optional<int32_t> v = engine::ParseInt32(engine::Trim(piece));
        if (!v)
        {
            engine::Log::Error("DailySpin: wheel row {0} holds '{1}', not a number", type, piece);
            // A bad entry drops out alone; the rest of the row stays usable.
            continue;
        }
        if (type == 1 && !economy::IsAmount(*v))
        {
            engine::Log::Error("DailySpin: wheel row 1 holds {0} diamonds, outside 0 to {1}", *v,
                               economy::kMaxAmount);
            continue;
        }
        if (type == 2 && !BallTemplate::Tem(std::to_string(*v)))
        {
            engine::Log::Error("DailySpin: wheel row 2 names ball {0}, which the ball table lacks", *v);
            continue;
        }
        // Without duplicates, each distinct value has one place in the draw, however often the row
        // names it.
        if (std::find(values.begin(), values.end(), *v) == values.end())
            values.push_back(*v);
    }
    return values;
}
} // namespace

DailySpin* DailySpin::Create(engine::Transform* parent, const std::string& enterScene, std::function<void()> callback)
{
    // The fields are set before the panel is filled. mParent later hosts the prize popup, and
    // EnterScene is passed along with the wheel events.
    return PopupPanel::CreateOnce(sInstance, kTemplate, parent, [&](DailySpin& panel) {
        panel.onGobackCallback = std::move(callback);
        panel.mParent = parent;
        panel.EnterScene = enterScene;
        panel.UpdatePanel();
    });
}

engine::Transform* DailySpin::Wheel()
{
    // Null when the node is absent, so callers have to test the result before turning the wheel.
    engine::GameObject* circle = mNodes.Node("DailyCircle");
    return circle ? circle->GetTransform() : nullptr;
}

void DailySpin::Awake()
{
    LocalizeTexts::Localize(GetGameObject());
    if (auto* b = mNodes.Get<CustomButton>("BackBtn"))
        b->onClick += [this] { OnBackBtnClicked(); };
    if (auto* b = mNodes.Get<CustomButton>("SpinBtn"))
        b->onClick += [this] { OnSpinBtnClicked(); };
    if (auto* b = mNodes.Get<CustomButton>("CountDownBtn"))
        b->onClick += [this] { OnCountDownBtnClicked(); };
    if (engine::Transform* wheel = Wheel())
        wheel->SetLocalEulerAngles({0, 0, 0});
    RunIdleRotateAction();
}

void DailySpin::RunIdleRotateAction()
{
    engine::Transform* wheel = Wheel();
    if (!wheel)
        return;
    // One slow counter-clockwise turn every 30 s, until a spin kills it.
    engine::tweens::LocalRotate(wheel, {0, 0, 360}, 30.0f, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
}

// --- filling ---

void DailySpin::UpdatePanel()
{
    // Must come first, because the loop below creates one icon entry per prize in mSpinInfos.
    UpdateGiftInfos();

    // This method runs again after a claimed prize, so the icons of the previous pool have to go.
    SpinIcons.clear();
    engine::GameObject* circle = mNodes.Node("DailyCircle");
    for (size_t i = 1; i <= mSpinInfos.size(); ++i)
    {
        engine::GameObject* slot = VornUtils::FindGameObjectByName(circle, "Spin" + std::to_string(i));
        engine::Image* image = slot ? slot->GetComponent<engine::Image>() : nullptr;
        engine::Text* count = VornUtils::FindComponent<engine::Text>(slot, "CountText");
        const auto prize = ParsePrize(mSpinInfos[i - 1]);
        const engine::Sprite* sprite = nullptr;
        std::string countText = "1";
        if (prize && prize->first == 1)
        {
            sprite = UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::game, "Diamond_01");
            countText = std::to_string(prize->second);
        }
        else if (prize && prize->first == 2)
            sprite = UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::ballSkin, "ball_" + TwoDigits(prize->second));
        else if (prize && prize->first == 3)
            sprite = UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::home, "DailySpinBtn_02");
        // Other types keep the template's picture and count text.
        if (prize && prize->first >= 1 && prize->first <= 3)
        {
            // With no sprite found, the slot keeps its current picture while the count is still
            // updated.
            if (image && sprite)
                image->SetSprite(sprite);
            if (count)
                count->SetText(countText);
        }
        // Added even when the image is null, so that entry i - 1 keeps belonging to slot i.
        SpinIcons.emplace_back(image);
    }

    if (auto* t = mNodes.Get<engine::Text>("TitleLabel"))
        t->SetText(StringTemplate::Text("@1031"));
    if (auto* t = mNodes.Get<engine::Text>("SpinLabel"))
        t->SetText(StringTemplate::Text("@1009"));
    if (auto* t = mNodes.Get<engine::Text>("CDBtnLabel"))
        t->SetText(StringTemplate::Text("@1010"));

    const TarvikHelper::Ticks left = TarvikHelper::GetSpinTime();
    // IsCoolDown is true once the wait is over, not while it runs. It is only ever raised here;
    // OnPrizeClaimed lowers it.
    if (left.count() <= 0)
        IsCoolDown = true;
    RefreshCountDown(left);
    // With IsFreeAll set, the spin layer shows even while time is left.
    SetLayers(IsCoolDown || GameManager::getInstance().IsFreeAll);
}

void DailySpin::RefreshCountDown(TarvikHelper::Ticks t)
{
    if (auto* label = mNodes.Get<engine::Text>("CDIntroLabel"))
        label->SetText(StringTemplate::Format("@1011", getTimeStr1(t)));
}

void DailySpin::SetLayers(bool spinReady)
{
    // The two layers get opposite states, so one call switches between spinning and waiting.
    if (engine::GameObject* spin = mNodes.Node("LayerSpin"))
        spin->SetActive(spinReady);
    if (engine::GameObject* cd = mNodes.Node("LayerCountDown"))
        cd->SetActive(!spinReady);
}

void DailySpin::SetButtonEnabled(const char* name, bool enabled)
{
    if (auto* b = mNodes.Get<CustomButton>(name))
        b->setEnable(enabled);
}

std::string DailySpin::getTimeStr1(TarvikHelper::Ticks t)
{
    // Part seconds are dropped and negative spans show as zero. 3725 s becomes 1 h, 2 min and 5 s.
    const int64_t total = std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(t).count());
    // "{0}h {1}m {2}s" in English; the string table words it per language.
    return StringTemplate::Format(kTimeFormatKey, (total / 3600) % 24, (total / 60) % 60, total % 60);
}

// --- the pool ---

std::optional<std::pair<int, int>> DailySpin::ParsePrize(const std::string& spinInfo)
{
    // "1_50" becomes {1, 50}, while "1_2_3" or "1_x" gives nullopt. Neither the type nor the
    // amount is judged here, so callers check them.
    const std::vector<std::string> parts = engine::Split(spinInfo, "_");
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<int32_t> type = engine::ParseInt32(parts[0]);
    const std::optional<int32_t> value = engine::ParseInt32(parts[1]);
    if (!type || !value)
        return std::nullopt;
    return std::pair<int, int>{*type, *value};
}

std::optional<std::vector<std::string>> DailySpin::ParsePool(const std::string& stored)
{
    std::vector<std::string> pool = engine::Split(stored, ",");
    // One wrong entry rejects the whole list. Diamond amounts out of range still pass here and are
    // handled by RepairPoolAmounts.
    if (pool.size() != static_cast<size_t>(kSlotCount))
        return std::nullopt;
    for (const std::string& prize : pool)
        if (!ParsePrize(prize))
            return std::nullopt;
    return pool;
}

void DailySpin::UpdateGiftInfos()
{
    const std::string stored = Prefs().GetString(kGiftPoolKey, "");
    mSpinInfos.clear();
    if (!stored.empty())
    {
        // Reusing the stored list shows the same prizes in the same slots when the panel is
        // reopened before a spin is claimed.
        if (std::optional<std::vector<std::string>> pool = ParsePool(stored))
        {
            mSpinInfos = std::move(*pool);
            RepairPoolAmounts();
            return;
        }
        // A damaged or edited list would point the slots and the prize at
        // entries that do not exist: it counts as no list.
        engine::Log::Warning("DailySpin: the stored prize list '{0}' is not eight prizes; drawing a new one", stored);
    }
    for (int i = 0; i < kSlotCount; ++i)
        mSpinInfos.push_back(GetSpinInfo(i < 5 ? 1 : 2));
    // Mixes the slots, which until now hold all diamonds ahead of the skins. Storing comes
    // afterwards so that the saved order matches the wheel.
    RandomSpinInfos(mSpinInfos);
    StorePool();
}

void DailySpin::RepairPoolAmounts()
{
    // An edited list can hold any number as a diamond prize; each one outside
    // the prize range is drawn again from the wheel table.
    bool repaired = false;
    for (std::string& prize : mSpinInfos)
    {
        const auto parsed = ParsePrize(prize);
        // Only diamond prizes are examined; an unknown ball skin is dealt with in AddSpinGift.
        if (!parsed || parsed->first != 1 || economy::IsAmount(parsed->second))
            continue;
        engine::Log::Warning(
            "DailySpin: the stored prize '{0}' is outside 0 to {1} diamonds; drawing another", prize,
            economy::kMaxAmount);
        // Replaced in place, so the other prizes keep their slots.
        prize = GetSpinInfo(1);
        repaired = true;
    }
    if (repaired)
        StorePool();
}

void DailySpin::StorePool()
{
    std::string text;
    for (const std::string& prize : mSpinInfos)
        text = text.empty() ? prize : engine::Format("{0},{1}", text, prize);
    Prefs().SetString(kGiftPoolKey, text);
}

std::string DailySpin::GetSpinInfo(int type)
{
    // Drawn without replacement from the row's distinct values, so a short
    // row cannot stall the draw; it repeats a prize instead (logged).
    const std::vector<int> values = RowValues(type);
    std::vector<std::string> fresh, all;
    for (int v : values)
    {
        std::string prize = std::to_string(type) + "_" + std::to_string(v);
        // Prizes already in the pool are left out of the fresh list: with values 10, 20 and 30 and
        // "1_10" present, the draw is between "1_20" and "1_30".
        if (std::find(mSpinInfos.begin(), mSpinInfos.end(), prize) == mSpinInfos.end())
            fresh.push_back(prize);
        all.push_back(std::move(prize));
    }
    if (!fresh.empty())
        return fresh[static_cast<size_t>(GameRandom::Below(static_cast<int>(fresh.size())))];
    if (!all.empty())
    {
        engine::Log::Error("DailySpin: wheel row {0} has too few values for a pool of different prizes", type);
        return all[static_cast<size_t>(GameRandom::Below(static_cast<int>(all.size())))];
    }
    // Nothing to draw from: a diamond prize of 0 keeps the pool well-formed.
    engine::Log::Error("DailySpin: wheel row {0} has no usable value", type);
    // A skin row falls back to "1_0", as a skin prize would need a matching row in the ball table.
    return std::to_string(type == 2 ? 1 : type) + "_0";
}

std::vector<std::string>& DailySpin::RandomSpinInfos(std::vector<std::string>& list)
{
    const size_t n = list.size();
    // Guards the range below: with fewer than two entries, n - 2 would wrap around to a huge
    // unsigned number.
    if (n < 2)
        return list;
    // A local generator seeded with one draw from the shared engine does the mixing.
    std::mt19937 rng(static_cast<uint32_t>(GameRandom::Engine()()));
    std::uniform_int_distribution<size_t> pick(0, n - 2);
    for (size_t i = 0; i < n; ++i)
    {
        const size_t j = pick(rng);
        if (j != i)
            std::swap(list[i], list[j]);
    }
    return list;
}

// --- spinning ---

int DailySpin::GetGiftIdx(float angle)
{
    // Each slot spans 45 degrees: 0 gives slot 1, 100 gives floor(2.22) + 1 = 3, and 359 gives 8.
    const int idx = static_cast<int>(std::floor(angle / 45.0f)) + 1;
    // An angle rounded up to exactly 360 would give 9; the clamp keeps it on the last slot.
    return std::clamp(idx, 1, kSlotCount);
}

float DailySpin::GetRandomRotate(float zRotate)
{
    float r;
    // RandomAngle, when set, replaces the random draw, which makes the outcome predictable; its
    // value is limited to the same range.
    if (RandomAngle)
        r = std::clamp(RandomAngle(), -180.0f, 180.0f);
    else
        r = std::uniform_real_distribution<float>(-180.0f, std::nextafter(180.0f, 181.0f))(GameRandom::Engine());
    // The final wheel angle, reduced below to 0..360 to find the slot. With zRotate 0, r 0 and
    // RotateTimes 5, s is -2110, adding 5 * 360 gives -310, and adding 360 gives 50, which is slot
    // 2.
    const float s = r + ((zRotate - 310.0f) + RotateTimes * (-360.0f));
    float a = s + static_cast<float>(static_cast<int>(std::floor(s / -360.0f))) * 360.0f;
    if (a < 0)
        a += 360.0f;
    // Besides returning the random part, the method leaves the chosen slot in this field, and
    // DoSpin reads it straight after the call.
    SelectedGiftIndex = GetGiftIdx(a);
    engine::Log::Info("DailySpin: slot {0}", SelectedGiftIndex);
    return r;
}

void DailySpin::DoSpin()
{
    // Cleared before AddSpinGift, which sets it again if this spin lands on another free turn.
    IsSpinAgain = false;
    // Both buttons stay off during the turn and the popup, so no second spin can start from them;
    // OnPrizeClaimed turns them back on.
    SetButtonEnabled("SpinBtn", false);
    SetButtonEnabled("CountDownBtn", false);
    engine::Transform* wheel = Wheel();
    if (!wheel)
        return;
    // Stops the idle turn before the angle is read. Left running, it would fight the spin over the
    // same rotation.
    engine::TweenManager::Instance().KillTarget(wheel);
    float z = std::fmod(wheel->LocalEulerAngles().z, 360.0f);
    // fmod keeps the sign of its input, so -30 has to become 330.
    if (z < 0)
        z += 360.0f;
    const float r = GetRandomRotate(z);
    // Must stay the same formula as s in GetRandomRotate, or the wheel would stop on a slot other
    // than the one granted.
    const float target = r + ((z - 310.0f) + RotateTimes * (-360.0f));
    const std::string prize = SelectedGiftIndex >= 1 && static_cast<size_t>(SelectedGiftIndex) <= mSpinInfos.size()
                                  ? mSpinInfos[static_cast<size_t>(SelectedGiftIndex - 1)]
                                  : std::string();
    // Granted before the wheel moves: leaving during the turn loses nothing.
    // The prize, the paid mark and the next free spin are kept together.
    engine::Preferences::Transaction spin;
    // Needs SelectedGiftIndex from the call above, and may set IsSpinAgain for the popup's
    // callback.
    AddSpinGift(prize);

    engine::Sequence seq = engine::Sequence::Create();
    // A short swing 50 degrees the other way comes first. Since z - 310 equals z + 50 - 360, the
    // main turn then runs back RotateTimes + 1 full circles plus r.
    seq.Append(engine::tweens::LocalRotate(wheel, {0, 0, z + 50.0f}, 1.0f, engine::RotateMode::FastBeyond360)
                   .SetEase(engine::Ease::Linear));
    // RotateTimes serves both as a number of turns and as the duration in seconds.
    seq.Append(engine::tweens::LocalRotate(wheel, {0, 0, target}, RotateTimes, engine::RotateMode::FastBeyond360)
                   .SetEase(engine::Ease::OutQuad));
    // The prize text is captured by value, so the popup does not depend on the pool staying
    // unchanged.
    seq.AppendCallback([this, prize] { OpenPrizePopup(prize); });
    // The turn ends with the panel: no prize popup after Back.
    seq.SetTarget(wheel);
    seq.SetLink(GetWatch());

    // Still inside the transaction, which lasts until the method returns. A paid spin or an extra
    // turn restarts the wait as well.
    TarvikHelper::SetNextSpinTime();
}

void DailySpin::AddSpinGift(const std::string& spinInfo)
{
    // Read and cleared before the prize is looked at, so the mark is used up by this spin whatever
    // it wins and cannot make a later free spin count as paid.
    const int pay = Prefs().GetInt(kWatchSpinAdsSucceedStateKey, 0);
    Prefs().SetInt(kWatchSpinAdsSucceedStateKey, 0);
    const auto prize = ParsePrize(spinInfo);
    if (!prize)
        return;
    GameManager& gm = GameManager::getInstance();
    const auto [type, value] = *prize;
    if (type == 3)
    {
        // Nothing is granted for this type; the extra turn starts from OnPrizeClaimed once the
        // popup is done.
        IsSpinAgain = true;
        return;
    }
    if (type == 2)
    {
        const auto row = BallTemplate::Tem(std::to_string(value));
        if (!row)
        {
            engine::Log::Error("DailySpin: prize {0} names no ball skin; nothing granted", spinInfo);
            return;
        }
        // The saved state is numbered from 0 and the prizes from 1: ball 7 uses
        // "BallUnlockState_6".
        const std::string key = engine::Format("BallUnlockState_{0}", value - 1);
        // A ball already unlocked, by the saved state or by the table's default, is paid out as
        // its cost in diamonds instead.
        if (Prefs().GetInt(key, row->lockState) == 1)
            gm.AddDiamondCount(row->cost, "ball");
        else
            Prefs().SetInt(key, 1);
        gm.UEventWheelSurf(EnterScene, "skin", 1, pay != 0);
    }
    else if (type == 1)
    {
        // Checked once more right before the balance changes, whichever way the prize text came
        // about.
        if (!economy::IsAmount(value))
        {
            engine::Log::Error("DailySpin: prize {0} is outside 0 to {1} diamonds; nothing granted", spinInfo,
                               economy::kMaxAmount);
            return;
        }
        gm.AddDiamondCount(value, "wheel");
        gm.UEventWheelSurf(EnterScene, "jewel", value, pay != 0);
    }
}

void DailySpin::OpenPrizePopup(const std::string& spinInfo)
{
    const engine::Sprite* sprite = nullptr;
    // The popup reuses the picture shown in the winning slot. A missing icon leaves the sprite
    // null.
    if (SelectedGiftIndex >= 1 && static_cast<size_t>(SelectedGiftIndex) <= SpinIcons.size())
        if (engine::Image* icon = SpinIcons[static_cast<size_t>(SelectedGiftIndex - 1)].Get())
            sprite = icon->GetSprite();
    // The callback holds a handle instead of this, because the popup sits under the parent and the
    // panel may be gone when the prize is claimed.
    engine::Handle<DailySpin> self(this);
    SpinPop::Create(mParent.Get(), spinInfo, sprite, [self] {
        if (DailySpin* panel = self.Get())
            panel->OnPrizeClaimed();
    });
}

void DailySpin::OnPrizeClaimed()
{
    // An extra turn uses the same pool and leaves the layers as they are.
    if (IsSpinAgain)
    {
        DoSpin();
        return;
    }
    // Has to be lowered before UpdatePanel, which only raises it; DoSpin has already stored the
    // next free spin.
    IsCoolDown = false;
    SetLayers(false);
    SetButtonEnabled("SpinBtn", true);
    SetButtonEnabled("CountDownBtn", true);
    // With the stored list emptied first, UpdatePanel draws and saves a new pool instead of
    // reloading the one just played.
    Prefs().SetString(kGiftPoolKey, "");
    UpdatePanel();
}

void DailySpin::Update()
{
    mUpdateTime += engine::Time::DeltaTime();
    if (mUpdateTime < 1.0f)
        return;
    // Subtracting keeps the remainder: 1.02 s leaves 0.02 s, so the checks do not drift behind
    // real time.
    mUpdateTime -= 1.0f;
    // Once the wait is over there is nothing left to count down.
    if (IsCoolDown)
        return;
    const TarvikHelper::Ticks left = TarvikHelper::GetSpinTime();
    RefreshCountDown(left);
    if (left.count() <= 0)
    {
        // Stops the polling and brings up the spin button without the panel being reopened.
        IsCoolDown = true;
        SetLayers(true);
    }
}

// --- buttons ---

void DailySpin::OnSpinBtnClicked()
{
    GameManager::getInstance().UMEvent("UMEvent_DoSpin");
    DoSpin();
}

void DailySpin::OnCountDownBtnClicked()
{
    GameManager& gm = GameManager::getInstance();
    gm.UMEvent("UMEvent_ClickCDSpinReward");
    // An unreadable slot counts as closed.
    const std::optional<AdsControl::AdSlot> slot = AdsControl::ReadSlot(gm.GetAdsJson(), kSkipAdSlot);
    // An ad spin needs a readable slot, a state other than 0 and its own cool-down passed, which
    // is separate from the wheel's wait.
    const bool open = slot && slot->state != 0 && TarvikHelper::GetOneTime(kSpinRewardAdsCDKey);
    if (open)
        gm.UMEvent("UMEvent_AskCDSpinReward");
    GamePlatform* platform = GamePlatform::Current();
    // The slot is tested first because its id is needed for the question to the platform.
    const bool available = slot && platform && platform->IsIncentivizedAdAvailableForTag(slot->id);
    if (!(open && available))
    {
        gm.UEventAds("Wheel", 2);
        Tips::Show(StringTemplate::Text("@tips1001"), 0);
        return;
    }
    // Stored before the ad starts, so that the time spent watching can be reported when it closes.
    TarvikHelper::SetWatchAdsBeginTime();
    gm.UMEvent("UMEvent_ShowCDSpinReward");
    // The field serves the open panel; the local copy below serves the callback when the panel is
    // gone.
    RewardInterval = slot->interval;
    SetButtonEnabled("CountDownBtn", false);
    engine::Handle<DailySpin> self(this);
    const int interval = RewardInterval;
    platform->ShowIncentivizedAdForTag(slot->id, [self, interval](bool rewarded) {
        DailySpin* panel = self.Get();
        // A panel that is already hiding is treated like a closed one, since a spin started now
        // would not be seen through.
        if (panel && !panel->IsHiding())
        {
            panel->onIncentivizedAdClosed(rewarded);
            return;
        }
        // The panel closed while the ad ran: the ad is still reported and
        // its cool-down kept, but no spin follows, so no paid mark is left.
        GameManager::getInstance().UEventAds("Wheel", rewarded ? 1 : 0);
        if (rewarded)
            TarvikHelper::SetOneTime(kSpinRewardAdsCDKey, static_cast<float>(interval));
    });
}

void DailySpin::onIncentivizedAdClosed(bool isSucceed)
{
    GameManager& gm = GameManager::getInstance();
    // Needed for the unrewarded case; after a reward, DoSpin disables the button again.
    SetButtonEnabled("CountDownBtn", true);
    if (!isSucceed)
    {
        gm.UEventAds("Wheel", 0);
        return;
    }
    gm.UEventAds("Wheel", 1);
    // The cool-down and the spin it pays for are kept together.
    engine::Preferences::Transaction reward;
    // Must be set before DoSpin, where AddSpinGift reads it to report the spin as paid and clears
    // it.
    Prefs().SetInt(kWatchSpinAdsSucceedStateKey, 1);
    gm.UMEvent("UMEvent_TimeCDSpinReward", TarvikHelper::GetWatchAdsEndTime());
    TarvikHelper::SetOneTime(kSpinRewardAdsCDKey, static_cast<float>(RewardInterval));
    // Runs within the transaction opened above, so the grant is saved along with the cool-down and
    // the mark.
    DoSpin();
}

void DailySpin::OnBackBtnClicked()
{
    if (!BeginLeave())
        return;
    // Turned off first so that a further tap does nothing while the panel leaves.
    SetButtonEnabled("BackBtn", false);
    // The callback is optional and runs before the panel starts to hide.
    if (onGobackCallback)
        onGobackCallback();
    Hide();
}
