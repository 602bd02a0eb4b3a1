/*
 * Runs what follows a won or lost level, as a chain of stages. A win goes from WinTip through
 * WinBonus, WinPopup, NextTaken and Leaving to Done; a loss goes from LossOffer, by way of
 * LossPopup unless the player is revived, to Done. Steps check the stage they expect and move it
 * on before acting, so a repeated or late callback finds the wrong stage and does nothing. Popups,
 * ads and timers come back through callbacks that also check that the scene is alive and that the
 * same end is still current.
 */
#include "game/LevelEnd.h"

#include <algorithm>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Tween.h"
#include "engine/store/Preferences.h"
#include "framework/SampleSound2D.h"
#include "game/BallHelper.h"
#include "game/BallSkin.h"
#include "game/CannonSkill.h"
#include "game/Counts.h"
#include "game/Desk.h"
#include "game/DeskHelper.h"
#include "game/DieReborn.h"
#include "game/DieSkip.h"
#include "game/FinishDiamond.h"
#include "game/FinishNormal.h"
#include "game/GameManager.h"
#include "game/GameRandom.h"
#include "game/GameScene.h"
#include "game/PlayFeedback.h"
#include "game/SkinGift.h"

namespace
{

engine::Transform* PopupParent(GameScene& scene)
{
    engine::GameObject* canvas = scene.Node("Canvas");
    if (!canvas)
        engine::Log::Error("LevelEnd: the level screen has no \"Canvas\"; the popup cannot open");
    return canvas ? canvas->GetTransform() : nullptr;
}

} // namespace

GameScene& LevelEnd::Scene()
{
    if (!mScene)
        mScene = GetComponent<GameScene>();
    return *mScene;
}

// A new serial retires the callbacks of earlier ends: one bound under serial 3 does nothing once
// serial 4 begins. Callbacks for an end must therefore be bound after this call.
void LevelEnd::BeginEnd(Stage stage)
{
    ++mSerial;
    mStage = stage;
}

bool LevelEnd::IsCurrent(uint64_t serial) const
{
    return mSerial == serial && GameManager::getInstance().IsEndLayerPoped;
}

bool LevelEnd::At(Stage stage) const
{
    return mStage == stage && GameManager::getInstance().IsEndLayerPoped;
}

// Wraps a step for a popup or ad that may outlive the scene. The watch is tested before self is
// touched, because this part goes with the scene's root. The stage is not tested here; the step
// does that itself.
std::function<void()> LevelEnd::Bind(void (LevelEnd::*step)())
{
    engine::Watch alive = Scene().AliveWatch();
    LevelEnd* self = this;
    const uint64_t serial = mSerial;
    return [alive, self, serial, step]
    {
        if (alive.Alive() && self->IsCurrent(serial))
            (self->*step)();
    };
}

void LevelEnd::OpenWinPopup(bool isRewardLevel)
{
    if (!At(Stage::WinBonus))
        return;
    // Moved on before the popup exists, because its buttons lead to ClickFinishNextBtn, which
    // accepts only this stage.
    mStage = Stage::WinPopup;
    SampleSound2D::PlayEffect("2041");
    GameScene& scene = Scene();
    engine::Transform* parent = PopupParent(scene);
    if (!parent)
        return;
    auto next = Bind(&LevelEnd::ClickFinishNextBtn);
    auto home = Bind(&LevelEnd::GoHome);
    if (isRewardLevel)
    {
        if (FinishDiamond* p = FinishDiamond::Create(parent, next, home))
            p->doPanelClickedAction(true);
        return;
    }
    // The wheel may add diamonds; its close shows them on this screen while it lives.
    engine::Watch alive = scene.AliveWatch();
    GameScene* s = &scene;
    // Unlike Bind, this checks only that the scene is alive and not the serial, so the diamonds
    // are refreshed even if another level has been loaded meanwhile.
    auto wheelClosed = [alive, s]
    {
        if (alive.Alive())
            s->RefreshDiamond();
    };
    if (FinishNormal* p = FinishNormal::Create(parent, next, home, openDailyWheel, wheelClosed))
        p->doPanelClickedAction(true);
}

