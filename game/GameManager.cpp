/*
 * Keeps the state of the running level in memory and the lasting progress in the preference store,
 * and decides from the block and ball counters when a level is won or lost. The first getInstance
 * call resets the counters, reads the stored values and loads the ad-control document, which in
 * turn sets the ball tuning and the ad cool-downs. During play the counters are raised and lowered
 * from outside, and the end check answers through GameSceneLink, which is asked for afresh at each
 * use because the level scene may already be gone. Ads go through a gate check first and are shown
 * second, with the cool-down stored at the moment the slot names. Level number, level kind and
 * counters belong together: NextLevel changes the number alone, and InitData brings the rest into
 * line.
 */
#include "game/GameManager.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/JsonUtil.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Template.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/net/WebRequests.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/Camera.h"
#include "engine/store/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenShortcuts.h"
#include "framework/SampleSound2D.h"
#include "framework/VornUtils.h"
#include "game/Counts.h"
#include "game/GamePlatform.h"
#include "game/GameRandom.h"
#include "game/ItemManager.h"
#include "game/TarvikHelper.h"

std::unique_ptr<GameManager> GameManager::sInstance;

namespace
{

engine::Preferences& Prefs()
{
    return engine::Preferences::Instance();
}

// The placements primed with an availability query when the document is
// (re)read, in this order; interstitial when true.
const std::pair<const char*, bool> kPrimedSlots[] = {
    {"Full_ClaimSpin", true},        {"Reward_CoolDownSpin", false}, {"Reward_Sticker", false},
    {"Reward_Skin", false},          {"Full_BeginGame", true},       {"Full_NextLevel", true},
    {"Reward_Reborn", false},        {"Full_Restart", true},         {"Reward_SkipLevel", false},
    {"Reward_DoubleDiamond", false}, {"Reward_Cannon", false},       {"Reward_SkinGift", false},
};

} // namespace

// --- creation and scenes ---

GameManager& GameManager::getInstance()
{
    // The pointer is set before the two loading steps, so a nested getInstance call during them
    // gets this same object instead of building a second one.
    if (!sInstance)
    {
        sInstance.reset(new GameManager());
        sInstance->InitData();
        sInstance->RefreshAdsJson();
    }
    return *sInstance;
}

// References handed out by getInstance dangle after this call; the next getInstance builds a new
// object from the stored values.
void GameManager::Clear()
{
    sInstance.reset();
    // No document is held: no ad cool-down is known.
    TarvikHelper::SetLongestAdCoolDown(0);
}

// Starts a level: per-level counters go to zero and stored values are read again. It must run
// before blocks are counted with AddBlock and before BallCount is set, as it wipes both. The
// ad-control document, the tuning taken from it and the scene registrations stay as they are.
void GameManager::InitData()
{
    // Haptics are on when nothing is stored; a stored value other than 1 means off.
    IsShake = Prefs().GetInt(kShakeStateKey, 1) == 1;
    IsEndGame = false;
    IsEndLayerPoped = false;
    IsReborned = false;
    BlockCount = 0;
    TotalBlockCount = 0;
    OnDeskBallCount = 0;
    OnDeskBlockCount = 0;
    UseBallCount = 0;
    CurrentLevel = GetLevelIndex();
    CurrentScore = GetCurrentScore();
    MaxScore = GetMaxScore();
    // Both kinds derive from the CurrentLevel read just above: level 9 gives 9 % 5 == 4, a boss
    // level, and level 10 gives 0, a gift level. They are not recomputed by NextLevel, so they
    // describe the finished level until InitData runs again.
    IsBossLevel = IsBossLevelNumber(CurrentLevel);
    IsGiftLevel = IsGiftLevelNumber(CurrentLevel);
    IsCrazy = false;
    IsReadyCrazy = false;
    CrazyTime = kCrazyTime;
    CrazyEnergy = GetCrazyEnergy();
    ShakePoolBlockCount = 0;
    IsOpenShakePool = false;
    BallCount = 0;
}

// The watch guards both pointers. They are not cleared when the scene dies, so they may be read
// only through GetGameScene and LiveLink, which test the watch first.
void GameManager::SetGameScene(GameScene* gs, GameSceneLink* link, engine::Watch alive)
{
    mGameScene = gs;
    mGameSceneLink = link;
    mGameSceneAlive = std::move(alive);
}

