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
#include "game/SkinGift.h"

namespace
{

// Where the end being handled stands; each step runs from one stage only.
enum class Stage
{
    None,
    WinTip,    // tip running, bonus not started
    WinBonus,  // bonus counting down
    WinPopup,  // win popup open
    NextTaken, // next pressed; skin-gift offer open or being decided
    Leaving,   // next-level interstitial or reload under way
    LossOffer, // continue popup open
    LossPopup, // lost-level popup open
    Done,
};

struct Flow
{
    uint64_t serial = 0;
    Stage stage = Stage::None;
    const GameScene* scene = nullptr;
};

Flow sFlow;

void BeginEnd(GameScene& scene, Stage stage)
{
    ++sFlow.serial;
    sFlow.stage = stage;
    sFlow.scene = &scene;
}

// The end the callback was made for is still the one being handled on this
// scene: a reload clears IsEndLayerPoped, a new end changes the serial.
bool IsCurrent(const GameScene& scene, uint64_t serial)
{
    return sFlow.serial == serial && sFlow.scene == &scene && GameManager::getInstance().IsEndLayerPoped;
}

bool At(const GameScene& scene, Stage stage)
{
    return sFlow.scene == &scene && sFlow.stage == stage && GameManager::getInstance().IsEndLayerPoped;
}

// A popup or ad callback bound to the live scene and to this end.
std::function<void()> Bind(GameScene& scene, void (*step)(GameScene&))
{
    engine::Watch alive = scene.AliveWatch();
    GameScene* s = &scene;
    const uint64_t serial = sFlow.serial;
    return [alive, s, serial, step]
    {
        if (alive.Alive() && IsCurrent(*s, serial))
            step(*s);
    };
}

engine::Transform* PopupParent(GameScene& scene)
{
    engine::GameObject* canvas = scene.Node("Canvas");
    if (!canvas)
        engine::Log::Error("LevelEnd: the level screen has no \"Canvas\"; the popup cannot open");
    return canvas ? canvas->GetTransform() : nullptr;
}

void OpenWinPopup(GameScene& scene, bool isRewardLevel)
{
    if (!At(scene, Stage::WinBonus))
        return;
    sFlow.stage = Stage::WinPopup;
    SampleSound2D::PlayEffect("2041");
    engine::Transform* parent = PopupParent(scene);
    if (!parent)
        return;
    auto next = Bind(scene, &LevelEnd::ClickFinishNextBtn);
    auto home = Bind(scene, &LevelEnd::GoHome);
    if (isRewardLevel)
    {
        if (FinishDiamond* p = FinishDiamond::Create(parent, next, home))
            p->doPanelClickedAction(true);
    }
    else if (FinishNormal* p = FinishNormal::Create(parent, next, home))
        p->doPanelClickedAction(true);
}

} // namespace

LevelEndHooks& LevelEnd::Hooks()
{
    static LevelEndHooks hooks;
    return hooks;
}

uint64_t LevelEnd::CurrentEnd()
{
    return sFlow.serial;
}

// --- win ---

void LevelEnd::PopFinishLayer(GameScene& scene, bool isRewardLevel)
{
    GameManager& gm = GameManager::getInstance();
    if (gm.IsEndGame)
        return; // a level is won once
    gm.IsEndGame = true;
    gm.IsEndLayerPoped = true;
    BeginEnd(scene, Stage::WinTip);

    if (Hooks().closeCrazy)
        Hooks().closeCrazy(scene);
    else
    {
        gm.IsCrazy = false;
        gm.IsReadyCrazy = false;
    }
    // The win's stored changes (energy, the plays count) are kept together.
    engine::Preferences::Transaction win;
    if (!scene.UseCrazy)
        gm.SetCrazyEnergy(Counts::Add(gm.CrazyEnergy, kWinEnergy, 0, GameManager::kMaxCrazyEnergy));

    const int rank = isRewardLevel ? 0 : gm.GetFinishRank();
    if (rank == 0)
        PopSucceedFinishLayer(scene, isRewardLevel);
    else
    {
        engine::Watch alive = scene.AliveWatch();
        GameScene* s = &scene;
        const uint64_t serial = sFlow.serial;
        auto done = [alive, s, serial](bool reward)
        {
            if (alive.Alive() && IsCurrent(*s, serial))
                PopSucceedFinishLayer(*s, reward);
        };
        if (Hooks().showNiceBallTips)
            Hooks().showNiceBallTips(scene, rank == 1, done);
        else
        {
            engine::Sequence seq = engine::Sequence::Create();
            seq.SetLink(alive);
            seq.AppendInterval(kTipSeconds);
            seq.AppendCallback([done] { done(false); });
        }
    }

    SendLevelUMEvent(scene, true);
    engine::Preferences::Instance().SetInt(GameManager::kOneLevelPlayTimesKey, 0);
}