uint64_t LevelEnd::CurrentEnd() const
{
    return mSerial;
}

// --- win ---

void LevelEnd::PopFinishLayer(bool isRewardLevel)
{
    GameScene& scene = Scene();
    GameManager& gm = GameManager::getInstance();
    if (gm.IsEndGame)
        return; // a level is won once
    gm.IsEndGame = true;
    // IsCurrent and At both require this flag, so it must be set before any step of the chain
    // runs.
    gm.IsEndLayerPoped = true;
    BeginEnd(Stage::WinTip);

    // Cannon mode ends with the level; on a screen without the cannon part, its two flags are
    // cleared directly.
    if (CannonSkill* cannon = scene.Cannon())
        cannon->CloseCrazy();
    else
    {
        gm.IsCrazy = false;
        gm.IsReadyCrazy = false;
    }
    // The win's stored changes (energy, the plays count) are kept together.
    engine::Preferences::Transaction win;
    // A level in which UseCrazy was set earns no energy.
    if (!scene.UseCrazy)
        gm.SetCrazyEnergy(Counts::Add(gm.CrazyEnergy, kWinEnergy, 0, GameManager::kMaxCrazyEnergy));

    // Rank 0 skips the tip and goes straight to the bonus. Any other rank shows a tip first, with
    // rank 1 passed on as a flag of its own.
    const int rank = isRewardLevel ? 0 : gm.GetFinishRank();
    if (rank == 0)
        PopSucceedFinishLayer(isRewardLevel);
    else
    {
        engine::Watch alive = scene.AliveWatch();
        LevelEnd* self = this;
        const uint64_t serial = mSerial;
        auto done = [alive, self, serial](bool reward)
        {
            if (alive.Alive() && self->IsCurrent(serial))
                self->PopSucceedFinishLayer(reward);
        };
        // Tips follow only wins of normal levels; a reward level ends without one.
        if (PlayFeedback* feedback = scene.Feedback())
            feedback->ShowNiceBallTips(rank == 1, done, false);
        else
        {
            // Without the feedback part, a plain pause of kTipSeconds stands in for the tip, so
            // that the win still reaches its bonus.
            engine::Sequence seq = engine::Sequence::Create();
            seq.SetLink(alive);
            seq.AppendInterval(kTipSeconds);
            seq.AppendCallback([done] { done(false); });
        }
    }

    SendLevelUMEvent(true);
    engine::Preferences::Instance().SetInt(GameManager::kOneLevelPlayTimesKey, 0);
}

void LevelEnd::PopSucceedFinishLayer(bool isRewardLevel)
{
    GameScene& scene = Scene();
    if (!At(Stage::WinTip))
        return; // the bonus runs once per win
    mStage = Stage::WinBonus;
    GameManager& gm = GameManager::getInstance();

    float wait = 0.0f;
    // Boss levels pay no bonus for leftover balls; their wait stays 0 and the popup follows
    // without the counting pause.
    if (!gm.IsBossLevel)
    {
        engine::GameObject* counter = scene.Node("BallCountBg");
        if (counter)
            counter->SetActive(true);
        engine::RectTransform* at = counter ? counter->GetRectTransform() : nullptr;
        const int n = std::max(gm.BallCount, 0);
        // The scores are added at once and only their display is staggered. With 3 balls left, the
        // delays are 0, 1 and 2 steps, the counts shown are 2, 1 and 0, and the popup waits 3
        // steps plus kBonusTail.
        for (int i = 0; i < n; ++i)
        {
            const int gained = gm.AddCurrentScore(kBonusRatio);
            gm.ShowBallAddScore(at, gained, static_cast<float>(i) * kBonusStep, n - 1 - i);
        }
        wait = static_cast<float>(n) * kBonusStep + kBonusTail;
    }

    engine::Watch alive = scene.AliveWatch();
    LevelEnd* self = this;
    const uint64_t serial = mSerial;
    engine::Sequence seq = engine::Sequence::Create();
    seq.SetLink(alive);
    seq.AppendInterval(wait);
    seq.AppendCallback(
        [alive, self, serial, isRewardLevel]
        {
            if (alive.Alive() && self->IsCurrent(serial))
                self->OpenWinPopup(isRewardLevel);
        });
}