GameScene* GameManager::GetGameScene() const
{
    return mGameSceneAlive.Alive() ? mGameScene : nullptr;
}

void GameManager::SetHomeScene(HomeScene* hs, engine::Watch alive)
{
    mHomeScene = hs;
    // Must be read before the watch is moved away below. A registration whose watch is not alive
    // at this moment counts as unwatched, and GetHomeScene then returns its pointer without a
    // lifetime test.
    mHomeSceneWatched = alive.Alive();
    mHomeSceneAlive = std::move(alive);
}

HomeScene* GameManager::GetHomeScene() const
{
    if (mHomeSceneWatched && !mHomeSceneAlive.Alive())
        return nullptr;
    return mHomeScene;
}

// --- progress and score ---

// Stored values are brought into their ranges as they are read: an edited or
// damaged store must not send play to level 0 or the wallet below zero.

int GameManager::GetLevelIndex() const
{
    return Prefs().GetIntInRange(kLevelIndexKey, 1, 1, Counts::kMaxCount);
}

int GameManager::GetCurrentScore() const
{
    return Prefs().GetIntInRange(kCurrentScoreKey, 0, 0, Counts::kMaxCount);
}

int GameManager::GetMaxScore() const
{
    return Prefs().GetIntInRange(kMaxScoreKey, 0, 0, Counts::kMaxCount);
}

int GameManager::GetCrazyEnergy() const
{
    // With nothing stored the energy starts full, at 100, unlike the other counts, which start at
    // 0.
    return Prefs().GetIntInRange(kCrazyEnergyKey, kMaxCrazyEnergy, 0, kMaxCrazyEnergy);
}

// The new level is stored at once, so it survives leaving the game before the next level starts.
// Everything that uses CurrentLevel (score gains, ad gates, analytics) sees the new number from
// here on.
void GameManager::NextLevel()
{
    CurrentLevel = Counts::Add(CurrentLevel, 1, 1);
    Prefs().SetInt(kLevelIndexKey, CurrentLevel);
}

int GameManager::GetLevelLoop() const
{
    const int count = ItemManager::Instance().LevelCount;
    // An empty catalogue would otherwise divide by zero below.
    if (count < 1)
        return 0;
    // Widened to 64 bits because CurrentLevel may sit at the largest count, where adding 1 would
    // overflow an int. With 100 levels, level 98 gives 99 / 100 = 0 and level 99 gives 100 / 100 =
    // 1.
    return static_cast<int>((static_cast<int64_t>(CurrentLevel) + 1) / count);
}

// A gain is worth more on later levels: ratio 2 on level 7 adds 14. The new total is kept in
// memory and not stored here; the return value is the gain alone, ready for a score label.
int GameManager::AddCurrentScore(int ratio)
{
    const int gained = Counts::Multiply(ratio, CurrentLevel);
    CurrentScore = Counts::Add(CurrentScore, gained);
    if (GameSceneLink* link = LiveLink())
        link->RefreshScore(CurrentScore);
    return gained;
}

// Takes the current score without comparing, so the caller checks IsCurrentScoreBigger first. The
// copy must come before SaveCurrentScore, which sets the score to 0: with 120 points the best
// becomes 120 and the running score 0.
void GameManager::SetMaxScore()
{
    MaxScore = CurrentScore;
    Prefs().SetInt(kMaxScoreKey, MaxScore);
    SaveCurrentScore();
}

// Ends the running score: both the field and the stored value become 0.
void GameManager::SaveCurrentScore()
{
    CurrentScore = 0;
    Prefs().SetInt(kCurrentScoreKey, 0);
}

// --- wallet ---

int GameManager::GetDiamondCount() const
{
    return Prefs().GetIntInRange(kDiamondCountKey, 0, 0, Counts::kMaxCount);
}

void GameManager::SetDiamondCount(int diamond)
{
    Prefs().SetInt(kDiamondCountKey, Counts::Clamp(diamond));
}