void LevelEnd::PopSucceedFinishLayer(GameScene& scene, bool isRewardLevel)
{
    if (!At(scene, Stage::WinTip))
        return; // the bonus runs once per win
    sFlow.stage = Stage::WinBonus;
    GameManager& gm = GameManager::getInstance();

    float wait = 0.0f;
    if (!gm.IsBossLevel)
    {
        engine::GameObject* counter = scene.Node("BallCountBg");
        if (counter)
            counter->SetActive(true);
        engine::RectTransform* at = counter ? counter->GetRectTransform() : nullptr;
        const int n = std::max(gm.BallCount, 0);
        for (int i = 0; i < n; ++i)
        {
            const int gained = gm.AddCurrentScore(kBonusRatio);
            gm.ShowBallAddScore(at, gained, static_cast<float>(i) * kBonusStep, n - 1 - i);
        }
        wait = static_cast<float>(n) * kBonusStep + kBonusTail;
    }

    engine::Watch alive = scene.AliveWatch();
    GameScene* s = &scene;
    const uint64_t serial = sFlow.serial;
    engine::Sequence seq = engine::Sequence::Create();
    seq.SetLink(alive);
    seq.AppendInterval(wait);
    seq.AppendCallback(
        [alive, s, serial, isRewardLevel]
        {
            if (alive.Alive() && IsCurrent(*s, serial))
                OpenWinPopup(*s, isRewardLevel);
        });
}

void LevelEnd::ClickFinishNextBtn(GameScene& scene)
{
    if (!At(scene, Stage::WinPopup))
        return;
    sFlow.stage = Stage::NextTaken;
    GameManager& gm = GameManager::getInstance();
    gm.CurGameCountForSkinGift += 1;
    if (gm.CurGameCountForSkinGift >= gm.PopSkinGiftGameCount)
    {
        if (gm.CheckAdGate(kSkinGiftSlot).IsOpen())
        {
            std::shared_ptr<Desk> desk;
            std::shared_ptr<BallSkin> ball;
            if (std::uniform_int_distribution<int>(0, 1)(GameRandom::Engine()) == 0)
                desk = DeskHelper::GetGiftDesk();
            else
                ball = BallHelper::GetGiftBall();
            engine::Transform* parent = (desk || ball) ? PopupParent(scene) : nullptr;
            if (parent)
            {
                gm.CurGameCountForSkinGift = 0;
                if (SkinGift* p = SkinGift::Create(parent, ball, desk, Bind(scene, &SucceedWatchSkinGiftAds),
                                                   Bind(scene, &CancelWatchSkinGiftAds)))
                {
                    p->doPanelClickedAction(true);
                    return;
                }
            }
        }
        else
            gm.UEventAds("SkinGift", 2);
    }
    CancelWatchSkinGiftAds(scene);
}

void LevelEnd::SucceedWatchSkinGiftAds(GameScene& scene)
{
    if (!At(scene, Stage::NextTaken))
        return;
    sFlow.stage = Stage::Leaving;
    GameManager::getInstance().CurGameCountForSkinGift = 0;
    scene.ReloadDesk();
    scene.ReloadBall();
    FinishWatchSkinGiftAds(scene);
}

void LevelEnd::CancelWatchSkinGiftAds(GameScene& scene)
{
    if (!At(scene, Stage::NextTaken))
        return;
    sFlow.stage = Stage::Leaving;
    GameManager& gm = GameManager::getInstance();
    // The interstitial's close may come late or twice: only the first, on the
    // live scene and this end, reloads.
    std::function<void()> reload = Bind(scene, &FinishWatchSkinGiftAds);
    AdsControl::Gate gate = gm.OfferAd(kNextLevelSlot, [reload](bool) { reload(); });
    if (!gate.IsOpen())
        FinishWatchSkinGiftAds(scene);
}