void LevelEnd::ClickFinishNextBtn()
{
    GameScene& scene = Scene();
    if (!At(Stage::WinPopup))
        return;
    mStage = Stage::NextTaken;
    GameManager& gm = GameManager::getInstance();
    gm.CurGameCountForSkinGift += 1;
    // The count rises with each accepted Next, and a gift is tried once it reaches the threshold.
    // If the gate is closed or no gift is found, the count is kept, so the next win tries again.
    if (gm.CurGameCountForSkinGift >= gm.PopSkinGiftGameCount)
    {
        if (gm.CheckAdGate(kSkinGiftSlot).IsOpen())
        {
            std::shared_ptr<Desk> desk;
            std::shared_ptr<BallSkin> ball;
            // Picks one kind, desk or ball, with equal chance. If that kind has nothing to give,
            // the other is not tried and the player simply moves on.
            if (std::uniform_int_distribution<int>(0, 1)(GameRandom::Engine()) == 0)
                desk = DeskHelper::GetGiftDesk();
            else
                ball = BallHelper::GetGiftBall();
            engine::Transform* parent = (desk || ball) ? PopupParent(scene) : nullptr;
            if (parent)
            {
                gm.CurGameCountForSkinGift = 0;
                if (SkinGift* p =
                        SkinGift::Create(parent, ball, desk, Bind(&LevelEnd::SucceedWatchSkinGiftAds),
                                         Bind(&LevelEnd::CancelWatchSkinGiftAds)))
                {
                    p->doPanelClickedAction(true);
                    // The popup's two callbacks now carry the chain on; falling through would
                    // leave the level underneath the open popup.
                    return;
                }
            }
        }
        else
            gm.UEventAds("SkinGift", 2);
    }
    // Shared with the popup's refusal: the stage is still NextTaken, which is what this step
    // requires.
    CancelWatchSkinGiftAds();
}

void LevelEnd::SucceedWatchSkinGiftAds()
{
    GameScene& scene = Scene();
    if (!At(Stage::NextTaken))
        return;
    mStage = Stage::Leaving;
    GameManager::getInstance().CurGameCountForSkinGift = 0;
    // The skins are refreshed before the next level loads. This path goes straight to the reload,
    // so a player who watched the gift ad is not offered the interstitial as well.
    scene.ReloadDesk();
    scene.ReloadBall();
    FinishWatchSkinGiftAds();
}

void LevelEnd::CancelWatchSkinGiftAds()
{
    if (!At(Stage::NextTaken))
        return;
    // Set before the ad is offered, since FinishWatchSkinGiftAds accepts only Leaving and the
    // close callback leads there.
    mStage = Stage::Leaving;
    GameManager& gm = GameManager::getInstance();
    // The interstitial's close may come late or twice: only the first, on the
    // live scene and this end, reloads.
    std::function<void()> reload = Bind(&LevelEnd::FinishWatchSkinGiftAds);
    AdsControl::Gate gate = gm.OfferAd(kNextLevelSlot, [reload](bool) { reload(); });
    // When the gate is not open, the chain does not wait for a close and loads the level now.
    if (!gate.IsOpen())
        FinishWatchSkinGiftAds();
}

void LevelEnd::FinishWatchSkinGiftAds()
{
    GameScene& scene = Scene();
    if (!At(Stage::Leaving))
        return;
    // Marked before the reload, so a second close of the ad finds Done and cannot load the level
    // twice.
    mStage = Stage::Done;
    scene.ReloadGameScene();
}