// The wallet has no field of its own; each change reads the store and writes it back. The sign
// picks the event and the amount is sent positive: -50 reports UEvent_JewelUse with num 50. The
// amount reported is the one asked for, even where the wallet stopped at a limit.
void GameManager::AddDiamondCount(int addtion, const std::string& source)
{
    SetDiamondCount(Counts::Add(GetDiamondCount(), addtion));
    if (addtion == 0)
        return;
    Json dic;
    dic["source"] = source;
    // Taken in 64 bits: the most negative amount has no 32-bit opposite.
    dic["num"] = addtion > 0 ? static_cast<int64_t>(addtion) : -static_cast<int64_t>(addtion);
    UEvent(addtion > 0 ? "UEvent_JewelGet" : "UEvent_JewelUse", dic);
}

int GameManager::GetHeartCount() const
{
    return Prefs().GetIntInRange(kHeartCountKey, 0, 0, Counts::kMaxCount);
}

void GameManager::SetHeartCount(int heart)
{
    Prefs().SetInt(kHeartCountKey, Counts::Clamp(heart));
}

void GameManager::AddHeartCount(int addtion)
{
    SetHeartCount(Counts::Add(GetHeartCount(), addtion));
}

// --- cannon energy and time ---

void GameManager::SetCrazyEnergy(int ce)
{
    // While everything is free the energy is neither changed nor stored by this method.
    if (IsFreeAll)
        return;
    CrazyEnergy = Counts::Clamp(ce, 0, kMaxCrazyEnergy);
    Prefs().SetInt(kCrazyEnergyKey, CrazyEnergy);
}

void GameManager::AddCrazyEnergy()
{
    // Four gains fill an empty cannon, and a gain at 90 stops at 100.
    CrazyEnergy = Counts::Add(CrazyEnergy, 25, 0, kMaxCrazyEnergy);
    SetCrazyEnergy(CrazyEnergy);
}

// Takes one shot's worth of time and returns true once the time is used up. With the starting
// values, 5.0 seconds at 0.1 a shot, that is about 50 calls; a larger rate gives fewer.
// ReinitCrazyTime or InitData refills it.
bool GameManager::SubCrazyTime()
{
    CrazyTime -= CrazyShootRate;
    return CrazyTime <= 0;
}

// --- level counters and end check ---

void GameManager::AddDynamicBlock(engine::GameObject* block)
{
    // Counted before the block is looked at, so a null or destroyed block counts too. Each call
    // needs a matching SubOnDeskBlock, or the end check waits forever.
    ++OnDeskBlockCount;
    SampleSound2D::PlayEffect(GameRandom::Below(2) == 0 ? "2031" : "2032");
    if (block && !block->IsDestroyed())
    {
        const int layer = engine::LayerMask::NameToLayer("IgnoreBall");
        // A negative layer means the name is not known; the block then keeps its layer.
        if (layer >= 0)
            block->SetLayer(layer);
    }
}

void GameManager::SubOnDeskBlock()
{
    // A block destroyed twice must not drive the count below zero and hold
    // the end check off for good.
    if (OnDeskBlockCount > 0)
        --OnDeskBlockCount;
    // The last loose block to go may be what decides the level, so the check runs after the count
    // is lowered.
    CheckDeskBallAndBlockCount();
}

void GameManager::AddFallBlock()
{
    ++BlockCount;
    if (LiveLink())
        RefreshLevelBlockProgress(std::min(GetBlockRatio(), 1.0f));
}

float GameManager::GetBlockRatio() const
{
    // The casts keep the fraction, so 45 of 60 is 0.75 where an integer division would give 0.
    return static_cast<float>(BlockCount) / static_cast<float>(TotalBlockCount);
}

void GameManager::SubBall()
{
    // Gift levels are played without using up balls, so neither the remaining nor the used count
    // moves.
    if (IsGiftLevel || NotSubBall)
        return;
    // Counts the balls spent, which GetFinishRank and the level-over event use; it rises even when
    // BallCount already stands at 0.
    ++UseBallCount;
    BallCount = std::max(BallCount - 1, 0);
    RefreshLevelBallCount();
}

