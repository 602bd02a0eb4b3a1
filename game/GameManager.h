#pragma once

// The game-state singleton: level and level kind, per-level counters and the
// end check, score and best score, wallet, cannon energy, haptics switch, the
// ball tuning and ad slots of the ad-control document, the analytics
// wrappers, and the registrations of the live level and home scenes.
//
// Stored state lives in the preference store under the keys below and is
// read through this class.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Lifetime.h"
#include "engine/core/Math.h"
#include "game/AdsControl.h"

namespace engine
{
class GameObject;
class RectTransform;
class WebRequest;
} // namespace engine

class GameScene;
class HomeScene;

// What the game state asks of the live level scene; the level scene
// implements it and registers itself with SetGameScene.
class GameSceneLink
{
public:
    virtual ~GameSceneLink() = default;
    // Level progress bar, 0..1.
    virtual void RefreshLevelBlockProgress(float ratio) = 0;
    // Ball label ("X{0}").
    virtual void RefreshLevelBallCount(int ballCount) = 0;
    virtual void RefreshScore(int score) = 0;
    // The win flow (isRewardLevel: the gift level's reward broke).
    virtual void PopGameFinish(bool isRewardLevel) = 0;
    // The loss flow.
    virtual void PopDieLayer() = 0;
};

class GameManager
{
public:
    using Json = nlohmann::ordered_json;

    // Preference keys.
    static constexpr const char* kLevelIndexKey = "LevelIndex";
    static constexpr const char* kCurrentScoreKey = "CurrentScore";
    static constexpr const char* kMaxScoreKey = "MaxScore";
    static constexpr const char* kCrazyEnergyKey = "CrazyEnergy";
    static constexpr const char* kDiamondCountKey = "DiamondCount";
    static constexpr const char* kHeartCountKey = "HeartCount";
    static constexpr const char* kShakeStateKey = "ShakeState";
    static constexpr const char* kOneLevelPlayTimesKey = "OneLevelPlayTimes";
    static constexpr const char* kWatchSkillAdsSucceedStateKey = "WatchSkillAdsSucceedState";
    static constexpr const char* kBeginGameTimeKey = "BeginGameTime";

    static constexpr int kMaxCrazyEnergy = 100;
    static constexpr float kCrazyTime = 5.0f;

    // --- creation and scenes ---

    static GameManager& getInstance();
    // Forgets the instance (tests: a fresh start over the same store).
    static void Clear();

    void InitData();
    void ResetGame() { InitData(); }

    // The level scene registers itself (and its link) at its creation; alive
    // watches its lifetime, so a destroyed scene reads as absent.
    void SetGameScene(GameScene* gs, GameSceneLink* link, engine::Watch alive);
    GameScene* GetGameScene() const;
    bool IsGameSceneAlive() const { return mGameSceneAlive.Alive(); }
    void SetHomeScene(HomeScene* hs, engine::Watch alive = {});
    HomeScene* GetHomeScene() const;

    // --- progress and score ---

    int GetLevelIndex() const;
    int GetCurrentScore() const;
    int GetMaxScore() const;
    int GetCrazyEnergy() const;
    void NextLevel();
    // (CurrentLevel + 1) / level count; 0 while the catalogue has no levels.
    int GetLevelLoop() const;
    int AddCurrentScore(int ratio);
    void SetMaxScore();
    void SaveCurrentScore();
    bool IsCurrentScoreBigger() const { return MaxScore < CurrentScore; }

    // --- wallet ---

    int GetDiamondCount() const;
    void SetDiamondCount(int diamond);
    // Adds (or, negative, spends) diamonds and reports it. The wallet, like
    // the hearts, stays within 0..2147483647 (set and added values saturate).
    void AddDiamondCount(int addtion, const std::string& source);
    int GetHeartCount() const;
    void SetHeartCount(int heart);
    void AddHeartCount(int addtion);

    // --- cannon energy and time ---

    // Kept within 0..kMaxCrazyEnergy.
    void SetCrazyEnergy(int ce);
    void AddCrazyEnergy();
    bool SubCrazyTime();
    void ReinitCrazyTime() { CrazyTime = kCrazyTime; }

    // --- level counters and end check ---

    void AddBlock() { ++TotalBlockCount; }
    // A block knocked loose: counted on the desk, moved to "IgnoreBall".
    void AddDynamicBlock(engine::GameObject* block);
    void SubOnDeskBlock();
    void AddFallBlock();
    float GetBlockRatio() const;
    void SubBall();
    void CheckDeskBallAndBlockCount();
    void PopGameFinish(bool isRewardLevel);
    void RefreshLevelBlockProgress(float ratio);
    void RefreshLevelBallCount();
    bool HaveBall() const { return BallCount > 0 || IsGiftLevel; }
    int GetFinishRank() const;
    void PushBlockToShakePool();
    int GetTotalBlockCount() const { return TotalBlockCount; }
    int GetBlockCount() const { return BlockCount; }

    // --- floating score labels and positions (need a live level scene) ---

    static constexpr const char* kScoreLabelTemplate = "UI/Prefabs/GameScene/BlockScoreLabel";