// --- loss ---

void LevelEnd::PopDieLayer()
{
    GameScene& scene = Scene();
    GameManager& gm = GameManager::getInstance();
    if (gm.IsEndGame)
        return; // already won
    // IsEndGame is left alone on a loss, unlike on a win, because a revive continues the same
    // level.
    gm.IsEndLayerPoped = true;
    BeginEnd(Stage::LossOffer);

    AdsControl::Gate gate = gm.CheckAdGate(kRebornSlot);
    SampleSound2D::PlayEffect("2042");
    // State, level and cool-down hold; only the ad itself may be missing.
    const bool gateHolds = gate.IsOpen() || gate.result == AdGateResult::Unavailable;
    bool offered = false;
    // The revive is offered only while IsReborned is unset and the ad gate is open. If the canvas
    // or the popup is missing too, offered stays false and the ordinary loss popup opens instead.
    if (!gm.IsReborned && gate.IsOpen())
        if (engine::Transform* parent = PopupParent(scene))
            if (DieReborn* p =
                    DieReborn::Create(parent, gate.slot.interval, gate.slot.id, Bind(&LevelEnd::RebornGame),
                                      Bind(&LevelEnd::PopDieLayerNormal)))
            {
                p->doPanelClickedAction(true);
                offered = true;
            }
    if (!offered)
        PopDieLayerNormal();
    if (!gateHolds)
        gm.UEventAds("Reborn", 2);
    SendLevelUMEvent(false);
}

void LevelEnd::PopDieLayerNormal()
{
    GameScene& scene = Scene();
    if (!At(Stage::LossOffer))
        return;
    // Leaving LossOffer here also shuts out the revive: a reward that arrives after the offer was
    // declined is ignored by RebornGame.
    mStage = Stage::LossPopup;
    if (engine::Transform* parent = PopupParent(scene))
        if (DieSkip* p = DieSkip::Create(parent, Bind(&LevelEnd::Replay), Bind(&LevelEnd::GoHome),
                                         Bind(&LevelEnd::SkipOneLevel)))
            p->doPanelClickedAction(true);
}

void LevelEnd::RebornGame()
{
    GameScene& scene = Scene();
    if (!At(Stage::LossOffer))
        return; // the offer was left: a late reward continues nothing
    mStage = Stage::Done;
    GameManager& gm = GameManager::getInstance();
    gm.IsReborned = true;
    // The count is set, not added to, so play resumes with exactly kContinueBalls.
    gm.BallCount = kContinueBalls;
    // Lets play go on, and also makes IsCurrent false, so callbacks still held by the closed offer
    // do nothing.
    gm.IsEndLayerPoped = false;
    scene.RefreshLevelBall(gm.BallCount);
}

void LevelEnd::SkipOneLevel()
{
    GameScene& scene = Scene();
    if (!At(Stage::LossPopup))
        return;
    mStage = Stage::Done;
    // Must come before the reload, which builds whatever level is current; Replay differs only in
    // leaving this out.
    GameManager::getInstance().NextLevel();
    scene.ReloadGameScene();
}

void LevelEnd::Replay()
{
    GameScene& scene = Scene();
    if (!At(Stage::LossPopup))
        return;
    mStage = Stage::Done;
    scene.ReloadGameScene();
}

void LevelEnd::GoHome()
{
    GameScene& scene = Scene();
    // Accepts any stage of a running end, because both the win and loss popups lead here. Once
    // Done, a reload, revive or earlier trip home has already been chosen and the click is
    // ignored.
    if (mStage == Stage::None || mStage == Stage::Done)
        return;
    mStage = Stage::Done;
    scene.GoHomeScene();
}

void LevelEnd::SendLevelUMEvent(bool isSucceed)
{
    GameScene& scene = Scene();
    GameManager::getInstance().UEventLevelOver(isSucceed, scene.UseCrazy);
}