// Decides the level once nothing is moving any more. The win is tested before the loss, so a last
// ball that clears the level wins it although no balls remain.
void GameManager::CheckDeskBallAndBlockCount()
{
    // A ball or block still on the desk can change the outcome. Gift levels and a readied cannon
    // are also kept out of this check.
    if (OnDeskBallCount > 0 || OnDeskBlockCount > 0 || IsGiftLevel || IsReadyCrazy)
        return;
    // A level without normal blocks gives NaN here and is never won.
    if (GetBlockRatio() >= 1.0f && !IsEndLayerPoped)
    {
        // Set before the flow starts, so a further check, even one made from inside that flow,
        // cannot open a second end popup.
        IsEndLayerPoped = true;
        PopGameFinish(false);
    }
    else if (BallCount <= 0 && !IsEndLayerPoped)
    {
        GameSceneLink* link = LiveLink();
        if (!link)
            return; // no live level scene to run the loss flow: leave it undecided
        IsEndLayerPoped = true;
        link->PopDieLayer();
    }
}

void GameManager::PopGameFinish(bool isRewardLevel)
{
    if (GameSceneLink* link = LiveLink())
        link->PopGameFinish(isRewardLevel);
}

void GameManager::RefreshLevelBlockProgress(float ratio)
{
    if (GameSceneLink* link = LiveLink())
        link->RefreshLevelBlockProgress(ratio);
}

void GameManager::RefreshLevelBallCount()
{
    if (GameSceneLink* link = LiveLink())
        link->RefreshLevelBallCount(BallCount);
}

// Ranks by balls used against balls left, 1 for the fewest used. With 9 left, q is 8 / 4 = 2: up
// to 3 used gives 1, 4 used gives 2, and more gives 0. With none left, -1 / 4 truncates to 0, so 1
// used still gives 1 and 2 used gives 2.
int GameManager::GetFinishRank() const
{
    const int q = (BallCount - 1) / 4;
    if (UseBallCount <= q + 1)
        return 1;
    if (UseBallCount <= q + 2)
        return 2;
    return 0;
}

void GameManager::PushBlockToShakePool()
{
    IsOpenShakePool = true;
    ++ShakePoolBlockCount;
}

// --- floating score labels and positions ---

namespace
{

// A score label from its template under parent at pos, scaled to 0; null
// (logged) when the template is missing.
engine::GameObject* MakeScoreLabel(engine::Transform* parent, engine::Vec2 pos, int score,
                                   const engine::Color& color)
{
    engine::GameObject* label = nullptr;
    // A missing template costs only the label; the exception must not reach the scoring code.
    try
    {
        label = VornUtils::Instantiate(GameManager::kScoreLabelTemplate, parent);
    }
    catch (const engine::TemplateError& e)
    {
        engine::Log::Error("score label: {0}", e.what());
    }
    engine::RectTransform* rt = label ? label->GetRectTransform() : nullptr;
    if (!rt)
    {
        // A label without a RectTransform cannot be placed, so it is removed instead of being left
        // in the scene.
        if (label)
            engine::Destroy(label);
        return nullptr;
    }
    rt->SetAnchoredPosition(pos);
    if (engine::Text* text = VornUtils::FindComponent<engine::Text>(label, "Text"))
    {
        text->SetText("+" + engine::FormatInt(score));
        text->SetColor(color);
    }
    // Starts invisible, because a delayed label already exists while it waits; the caller's scale
    // tween reveals it.
    rt->SetLocalScale(engine::Vec3(0, 0, 0));
    return label;
}

// Rises by rise over duration after delay, then destroys the label.
void RiseAndDestroy(engine::GameObject* label, float rise, float duration, float delay)
{
    engine::RectTransform* rt = label->GetRectTransform();
    // The target is measured from the current position, so the label must be placed before this is
    // called.
    const engine::Vec2 to(rt->AnchoredPosition().x, rt->AnchoredPosition().y + rise);
    // The label may be destroyed with its scene while the tween runs, so the raw pointer is used
    // only after the watch confirms it.
    engine::Watch alive = label->GetWatch();
    engine::tweens::AnchorPos(rt, to, duration)
        .SetDelay(delay)
        .OnComplete(
            [label, alive]
            {
                if (alive.Alive())
                    engine::Destroy(label);
            });
}

} // namespace