    // "+score" rising from the ball-count label; after delayTime it shows
    // showBallCount on the ball label.
    void ShowBallAddScore(engine::RectTransform* posRT, int score, float delayTime, int showBallCount);
    // "+score" in color rising from a world position.
    void ShowBlockAddScore(const engine::Vec3& pos, const engine::Color& color, int score);
    // A world point as a local point of the level scene's canvas / of parent.
    engine::Vec2 GetUGUIPos(const engine::Vec3& p3) const;
    engine::Vec2 GetUGUIPos(engine::RectTransform* parent, const engine::Vec3& p3) const;
    // The world point under a UI object, at its depth from the main camera.
    engine::Vec3 Get3DPos(engine::GameObject* obj) const;

    // --- haptics ---

    void TapticImpact();
    void TapticImpactOnAndroid();
    // Flips the haptics switch and stores it.
    void SetShake(bool on);

    // --- ad-control document ---

    const Json& GetAdsJson() const { return mAdsJson; }
    // The member of the document with that name (null when absent).
    const Json& GetAdsInfo(const std::string& name) const;
    // Loads the packaged document when none is held.
    void RefreshAdsJson();
    void RefreshAdsJson(const std::string& str) { (void)str; }
    void RefreshCloudParams();
    // Takes over the remote document when the platform holds a complete one.
    void RefreshGameControlJsonData();
    // Downloads _url and hands the text to RefreshAdsJson(string), then runs
    // endCallback; the held document is never replaced by it.
    void SendAdsInfoGet(const std::string& _url, std::function<void()> endCallback);
    // Replaces the document (the remote adoption and tests); incomplete
    // documents are refused and the current one stays. Returns whether taken.
    bool AdoptAdsJson(const Json& document);

    // The gate of a slot at the current level.
    AdsControl::Gate CheckAdGate(const std::string& slotName);
    bool CanShowBanner();
    // Asks the platform for the banner at the bottom when its slot allows;
    // returns whether it asked.
    bool ShowBanner();
    // Offers the slot's ad when its gate is open: records the start of
    // watching, stores the cool-down at the slot's moment and shows it;
    // done(rewarded) runs at the end (interstitials: true). Returns the gate.
    AdsControl::Gate OfferAd(const std::string& slotName, std::function<void(bool rewarded)> done);
    // The showing half of OfferAd, for a gate the caller has already checked
    // (it does nothing unless the gate is open).
    void ShowGatedAd(const AdsControl::Gate& gate, std::function<void(bool rewarded)> done);

    // --- analytics ---

    void UEvent(const std::string& eventName, const Json& dic);
    void UEventAds(const std::string& type, int state);
    void UEventShopBuy(const std::string& type, const std::string& pay, int idx, bool isSucceed);
    void UEventLogin();
    void UEventLevelOver(bool won, bool usedCannon);
    void UEventSkill(int pay);
    void UEventSkip(bool rewarded);
    void UEventWheelSurf(const std::string& address, const std::string& result, int num, bool pay);
    void UMEvent(const std::string&) {}
    void UMEvent(const std::string&, int) {}
    void UMEvent(const std::string&, const std::string&, const Json&) {}
    void UMEvent(const std::string&, const Json&) {}
    void UMEvent(const std::string&, Json& dic, int value) { dic["int_value"] = value; }

    // --- public state ---

    int PlayType = 1;
    bool IsFreeAll = false;
    bool UseNetGameControlJson = true;
    bool FullscreenVideoAdDidClickSkip = false;
    bool IsGetWWWAdsInfo = false;
    bool IsShake = true;
    bool IsEndGame = false;
    bool IsGiftLevel = false;
    bool IsBossLevel = false;
    int CurrentLevel = 1;
    int CurrentScore = 0;
    int MaxScore = 0;
    int BallCount = 0;
    int OnDeskBallCount = 0;
    int OnDeskBlockCount = 0;
    int UseBallCount = 0;
    bool IsEndLayerPoped = false;
    bool IsReborned = false;
    bool IsReadyCrazy = false;
    bool IsCrazy = false;
    float CrazyShootRate = 0.1f;
    float CrazyTime = kCrazyTime;
    int CrazyEnergy = kMaxCrazyEnergy;
    int ShakePoolBlockCount = 0;
    bool IsOpenShakePool = false;
    int CurGameCountForSkinGift = 0;
    int PopSkinGiftGameCount = 0;
    float BallRadiusRatio = 1.0f;
    float BallDragRatio = 1.0f;
    float ShakeRateAndroid = 0.5f;
    bool IsShakeOnAndroid = false;

    static bool IsBossLevelNumber(int level) { return level % 5 == 4; }
    static bool IsGiftLevelNumber(int level) { return level % 5 == 0; }

private:
    GameManager() = default;

    GameSceneLink* LiveLink() const { return mGameSceneAlive.Alive() ? mGameSceneLink : nullptr; }

    static std::unique_ptr<GameManager> sInstance;

    GameScene* mGameScene = nullptr;
    GameSceneLink* mGameSceneLink = nullptr;
    engine::Watch mGameSceneAlive;
    HomeScene* mHomeScene = nullptr;
    engine::Watch mHomeSceneAlive;
    bool mHomeSceneWatched = false;
    Json mAdsJson;
    std::shared_ptr<engine::WebRequest> mAdsInfoRequest;
    int TotalBlockCount = 0;
    int BlockCount = 0;
    bool NotSubBall = false;
};
