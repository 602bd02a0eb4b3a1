#pragma once

// The level screen's script: every level is played in one GameScene object.
// It lays out the screen from its template, loads each level in place
// (ReloadGameScene), keeps the heads-up display current, runs the settings
// fan with its sound and shake switches, asks for the banner once, and polls
// for the remote ad-control document from its physics step.
//
// Aiming, the cannon, the feedback effects and the level end are parts: one
// component each on the scene's root, put there when the scene is built
// (BuildLevelScreen) and gone with it. The scene hands each its share of the
// touches, buttons, level loads and physics steps, in a fixed order; a part
// the scene was built without is simply left out.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Math.h"
#include "engine/core/Tween.h"
#include "engine/ui/PointerEventData.h"
#include "framework/SceneBase.h"
#include "game/GameManager.h"

namespace engine
{
class Camera;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Texture;
class Text;
class Transform;
} // namespace engine

class CannonSkill;
class CustomButton;
class GameScene;
class GameSceneAim;
class LevelEnd;
class PlayFeedback;

// What a built board tells the level load.
struct GameSceneBoard
{
    engine::GameObject* object = nullptr;
    int width = 0;
    int ballCount = 0;
    // The board's own component (the board class's), when it has one.
    engine::Component* map = nullptr;
};

// Builds the board of a parsed level record under parent; on a malformed
// record returns an empty board and fills error.
using GameSceneBoardBuilder = std::function<GameSceneBoard(
    engine::Transform* parent, const nlohmann::ordered_json& level, std::string* error)>;

class GameScene : public SceneBase, public GameSceneLink
{
public:
    using BoolCallBack = std::function<void(bool)>;

    static constexpr const char* kSceneName = "GameScene";
    static constexpr const char* kTemplatePath = "Scenes/GameScene";
    static constexpr const char* kRibbonsTemplate = "Particles/Ribbons_fall";
    static constexpr const char* kShakeTweenId = "ShakeScreen";
    static constexpr float kBoardCells = 18.0f;
    static constexpr float kBoardBottomY = -3.0f;
    static constexpr float kPaoZ = -0.71f;
    static constexpr float kAdsInfoPollSeconds = 5.0f;
    static constexpr float kSettingTurnTime = 0.3f;
    static constexpr float kFanTime = 0.15f;

    GameScene();
    ~GameScene() override;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // --- level ---

    // Builds the current level in place. Returns false when the level could
    // not be loaded (the scene then heads back to the home screen and stored
    // progress stays as it was).
    bool ReloadGameScene();
    // To the home screen through the loading screen (after any switch in progress).
    void GoHomeScene();
    // The level played for a level number: past the last level the numbers
    // wrap round (with 100 levels, 101 plays 1 and 200 plays 100).
    static int WrapLevel(int level, int levelCount);

    // --- heads-up display ---

    void RefreshDiamond();
    void RefreshScore();
    void RefreshLevelProgress(float ratio);
    void RefreshLevelBall(int ballCount);
    void RefreshLevelInfo();
    void RefreshCrazyBtn();

    // --- skins ---

    void ReloadDesk();
    void ReloadBall();

    // --- settings fan and switches ---

    void OnCrazyShootBtnClicked();
    void OnSettingBtnClicked();
    void OnShakeBtnClicked();
    void OnSoundBtnClicked();
    void RefreshShakeBtnState();
    void RefreshSountBtnState();

    void ShowBanner();

    // --- touch layer ---

    void OnTouchTouchLayerBegin(engine::PointerEventData& ped);
    void OnDragTouchLayer(engine::PointerEventData& ped);
    void OnTouchTouchLayerEnd(engine::PointerEventData& ped);

    // GameSceneLink
    void RefreshLevelBlockProgress(float ratio) override { RefreshLevelProgress(ratio); }
    void RefreshLevelBallCount(int ballCount) override { RefreshLevelBall(ballCount); }
    void RefreshScore(int score) override;
    void PopGameFinish(bool isRewardLevel) override;
    void PopDieLayer() override;