// After delayTime the label grows, holds and shrinks for 0.2 seconds each. These 0.6 seconds match
// the duration of the rise, which has the same delay, so the label is back at scale 0 when it is
// destroyed. Change both together.
void GameManager::ShowBallAddScore(engine::RectTransform* posRT, int score, float delayTime,
                                   int showBallCount)
{
    if (!posRT || !posRT->GetGameObject() || posRT->GetGameObject()->IsDestroyed() || !LiveLink())
        return;
    // Shares the parent of posRT, which lets its anchored position be reused without conversion.
    engine::GameObject* label =
        MakeScoreLabel(posRT->Parent(), posRT->AnchoredPosition(), score, engine::Color::White());
    if (!label)
        return;
    RiseAndDestroy(label, 300.0f, 0.6f, delayTime);
    engine::Transform* t = label->GetTransform();
    engine::Sequence seq = engine::Sequence::Create();
    seq.SetTarget(label);
    seq.AppendInterval(delayTime);
    // The link is asked for again here because the scene may have gone during the delay. The ball
    // count shown is the one passed in, not BallCount at that later moment.
    seq.AppendCallback(
        [this, showBallCount]
        {
            SampleSound2D::PlayEffect("2023");
            if (GameSceneLink* link = LiveLink())
                link->RefreshLevelBallCount(showBallCount);
        });
    seq.Append(engine::tweens::Scale(t, 1.0f, 0.2f));
    seq.AppendInterval(0.2f);
    seq.Append(engine::tweens::Scale(t, 0.0f, 0.2f));
}

// Grows for 0.1 seconds, holds for 0.2 and shrinks for 0.1, which adds up to the 0.4 seconds of
// the rise that ends in the label's destruction.
void GameManager::ShowBlockAddScore(const engine::Vec3& pos, const engine::Color& color, int score)
{
    if (!LiveLink())
        return;
    engine::Canvas* canvas = VornUtils::RootCanvas();
    engine::GameObject* layer =
        canvas ? VornUtils::FindGameObjectByNameInAllChildren(canvas->GetGameObject(), "UGUILayer") : nullptr;
    if (!layer)
        return;
    // The position is worked out in the root canvas but applied under "UGUILayer", so the label
    // meets the block only while the two rectangles line up.
    engine::GameObject* label = MakeScoreLabel(layer->GetTransform(), GetUGUIPos(pos), score, color);
    if (!label)
        return;
    // A different height for each label spreads apart those that appear together.
    std::uniform_real_distribution<float> rise(35.0f, 90.0f);
    RiseAndDestroy(label, rise(GameRandom::Engine()), 0.4f, 0.0f);
    engine::Transform* t = label->GetTransform();
    engine::Sequence seq = engine::Sequence::Create();
    seq.SetTarget(label);
    seq.Append(engine::tweens::Scale(t, 1.0f, 0.1f));
    seq.AppendInterval(0.2f);
    seq.Append(engine::tweens::Scale(t, 0.0f, 0.1f));
}

engine::Vec2 GameManager::GetUGUIPos(const engine::Vec3& p3) const
{
    engine::Canvas* canvas = VornUtils::RootCanvas();
    return canvas ? GetUGUIPos(canvas->GetRectTransform(), p3) : engine::Vec2();
}

// Goes from world to screen with the main camera, then from screen to parent with the canvas.
// Without a parent, camera or canvas it returns (0, 0), which a caller cannot tell from a real
// point at the origin.
engine::Vec2 GameManager::GetUGUIPos(engine::RectTransform* parent, const engine::Vec3& p3) const
{
    engine::Camera* main = engine::Camera::Main();
    engine::Canvas* canvas = VornUtils::RootCanvas();
    if (!parent || !main || !canvas)
        return engine::Vec2();
    const engine::Vec3 screen = main->WorldToScreenPoint(p3);
    engine::Vec2 local;
    canvas->ScreenToLocalPoint(*parent, engine::Vec2(screen.x, screen.y), local);
    return local;
}

engine::Vec3 GameManager::Get3DPos(engine::GameObject* obj) const
{
    engine::Camera* main = engine::Camera::Main();
    engine::Canvas* canvas = VornUtils::RootCanvas();
    if (!obj || obj->IsDestroyed() || !main || !canvas)
        return engine::Vec3();
    const engine::Vec3 world = obj->GetTransform()->Position();
    const engine::Vec3 screen = canvas->WorldToScreen(world);
    // Depth is measured along z alone, which fits a camera looking along that axis: a camera at z
    // -10 and an object at z 5 give 15.
    const float depth = std::fabs(main->GetTransform()->Position().z - world.z);
    return main->ScreenToWorldPoint(engine::Vec3(screen.x, screen.y, depth));
}