void LevelEnd::FinishWatchSkinGiftAds(GameScene& scene)
{
    if (!At(scene, Stage::Leaving))
        return;
    sFlow.stage = Stage::Done;
    scene.ReloadGameScene();
}

// --- loss ---

void LevelEnd::PopDieLayer(GameScene& scene)
{
    GameManager& gm = GameManager::getInstance();
    if (gm.IsEndGame)
        return; // already won
    gm.IsEndLayerPoped = true;
    BeginEnd(scene, Stage::LossOffer);

    AdsControl::Gate gate = gm.CheckAdGate(kRebornSlot);
    SampleSound2D::PlayEffect("2042");
    // State, level and cool-down hold; only the ad itself may be missing.
    const bool gateHolds = gate.IsOpen() || gate.result == AdGateResult::Unavailable;
    bool offered = false;
    if (!gm.IsReborned && gate.IsOpen())
        if (engine::Transform* parent = PopupParent(scene))
            if (DieReborn* p = DieReborn::Create(parent, gate.slot.interval, gate.slot.id,
                                                 Bind(scene, &RebornGame), Bind(scene, &PopDieLayerNormal)))
            {
                p->doPanelClickedAction(true);
                offered = true;
            }
    if (!offered)
        PopDieLayerNormal(scene);
    if (!gateHolds)
        gm.UEventAds("Reborn", 2);
    SendLevelUMEvent(scene, false);
}

void LevelEnd::PopDieLayerNormal(GameScene& scene)
{
    if (!At(scene, Stage::LossOffer))
        return;
    sFlow.stage = Stage::LossPopup;
    if (engine::Transform* parent = PopupParent(scene))
        if (DieSkip* p = DieSkip::Create(parent, Bind(scene, &Replay), Bind(scene, &GoHome),
                                         Bind(scene, &SkipOneLevel)))
            p->doPanelClickedAction(true);
}

void LevelEnd::RebornGame(GameScene& scene)
{
    if (!At(scene, Stage::LossOffer))
        return; // the offer was left: a late reward continues nothing
    sFlow.stage = Stage::Done;
    GameManager& gm = GameManager::getInstance();
    gm.IsReborned = true;
    gm.BallCount = kContinueBalls;
    gm.IsEndLayerPoped = false;
    scene.RefreshLevelBall(gm.BallCount);
}

void LevelEnd::SkipOneLevel(GameScene& scene)
{
    if (!At(scene, Stage::LossPopup))
        return;
    sFlow.stage = Stage::Done;
    GameManager::getInstance().NextLevel();
    scene.ReloadGameScene();
}

void LevelEnd::Replay(GameScene& scene)
{
    if (!At(scene, Stage::LossPopup))
        return;
    sFlow.stage = Stage::Done;
    scene.ReloadGameScene();
}

void LevelEnd::GoHome(GameScene& scene)
{
    if (sFlow.scene != &scene || sFlow.stage == Stage::Done)
        return;
    sFlow.stage = Stage::Done;
    scene.GoHomeScene();
}

void LevelEnd::SendLevelUMEvent(GameScene& scene, bool isSucceed)
{
    GameManager::getInstance().UEventLevelOver(isSucceed, scene.UseCrazy);
}

void InstallLevelEnd(GameScene& scene)
{
    (void)scene;
    GameScene::Play().popGameFinish = [](GameScene& s, bool isRewardLevel)
    { LevelEnd::PopFinishLayer(s, isRewardLevel); };
    GameScene::Play().popDieLayer = [](GameScene& s) { LevelEnd::PopDieLayer(s); };
    // The wheel opened from the win popup may add diamonds; its close shows
    // them on the live level screen.
    FinishNormal::RefreshDiamond = []
    {
        GameManager& gm = GameManager::getInstance();
        if (GameScene* s = gm.IsGameSceneAlive() ? gm.GetGameScene() : nullptr)
            s->RefreshDiamond();
    };
}