    // A node of the screen by name (first match, direct children first).
    engine::GameObject* Node(const std::string& name) const;
    template <typename T> T* NodeComponent(const std::string& name) const;

    // The parts on the scene's root, or nullptr for one it was built without.
    GameSceneAim* Aim() const;
    CannonSkill* Cannon() const;
    PlayFeedback* Feedback() const;
    LevelEnd* End() const;

    // Builds each level's board; empty: the board class in play mode. Set
    // before the creation step, which loads the first level.
    GameSceneBoardBuilder buildBoard;

    engine::Watch AliveWatch() const { return mLifetime.GetWatch(); }
    engine::GameObject* MapObject() const { return mMapObject.Get(); }
    engine::Component* Map() const { return mMap.Get(); }
    engine::Camera* MainCamera() const;
    // A touch's world point: on the touch plane of the main camera.
    engine::Vec3 Screen2World(engine::Vec2 screen) const;
    // A new ball from the ball template under "desk" at the launch point,
    // showing the selected ball skin; nullptr (logged) when none can be made.
    engine::GameObject* NewBall();
    engine::Transform* MapNode() const;
    bool IsSettingTurning() const { return mSettingTurning; }

    // --- fields used by the aiming, cannon and feedback code ---

    float VelocityRatio = 1.1f;
    float MaxTouchOffsetDistance = 105.0f;
    float MaxTouchOffsetY = -20.0f;
    engine::Vec3 BeginPos;
    engine::Vec2 TouchOffset;
    engine::Vec3 BallBeginPos;
    engine::Vec3 PreTouchPos;
    engine::Vec2 ballVeclocity;
    engine::Handle<engine::GameObject> CurrentBallObj;
    engine::Color HitLineColor{1, 1, 1, 0.5f};
    int LineDotCount = 100;
    int ShowLineDotCount = 35;
    float MinShotDistance = 30.0f;
    int PreBallCount = 0;
    bool HaveBall = false;
    std::shared_ptr<engine::Texture> BallTexture;
    std::string BallTexturePath;
    float mUpdateTime = 0;
    bool UseCrazy = false;
    float CurrentPaoRotateZ = 0;
    bool IsCrazyEnergyFull = false;
    bool IsCrazyTouching = false;
    int CrazyRewardInterval = 0;
    float ShakeBtnSavedY = 0;
    float SoundBtnSavedY = 0;
    bool IsOpen = false;
    engine::Handle<engine::GameObject> CannonTip;
    bool DragTipIsShow = false;
    float mShakePoolUpdateTime = 0;
    bool mIsScreenShaking = false;
    bool mIsShowBanner = false;
    float mGetAdsInfoUpdateTime = 0;
    float mShakeUpdateTimeAndroid = 0;
    bool mIsGiftLevel = false;
    bool mIsBossLevel = false;

private:
    std::optional<std::string> ResolveLevel(int level, std::string& levelId, nlohmann::ordered_json& record);
    // The ball held for aiming goes, unlaunched, with its pull and its dots.
    void DropHeldBall();
    void StopScreenShake();
    void BindHandlers();
    void SetFan(bool open);
    void SetSprite(const std::string& node, int atlas, const std::string& name, bool nativeSize);
    void SetLabel(const std::string& node, const std::string& text);

    engine::Lifetime mLifetime;
    engine::Handle<engine::GameObject> mMapObject;
    engine::Handle<engine::Component> mMap;
    engine::Vec3 mCameraRestPos;
    engine::Quat mCameraRestRot;
    bool mCreated = false;
    bool mSettingTurning = false;
    bool mGoHomePending = false;
    float mSettingAngle = 0;
    engine::Tween mSettingTween;
};

template <typename T> T* GameScene::NodeComponent(const std::string& name) const
{
    engine::GameObject* go = Node(name);
    return go ? go->GetComponent<T>() : nullptr;
}