// --- haptics ---

void GameManager::TapticImpact()
{
    if (!IsShake)
        return;
    TapticImpactOnAndroid();
}

void GameManager::TapticImpactOnAndroid()
{
    if (IsShakeOnAndroid)
        return;
    // Set even when no platform is present, and not cleared here: further impacts are ignored
    // until the public flag is put back to false.
    IsShakeOnAndroid = true;
    if (GamePlatform* platform = GamePlatform::Current())
        platform->TapticImpactLight();
}

void GameManager::SetShake(bool on)
{
    IsShake = on;
    Prefs().SetInt(kShakeStateKey, on ? 1 : 0);
}

// --- ad-control document ---

const GameManager::Json& GameManager::GetAdsInfo(const std::string& name) const
{
    // Static, so that the reference returned for an absent member stays valid. A reference to a
    // found member points into the held document and is lost when AdoptAdsJson replaces it.
    static const Json kNull;
    if (!mAdsJson.is_object())
        return kNull;
    auto it = mAdsJson.find(name);
    return it == mAdsJson.end() ? kNull : *it;
}

// Does nothing once a document is held, so an adopted remote one is not overwritten by the
// packaged one. If the packaged one cannot be loaded, the built-in values stay and a later call
// tries again.
void GameManager::RefreshAdsJson()
{
    if (!mAdsJson.is_null())
        return;
    if (std::optional<Json> packaged = AdsControl::LoadPackaged())
        mAdsJson = std::move(*packaged);
    RefreshCloudParams();
}

// Applies the held document to the running game and must follow each change of it. Each unreadable
// value is handled alone: it keeps its current setting and does not stop the rest.
void GameManager::RefreshCloudParams()
{
    if (GamePlatform* platform = GamePlatform::Current())
        for (const auto& [name, interstitial] : kPrimedSlots)
        {
            const std::optional<std::string> id = AdsControl::ReadText(GetAdsInfo(name), "ID");
            if (!id)
                continue;
            // The answer is dropped on purpose; the query itself is what is wanted here.
            if (interstitial)
                (void)platform->IsInterstitialAdAvailableForTag(*id);
            else
                (void)platform->IsIncentivizedAdAvailableForTag(*id);
        }

    CurGameCountForSkinGift = 0;
    if (const std::optional<int> count = AdsControl::ReadInt(GetAdsInfo("Reward_SkinGift"), "gameCount"))
        PopSkinGiftGameCount = *count;
    else
        engine::Log::Error("ad-control document: \"Reward_SkinGift\".\"gameCount\" unreadable; keeping {0}",
                           PopSkinGiftGameCount);
    TarvikHelper::SetLongestAdCoolDown(AdsControl::LongestInterval(mAdsJson));

    // Tuning is taken only within the ranges the physics and the cannon stand
    // (a huge radius trips Box2D, a tiny cannon rate floods the board);
    // otherwise the current value stays.
    const Json& config = GetAdsInfo(AdsControl::kBallConfig);
    auto tune = [&](const AdsControl::TuningRange& range, float& target)
    {
        const std::optional<float> v = AdsControl::ReadDecimal(config, range.member);
        // Both limits are allowed. NaN fails both comparisons and is refused like a value out of
        // range.
        if (v && *v >= range.min && *v <= range.max)
            target = *v;
        else
            engine::Log::Error(
                "ad-control document: \"Ball_Config\".\"{0}\" is not a number from {1} to {2}; "
                "keeping {3}",
                range.member, range.min, range.max, target);
    };
    tune(AdsControl::kRadiusRange, BallRadiusRatio);
    tune(AdsControl::kDragRange, BallDragRatio);
    tune(AdsControl::kCannonRateRange, CrazyShootRate);
    const std::optional<int> playType = AdsControl::ReadInt(config, "PlayType");
    if (playType && (*playType == 1 || *playType == 2))
        PlayType = *playType;
    else
        engine::Log::Error("ad-control document: \"Ball_Config\".\"PlayType\" is not 1 or 2; keeping {0}",
                           PlayType);
}

void GameManager::RefreshGameControlJsonData()
{
    GamePlatform* platform = GamePlatform::Current();
    const Json* remote = platform ? platform->GetRemoteOriginalJsonData() : nullptr;
    if (!remote)
        return;
    // The flag rises only after a successful adoption, so a refused document leaves it unchanged.
    if (AdoptAdsJson(*remote))
        IsGetWWWAdsInfo = true;
}

void GameManager::SendAdsInfoGet(const std::string& _url, std::function<void()> endCallback)
{
    engine::WebRequestOptions options;
    options.url = _url;
    options.maxBodyBytes = engine::kJsonReplyLimits.maxBytes;
    // One download at a time: the earlier request is aborted before its handle is replaced.
    if (mAdsInfoRequest)
        mAdsInfoRequest->Abort();
    mAdsInfoRequest = engine::WebRequests::Instance().Send(std::move(options));
    mAdsInfoRequest->OnCompleted(
        [this, endCallback = std::move(endCallback)](engine::WebRequest& done)
        {
            // Nothing is adopted from this download, so IsGetWWWAdsInfo (which
            // stops the polling for the remote document) is left as it is.
            if (done.Succeeded())
                RefreshAdsJson(done.Text());
            else
                engine::Log::Warning("ad-control download from {0} failed: {1}", done.Url(), done.Error());
            // Runs after success and failure alike, so the caller can go on either way.
            if (endCallback)
                endCallback();
        });
}

bool GameManager::AdoptAdsJson(const Json& document)
{
    std::string reason;
    // Checked before anything is assigned, so a refused document leaves the held one and its
    // tuning untouched.
    if (!AdsControl::IsComplete(document, reason))
    {
        engine::Log::Error("ad-control document refused ({0}); the current one stays", reason);
        return false;
    }
    mAdsJson = document;
    RefreshCloudParams();
    return true;
}

// Judged at CurrentLevel as it stands, so a check made after NextLevel applies to the coming
// level.
AdsControl::Gate GameManager::CheckAdGate(const std::string& slotName)
{
    return AdsControl::CheckGate(mAdsJson, slotName, CurrentLevel, GamePlatform::Current());
}

bool GameManager::CanShowBanner()
{
    return AdsControl::CanShowBanner(mAdsJson, CurrentLevel, GamePlatform::Current());
}

bool GameManager::ShowBanner()
{
    GamePlatform* platform = GamePlatform::Current();
    if (!platform || !CanShowBanner())
        return false;
    // The slot is used below without a test, which relies on CanShowBanner having just passed on
    // the same document.
    const std::optional<AdsControl::AdSlot> slot = AdsControl::ReadSlot(mAdsJson, "Banner");
    platform->ShowBanner(false, slot->id);
    return true;
}

// When the gate is closed nothing is shown and done never runs; the caller must go on from the
// returned gate.
AdsControl::Gate GameManager::OfferAd(const std::string& slotName, std::function<void(bool rewarded)> done)
{
    AdsControl::Gate gate = CheckAdGate(slotName);
    ShowGatedAd(gate, std::move(done));
    return gate;
}

void GameManager::ShowGatedAd(const AdsControl::Gate& gate, std::function<void(bool rewarded)> done)
{
    GamePlatform* platform = GamePlatform::Current();
    if (!gate.IsOpen() || !platform)
        return;
    // Key and interval are copied because the callbacks run after this call has returned, when the
    // caller's gate may no longer exist.
    const std::string coolDownKey(gate.info->coolDownKey);
    const float interval = static_cast<float>(gate.slot.interval);
    TarvikHelper::SetWatchAdsBeginTime();
    if (gate.info->kind == AdSlotKind::Interstitial)
    {
        // Such a slot starts cooling down before the ad opens, whether or not the closing callback
        // ever comes.
        if (gate.info->coolDownMoment == AdCoolDownMoment::WhenShown)
            TarvikHelper::SetOneTime(coolDownKey, interval);
        // Cleared so that a skip left from an earlier ad is not taken for this one. The
        // application's skip callback sets it, and closing clears it again before done runs.
        FullscreenVideoAdDidClickSkip = false;
        const bool whenClosed = gate.info->coolDownMoment == AdCoolDownMoment::WhenClosed;
        platform->ShowInterstitialAdForTag(gate.slot.id,
                                           [this, coolDownKey, interval, whenClosed, done]()
                                           {
                                               // The cool-down and what the caller
                                               // stores for the ad are kept together.
                                               engine::Preferences::Transaction closed;
                                               if (whenClosed)
                                                   TarvikHelper::SetOneTime(coolDownKey, interval);
                                               FullscreenVideoAdDidClickSkip = false;
                                               if (done)
                                                   done(true);
                                           });
    }
    else
    {
        platform->ShowIncentivizedAdForTag(gate.slot.id,
                                           [coolDownKey, interval, done](bool rewarded)
                                           {
                                               engine::Preferences::Transaction reward;
                                               // An ad left without its reward starts no cool-down,
                                               // so it can be offered again at once; done is told
                                               // either way.
                                               if (rewarded)
                                                   TarvikHelper::SetOneTime(coolDownKey, interval);
                                               if (done)
                                                   done(rewarded);
                                           });
    }
}

// --- analytics ---

void GameManager::UEvent(const std::string& eventName, const Json& dic)
{
    // Without a platform the event is dropped silently. Otherwise it goes to both analytics
    // channels with the same content.
    GamePlatform* platform = GamePlatform::Current();
    if (!platform)
        return;
    platform->EngineAnalyticsCustom(eventName, dic);
    platform->AnalyticsCustom(eventName, &dic);
}

void GameManager::UEventAds(const std::string& type, int state)
{
    Json dic;
    dic["type"] = type;
    dic["result"] = state;
    UEvent("UEvent_ad", dic);
}

void GameManager::UEventShopBuy(const std::string& type, const std::string& pay, int idx, bool isSucceed)
{
    Json dic;
    dic["type"] = type;
    dic["pay"] = pay;
    dic["id"] = idx;
    dic["result"] = isSucceed ? 1 : 0;
    // The wallet at the moment of the call, so it includes the price only if that was taken
    // beforehand.
    dic["jewel"] = GetDiamondCount();
    UEvent("UEvent_ShopBuy", dic);
}

void GameManager::UEventLogin()
{
    Json dic;
    dic["levelid"] = CurrentLevel;
    dic["jewel"] = GetDiamondCount();
    UEvent("UEvent_Login", dic);
}

// Call it before NextLevel and InitData: the first changes the level reported, and the second
// clears the revival flag and the used balls.
void GameManager::UEventLevelOver(bool won, bool usedCannon)
{
    Json dic;
    dic["levelid"] = CurrentLevel;
    dic["timeLength"] = TarvikHelper::GetOneTimeInt(kBeginGameTimeKey);
    dic["continue"] = IsReborned ? 1 : 0;
    dic["skill"] = usedCannon ? 1 : 0;
    dic["result"] = won ? 1 : 0;
    dic["loop"] = GetLevelLoop();
    dic["balls"] = UseBallCount;
    dic["RefreshTimes"] = Prefs().GetIntInRange(kOneLevelPlayTimesKey, 0, 0, Counts::kMaxCount);
    UEvent("UEvent_LevelOver", dic);
}

void GameManager::UEventSkill(int pay)
{
    Json dic;
    dic["levelid"] = CurrentLevel;
    dic["loop"] = GetLevelLoop();
    dic["pay"] = pay;
    dic["result"] = 1;
    UEvent("UEvent_Skill", dic);
}

void GameManager::UEventSkip(bool rewarded)
{
    Json dic;
    dic["levelid"] = CurrentLevel;
    dic["loop"] = GetLevelLoop();
    dic["result"] = rewarded ? 1 : 0;
    UEvent("UEvent_Skip", dic);
}

void GameManager::UEventWheelSurf(const std::string& address, const std::string& result, int num, bool pay)
{
    Json dic;
    dic["address"] = address;
    dic["result"] = result;
    dic["num"] = num;
    dic["pay"] = pay ? 1 : 0;
    UEvent("UEvent_wheelSurf", dic);
}
