/*
 * Runs the play scene: Awake prepares the camera, physics and controls, and ReloadGameScene clears
 * the old ball, shake and board before it builds the stored level and refreshes the display.
 * Touches and physics steps are handed to the aiming or the cannon component, with GameManager's
 * IsCrazy flag deciding for drags, releases and steps. Button, touch and tween callbacks test a
 * watch on mLifetime before they use the scene. A level that cannot be loaded leads to
 * GoHomeScene, which may leave the switch for Update to start.
 */
#include "game/GameScene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TweenManager.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Preferences.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenShortcuts.h"
#include "framework/CustomButton.h"
#include "framework/LevelInfoTemplate.h"
#include "framework/LevelTemplate.h"
#include "framework/LoadingScene.h"
#include "framework/LocalizeTexts.h"
#include "framework/SampleSound2D.h"
#include "framework/StringTemplate.h"
#include "framework/UGUIAtlas.h"
#include "framework/VornUtils.h"
#include "game/Ball.h"
#include "game/BrekkaMap.h"
#include "game/BrekkaUtils.h"
#include "game/BubbleShoot.h"
#include "game/CannonSkill.h"
#include "game/Counts.h"
#include "game/GameSceneAim.h"
#include "game/ItemManager.h"
#include "game/LevelEnd.h"
#include "game/LevelRecord.h"
#include "game/PlayFeedback.h"
#include "game/TarvikHelper.h"
#include "game/TouchPlane.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace
{
engine::Preferences& Prefs()
{
    return engine::Preferences::Instance();
}

constexpr const char* kDeskUseIdxKey = "DeskUseIdx";
constexpr const char* kBallUseIdxKey = "BallUseIdx";

// The selected skin's number (its index + 1); a stored index that names no
// skin of the catalogue (when there is one) selects the first.
int UsedSkinNumber(const char* key, size_t skinCount)
{
    const int index = Prefs().GetInt(key, 0);
    // An empty catalogue sets no upper limit: a stored 7 then gives skin 8, while with 5 skins the
    // same 7 falls back to 1 and a stored 4 gives 5.
    if (index < 0 || (skinCount > 0 && static_cast<size_t>(index) >= skinCount))
        return 1;
    return Counts::Add(index, 1);
}

// Skin resources are numbered from 01.
std::string TwoDigits(int k)
{
    std::string s = engine::FormatInt(k);
    // 7 becomes 07 and 12 stays 12; longer numbers keep all their digits.
    return s.size() < 2 ? "0" + s : s;
}

// The level's board in play mode.
GameSceneBoard BuildBrekkaMap(engine::Transform* parent, const nlohmann::ordered_json& level,
                              std::string* error)
{
    BrekkaMap* map = BrekkaMap::CreateByJson(parent, level, nullptr, false, "level", error);
    // The empty board carries a null object, which is the failure sign ReloadGameScene tests
    // before it logs the text left in error.
    if (!map)
        return {};
    return {map->GetGameObject(), map->width(), map->BallCount, map};
}
} // namespace

GameScene::GameScene() = default;

GameScene::~GameScene()
{
    // Watches handed out earlier must read as dead from here on, whether or not OnDestroy ran
    // first.
    mLifetime.Expire();
}

// Looks the node up afresh on every call, so nothing here can go stale when a node is replaced.
// The result is null for an unknown name and callers must test it.
GameObject* GameScene::Node(const std::string& name) const
{
    return VornUtils::FindGameObjectByNameInAllChildren(GetGameObject(), name);
}

// This accessor and the three after it may return null. The scene's code tests for that each time
// and leaves out the part of the work the missing component would do.
GameSceneAim* GameScene::Aim() const
{
    return GetComponent<GameSceneAim>();
}

CannonSkill* GameScene::Cannon() const
{
    return GetComponent<CannonSkill>();
}

PlayFeedback* GameScene::Feedback() const
{
    return GetComponent<PlayFeedback>();
}

LevelEnd* GameScene::End() const
{
    return GetComponent<LevelEnd>();
}

engine::Camera* GameScene::MainCamera() const
{
    return NodeComponent<engine::Camera>("MainCamera");
}

Vec3 GameScene::Screen2World(Vec2 screen) const
{
    return TouchToWorld(MainCamera(), screen);
}

engine::Transform* GameScene::MapNode() const
{
    GameObject* node = Node("__MapNode");
    return node ? node->GetTransform() : nullptr;
}

int GameScene::WrapLevel(int level, int levelCount)
{
    // Levels past the last start over: with 100 levels, 101 gives 1, 250 gives 50, and 200 gives
    // 100 because remainder 0 stands for the last level. With no levels known the number passes
    // through unchanged.
    if (levelCount < 1 || level <= levelCount)
        return level;
    int n = level % levelCount;
    return n == 0 ? levelCount : n;
}

// --- creation ---

void GameScene::Awake()
{
    // The watch goes along with the pointers so that the manager can tell whether this scene is
    // still alive.
    GameManager& gm = GameManager::getInstance();
    // 1.
    gm.SetGameScene(this, this, mLifetime.GetWatch());
    SceneBase::Awake();

    // 2. Runs after the screen adapters, so this top inset is the one that stands.
    if (engine::Camera* cam = MainCamera())
    {
        cam->fieldOfView = TarvikHelper::GetCameraFieldOfView();
        // The rest pose has to be read before a shake can move the camera, because StopScreenShake
        // later writes these values back.
        mCameraRestPos = cam->GetTransform()->LocalPosition();
        mCameraRestRot = cam->GetTransform()->LocalRotation();
    }
    if (GameObject* adapter = Node("ScreenAdapterNode"); adapter && adapter->GetRectTransform())
        adapter->GetRectTransform()->SetOffsetMax({0, TarvikHelper::GetUGUITopOffsetY()});

    // 3.
    if (gm.PlayType == 1)
    {
        VelocityRatio = 1.5f;
        engine::Physics2D::SetGravity({0, -60});
    }
    else if (gm.PlayType == 2)
    {
        VelocityRatio = 1.1f;
        engine::Physics2D::SetGravity({0, -110});
    }

    // 4.–6.
    BrekkaUtils::IsEditing = false;
    LocalizeTexts::Localize(GetGameObject());
    if (GameObject* tip = Node("DragTip"))
        tip->SetActive(false);

    // 7. A level that cannot load has already sent the scene home.
    ReloadGameScene();

    // 8.
    BindHandlers();

    // 9.
    if (GameObject* bubble = Node("BubbleShoot"))
    {
        Vec3 p = gm.Get3DPos(bubble);
        // The start point lies one unit below the shooter. BallPos receives it at z 0; then z
        // becomes kPaoZ for Pao and stays so in BallBeginPos, which is where NewBall puts new
        // balls.
        BallBeginPos = Vec3(p.x, p.y - 1, 0);
        if (GameObject* ballPos = Node("BallPos"))
            ballPos->GetTransform()->SetPosition(BallBeginPos);
        BallBeginPos.z = kPaoZ;
        if (GameObject* pao = Node("Pao"))
            pao->GetTransform()->SetPosition(BallBeginPos);
    }

    // 10.
    if (GameSceneAim* aim = Aim())
        aim->AddLineDot();

    // 11.
    ReloadDesk();
    ReloadBall();

    // 12. The tuning of this moment stands for the life of the scene.
    if (GameObject* ready = Node("BallReady"))
        ready->GetTransform()->SetLocalScale(Vec3::One() * gm.BallRadiusRatio);
    if (auto* shoot = NodeComponent<BubbleShoot>("BubbleShoot"))
        shoot->size = gm.BallRadiusRatio * 20.0f;
    MaxTouchOffsetDistance = 105.0f * gm.BallDragRatio;

    // 13.
    auto* shake = Node("ShakeBtn");
    auto* sound = Node("SoundBtn");
    auto* setting = Node("SettingBtn");
    if (shake && sound && setting && shake->GetRectTransform() && sound->GetRectTransform() &&
        setting->GetRectTransform())
    {
        // The open heights must be read before the two buttons are tucked under the settings
        // button below. In the reverse order the closed height would be stored and SetFan would
        // have nowhere to open to.
        ShakeBtnSavedY = shake->GetRectTransform()->AnchoredPosition().y;
        SoundBtnSavedY = sound->GetRectTransform()->AnchoredPosition().y;
        Vec2 closed = setting->GetRectTransform()->AnchoredPosition();
        shake->GetRectTransform()->SetAnchoredPosition(closed);
        sound->GetRectTransform()->SetAnchoredPosition(closed);
        for (GameObject* b : {shake, sound})
            if (auto* g = b->GetComponent<engine::CanvasGroup>())
                g->alpha = 0;
    }

    // 14.
    RefreshShakeBtnState();
    RefreshSountBtnState();
    // From here on StopScreenShake restores the camera pose. During the first level load above, it
    // leaves the camera alone.
    mCreated = true;
}

void GameScene::BindHandlers()
{
    if (auto* touch = NodeComponent<UGUIEvent>("TouchLayer"))
    {
        // The watch is captured by value beside this: a handler that outlives the scene then does
        // nothing instead of calling into a destroyed object.
        engine::Watch alive = mLifetime.GetWatch();
        touch->onPointerDown += [this, alive](engine::PointerEventData& e)
        {
            if (alive.Alive())
                OnTouchTouchLayerBegin(e);
        };
        touch->onDrag += [this, alive](engine::PointerEventData& e)
        {
            if (alive.Alive())
                OnDragTouchLayer(e);
        };
        touch->onPointerUp += [this, alive](engine::PointerEventData& e)
        {
            if (alive.Alive())
                OnTouchTouchLayerEnd(e);
        };
    }
    auto bind = [this](const char* node, void (GameScene::*handler)())
    {
        auto* button = NodeComponent<CustomButton>(node);
        if (!button)
        {
            // A missing button is logged and skipped, so the remaining buttons are still bound.
            engine::Log::Error("GameScene: no button \"{0}\"", node);
            return;
        }
        engine::Watch alive = mLifetime.GetWatch();
        button->onClick += [this, alive, handler]
        {
            if (alive.Alive())
                (this->*handler)();
        };
    };
    bind("CrazyShootBg", &GameScene::OnCrazyShootBtnClicked);
    bind("SettingBtn", &GameScene::OnSettingBtnClicked);
    bind("ShakeBtn", &GameScene::OnShakeBtnClicked);
    bind("SoundBtn", &GameScene::OnSoundBtnClicked);
}

void GameScene::OnCrazyShootBtnClicked()
{
    if (CannonSkill* cannon = Cannon())
        cannon->OnCrazyShootBtnClicked();
}

void GameScene::OnDestroy()
{
    // The tweens are stopped first and the watches expire next, so no guarded callback can enter
    // the scene while the base class finishes.
    mSettingTween.Kill();
    StopScreenShake();
    mLifetime.Expire();
    SceneBase::OnDestroy();
}

// --- level load ---

std::optional<std::string> GameScene::ResolveLevel(int level, std::string& levelId,
                                                   nlohmann::ordered_json& record)
{
    // Works without touching the scene or the saved progress. It returns nothing on success and
    // the reason on failure. On failure levelId and record may already have been overwritten, so
    // they are meaningful only after success.
    const int levelCount = ItemManager::Instance().LevelCount;
    const int n = WrapLevel(level, levelCount);
    auto row = LevelTemplate::Tem(engine::FormatInt(n));
    if (!row)
        return engine::Format("no row for level {0} in the level table", n);
    levelId = row->LevelID;
    const std::string path = engine::Format("Levels/{0}", levelId);
    std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text)
        return engine::Format("the level resource \"{0}\" is missing", path);
    // With exceptions switched off, a syntax error gives a discarded value, tested next, instead
    // of a throw.
    record = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (record.is_discarded())
        return engine::Format("the level resource \"{0}\" is not JSON", path);
    return std::nullopt;
}

// False means the scene is on its way home, but the two failures leave different states. An
// unresolved level changes nothing here, while a board that fails to build comes after the play
// count was raised, the old board destroyed and the per-level state reset, so the previous level
// cannot be resumed at that point.
bool GameScene::ReloadGameScene()
{
    GameManager& gm = GameManager::getInstance();

    // The level is resolved before anything is stored, so a level that cannot
    // load leaves the saved progress exactly as it was.
    std::string levelId;
    nlohmann::ordered_json record;
    const int storedLevel = gm.GetLevelIndex();
    if (auto problem = ResolveLevel(storedLevel, levelId, record))
    {
        engine::Log::Error("GameScene: level {0} cannot be played: {1}; back to the home screen", storedLevel,
                           *problem);
        GoHomeScene();
        return false;
    }

    // A level starts with no ball in hand and a still camera.
    DropHeldBall();
    StopScreenShake();

    // 1.–4.
    if (PlayFeedback* feedback = Feedback())
        feedback->ShowDragTip();
    Prefs().SetInt(
        GameManager::kOneLevelPlayTimesKey,
        Counts::Add(Prefs().GetIntInRange(GameManager::kOneLevelPlayTimesKey, 0, 0, Counts::kMaxCount), 1));
    TarvikHelper::SetOneTime(GameManager::kBeginGameTimeKey, 0);
    // Saved ahead of InitData and used in step 14, where a gift level hands the player the same
    // number back: someone arriving with 12 balls starts with 12, even if the level file says 30.
    PreBallCount = gm.BallCount;

    // 5.–6.
    gm.InitData();
    // Runs before the copies below, so the scene's gift and boss flags match what the manager
    // holds once it has been set up for this level.
    UseCrazy = false;
    mIsGiftLevel = gm.IsGiftLevel;
    mIsBossLevel = gm.IsBossLevel;
    mIsScreenShaking = false;
    mShakePoolUpdateTime = 0;
    if (GameObject* pao = Node("Pao"))
        pao->SetActive(false);

    // 7.
    if (GameObject* old = mMapObject.Get())
        engine::Destroy(old);
    // Both references are cleared before the new build, so a failed build leaves nothing pointing
    // at the destroyed board.
    mMapObject = nullptr;
    mMap = nullptr;

    // 8.–10.
    engine::Transform* mapNode = MapNode();
    // buildBoard, when set, takes the place of the standard builder. Either one must report
    // failure by a null object and may explain it in this string.
    std::string error;
    GameSceneBoard board =
        buildBoard ? buildBoard(mapNode, record, &error) : BuildBrekkaMap(mapNode, record, &error);
    if (!board.object)
    {
        engine::Log::Error("GameScene: level \"{0}\" does not load: {1}; back to the home screen", levelId,
                           error);
        GoHomeScene();
        return false;
    }
    mMapObject = board.object;
    mMap = board.map;

    // 11.
    int ballCount = board.ballCount;
    if (auto info = LevelInfoTemplate::Tem(levelId); info && info->ballCount >= 1)
        ballCount = info->ballCount;
    else if (!info)
        engine::Log::Warning(
            "GameScene: no level-info row for level \"{0}\"; the level file's ball count stands", levelId);

    // 12.
    board.object->GetTransform()->SetLocalPosition({0, 0, 0});
    // A width of 0 would divide by zero below; in that case the map node keeps its previous scale
    // and position.
    if (mapNode && board.width > 0)
    {
        // Cell centres sit half a cell in from the board's edges.
        const float scale = kBoardCells / static_cast<float>(board.width);
        // The columns are fitted to kBoardCells units: a board twice that many cells wide gets
        // scale 0.5, and its origin then sits 0.25 to the right of the left edge at -kBoardCells /
        // 2 and 0.25 above kBoardBottomY.
        mapNode->SetLocalScale(Vec3::One() * scale);
        mapNode->SetLocalPosition({-kBoardCells / 2 + scale / 2, kBoardBottomY + scale / 2, 0});
    }

    // 13.
    if (mIsGiftLevel && engine::Templates::IsTemplate(kRibbonsTemplate))
        engine::Templates::Instantiate(kRibbonsTemplate, board.object->GetTransform());

    // 14.
    gm.BallCount = mIsGiftLevel ? PreBallCount : ballCount;

    // 15.
    RefreshDiamond();
    RefreshLevelInfo();
    RefreshScore();
    // A gift level shows a full bar from its start; other levels begin with an empty one.
    RefreshLevelProgress(mIsGiftLevel ? 1.0f : 0.0f);
    RefreshLevelBall(gm.BallCount);
    RefreshCrazyBtn();

    // 16.
    for (const char* name : {"CrazyShootBg", "CrazyShootPro", "BallCountBg"})
        if (GameObject* node = Node(name))
            node->SetActive(!mIsGiftLevel);

    // 17.
    if (PlayFeedback* feedback = Feedback())
    {
        // Boss comes before gift should both flags be set. An ordinary level still makes the call,
        // with an empty text; only when the feedback component is absent does the scene start the
        // blocks' scale action itself.
        const char* key = mIsBossLevel ? "@1035" : mIsGiftLevel ? "@1036" : nullptr;
        feedback->FlySpecialLevelBoard(key ? StringTemplate::Text(key) : std::string());
    }
    else if (auto* map = dynamic_cast<BrekkaMap*>(mMap.Get()))
        map->BreakableBlocksScaleAction({});

    // 18.
    ShowBanner();
    return true;
}

// May be called with or without a ball in hand. The handle, the flag and the aiming dots are reset
// either way; the pull and the shooter's offset are reset only if a ball was there. Level loads
// and both end layers go through here first.
void GameScene::DropHeldBall()
{
    if (GameObject* ball = CurrentBallObj.Get())
    {
        engine::Destroy(ball);
        // The pull goes with the ball, as at a release.
        TouchOffset = Vec2();
        if (auto* bubble = NodeComponent<BubbleShoot>("BubbleShoot"))
            bubble->ResumeOffset();
    }
    CurrentBallObj = nullptr;
    HaveBall = false;
    // No preview runs without a held ball: dots left placed would stay frozen.
    if (GameSceneAim* aim = Aim())
        aim->SetLineDot();
}

void GameScene::StopScreenShake()
{
    // The tween is stopped before the pose is written back, since a shake still running could move
    // the camera away again.
    engine::TweenManager::Instance().Kill(kShakeTweenId);
    mIsScreenShaking = false;
    if (mCreated)
        if (engine::Camera* cam = MainCamera())
        {
            cam->GetTransform()->SetLocalPosition(mCameraRestPos);
            cam->GetTransform()->SetLocalRotation(mCameraRestRot);
        }
}

void GameScene::GoHomeScene()
{
    // A switch still running (the one that brought this scene in) would drop
    // the request, so it waits for that switch to end.
    if (LoadingScene::Loading)
    {
        // The request is only noted here; Update makes it again in the first frame that finds
        // Loading false.
        mGoHomePending = true;
        return;
    }
    mGoHomePending = false;
    LoadingScene::GotoScene("HomeScene", "LoadingScene");
}

void GameScene::Update()
{
    SceneBase::Update();
    // GoHomeScene clears the pending flag before it starts the switch, so a deferred request is
    // not repeated every frame.
    if (mGoHomePending && !LoadingScene::Loading)
        GoHomeScene();
}

// --- heads-up display ---

void GameScene::SetLabel(const std::string& node, const std::string& text)
{
    // A missing label is passed over silently, so the refresh methods need no checks of their own.
    if (auto* label = NodeComponent<engine::Text>(node))
        label->SetText(text);
}

void GameScene::RefreshDiamond()
{
    SetLabel("DiamondCountLabel", engine::FormatInt(GameManager::getInstance().GetDiamondCount()));
}

void GameScene::RefreshScore()
{
    RefreshScore(GameManager::getInstance().CurrentScore);
}

void GameScene::RefreshScore(int score)
{
    SetLabel("ScoreLabel", engine::FormatInt(score));
}

void GameScene::RefreshLevelProgress(float ratio)
{
    if (auto* pro = NodeComponent<engine::Image>("LevelPro"))
        pro->SetFillAmount(ratio);
}

void GameScene::RefreshLevelBall(int ballCount)
{
    SetLabel("BallCountLabel", engine::Format("X{0}", ballCount));
}

void GameScene::SetSprite(const std::string& node, int atlas, const std::string& name, bool nativeSize)
{
    auto* image = NodeComponent<engine::Image>(node);
    if (!image)
        return;
    // The number is cast without a check, so callers must pass a real AtlasType value. If the
    // sprite is not found, the image keeps its present picture.
    const engine::Sprite* sprite = UGUIAtlas::GetSprite(static_cast<UGUIAtlas::AtlasType>(atlas), name);
    if (!sprite)
        return;
    image->SetSprite(sprite);
    if (nativeSize)
        image->SetNativeSize();
}

void GameScene::RefreshLevelInfo()
{
    const int level = GameManager::getInstance().CurrentLevel;
    SetLabel("CurLevelLabel", engine::FormatInt(level));
    SetLabel("NextLevelLabel", engine::FormatInt(Counts::Add(level, 1, 1)));
    // c is the place within a run of five levels. Level 7 gives 2: dots 1 and 2 show LevelDot1,
    // dot 3 LevelDot2 and the last LevelBoss_02. Level 9 gives 4 and level 10 gives 0, raised to
    // 4, so both show three LevelDot1 and LevelBoss_01.
    int c = level % 5;
    if (c == 0)
        c = 4;
    GameObject* layer = Node("LevelDotLayer");
    for (int i = 1; i <= 4; ++i)
    {
        GameObject* dot =
            layer ? VornUtils::FindGameObjectByNameInAllChildren(layer, engine::Format("LevelDot{0}", i))
                  : nullptr;
        auto* image = dot ? dot->GetComponent<engine::Image>() : nullptr;
        if (!image)
            continue;
        std::string name =
            i < 4 ? (i - 1 < c ? "LevelDot1" : "LevelDot2") : (c == 4 ? "LevelBoss_01" : "LevelBoss_02");
        if (const engine::Sprite* s = UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::game, name))
            image->SetSprite(s);
    }
}

void GameScene::RefreshCrazyBtn()
{
    if (CannonSkill* cannon = Cannon())
    {
        cannon->RefreshCrazyBtn();
        return;
    }
    // Used only without a cannon component, which otherwise draws this bar itself. The cast forces
    // a float division, so half of kMaxCrazyEnergy fills half the bar.
    if (auto* pro = NodeComponent<engine::Image>("CrazyShootPro"))
        pro->SetFillAmount(static_cast<float>(GameManager::getInstance().CrazyEnergy) /
                           GameManager::kMaxCrazyEnergy);
}

// --- skins ---

void GameScene::ReloadDesk()
{
    const int k = UsedSkinNumber(kDeskUseIdxKey, ItemManager::Instance().desks().size());
    auto* desk = NodeComponent<engine::MeshRenderer>("desk");
    if (!desk)
        return;
    const char* paths[2] = {"Entities/Textures/DeskSkin_{0}", "Entities/Textures/DeskTop_{0}"};
    const std::string nn = TwoDigits(k);
    // Material slot 0 takes the skin and slot 1 the top, in the order of paths: skin 3 uses
    // DeskSkin_03 and DeskTop_03. A missing slot does not stop the other from changing.
    for (int i = 0; i < 2; ++i)
    {
        engine::Material* m = desk->GetMaterial(i);
        if (!m)
            continue;
        // The render system loads the texture from its cache before the next draw.
        m->SetMainTexture(nullptr);
        m->texturePaths["_MainTex"] = engine::Format(paths[i], nn);
    }
}

// A throwing Instantiate and a null result both end as a logged error and null, so callers have
// one case to test. The new ball is not recorded in CurrentBallObj or HaveBall; that is left to
// the caller.
GameObject* GameScene::NewBall()
{
    GameObject* desk = Node("desk");
    GameObject* ball = nullptr;
    try
    {
        ball = VornUtils::Instantiate(Ball::kTemplatePath, desk ? desk->GetTransform() : nullptr);
    }
    catch (const std::exception& e)
    {
        engine::Log::Error("GameScene: cannot make a ball: {0}", e.what());
        return nullptr;
    }
    if (!ball)
    {
        engine::Log::Error("GameScene: no ball template \"{0}\"", Ball::kTemplatePath);
        return nullptr;
    }
    // Set as a world position after parenting, so the desk's own placement does not shift the
    // start point.
    ball->GetTransform()->SetPosition(BallBeginPos);
    if (auto* renderer = ball->GetComponent<engine::MeshRenderer>())
        if (engine::Material* m = renderer->GetMaterial(0))
        {
            // A texture object takes precedence over the path. With neither set, the ball keeps
            // the look of its template.
            if (BallTexture)
                m->SetMainTexture(BallTexture);
            else if (!BallTexturePath.empty())
            {
                // The render system loads the skin from its cache before the next draw.
                m->SetMainTexture(nullptr);
                m->texturePaths["_MainTex"] = BallTexturePath;
            }
        }
    return ball;
}

void GameScene::ReloadBall()
{
    const int k = UsedSkinNumber(kBallUseIdxKey, ItemManager::Instance().balls().size());
    const std::string nn = TwoDigits(k);
    // Balls made from now on use this path; one already in play is not repainted. BallTexture is
    // cleared as well, because NewBall would otherwise prefer it and ignore the new skin.
    BallTexturePath = engine::Format("Entities/Textures/Ball_{0}", nn);
    BallTexture = nullptr;
    SetSprite("BallReady", static_cast<int>(UGUIAtlas::AtlasType::ballSkin), engine::Format("ball_{0}", nn),
              false);
}

// --- settings fan and switches ---

void GameScene::OnSettingBtnClicked()
{
    auto* button = NodeComponent<CustomButton>("SettingBtn");
    // The flag blocks a second press during a turn even if the node has no CustomButton to
    // disable.
    if (mSettingTurning || (button && !button->IsEnabled()))
        return;
    if (button)
        button->setEnable(false);
    mSettingTurning = true;
    IsOpen = !IsOpen;

    GameObject* setting = Node("SettingBtn");
    engine::Transform* t = setting ? setting->GetTransform() : nullptr;
    engine::Watch alive = mLifetime.GetWatch();
    // One whole turn each way from where the button stands: the angle is kept
    // here (a rotation forgets whole turns), so the turns already made are
    // dropped from it first.
    mSettingTween.Kill();
    // After opening, the angle stands at 360; this brings it to 0, so closing runs from 0 to -360.
    // The next opening again starts from 0 and runs to 360.
    mSettingAngle = std::remainder(mSettingAngle, 360.0f);
    const float target = mSettingAngle + (IsOpen ? 360.0f : -360.0f);
    mSettingTween = engine::Tween::To<float>([this] { return mSettingAngle; },
                                             [this, t, alive](const float& a)
                                             {
                                                 if (!alive.Alive())
                                                     return;
                                                 mSettingAngle = a;
                                                 if (t)
                                                     t->SetLocalEulerAngles({0, 0, a});
                                             },
                                             target, kSettingTurnTime)
                        .SetEase(engine::Ease::Linear)
                        .SetLink(alive)
                        .OnComplete(
                            [this, alive]
                            {
                                if (!alive.Alive())
                                    return;
                                // Releases the two locks taken at the press, so another press
                                // counts only once the turn is complete.
                                mSettingTurning = false;
                                if (auto* b = NodeComponent<CustomButton>("SettingBtn"))
                                    b->setEnable(true);
                            });
    // The fan moves alongside the turn rather than after it, and its own tweens do not affect when
    // the button is enabled again.
    SetFan(IsOpen);
}

void GameScene::SetFan(bool open)
{
    GameObject* setting = Node("SettingBtn");
    // The closed height is read from the settings button at each call, while the open heights are
    // the ones saved in Awake.
    const float closedY =
        setting && setting->GetRectTransform() ? setting->GetRectTransform()->AnchoredPosition().y : 0;
    struct Fan
    {
        const char* node;
        float openY;
    };
    for (Fan f : {Fan{"ShakeBtn", ShakeBtnSavedY}, Fan{"SoundBtn", SoundBtnSavedY}})
    {
        GameObject* go = Node(f.node);
        if (!go || !go->GetRectTransform())
            continue;
        engine::RectTransform* rt = go->GetRectTransform();
        // Only y changes, because Awake already moved both buttons to the x of the settings
        // button.
        Vec2 to{rt->AnchoredPosition().x, open ? f.openY : closedY};
        engine::tweens::AnchorPos(rt, to, kFanTime)
            .SetEase(engine::Ease::Linear)
            .SetLink(mLifetime.GetWatch());
        if (auto* g = go->GetComponent<engine::CanvasGroup>())
            engine::tweens::Fade(g, open ? 1.0f : 0.0f, kFanTime)
                .SetEase(engine::Ease::Linear)
                .SetLink(mLifetime.GetWatch());
    }
}

void GameScene::OnShakeBtnClicked()
{
    // Every stored value other than 1 counts as off, so a press then turns the shake on. With
    // nothing stored the default is on, and the first press turns it off. The icon refresh rereads
    // the preference and so depends on SetShake having stored it.
    const int value = Prefs().GetInt(GameManager::kShakeStateKey, 1) != 1 ? 1 : 0;
    GameManager::getInstance().SetShake(value == 1);
    RefreshShakeBtnState();
}

void GameScene::RefreshShakeBtnState()
{
    const bool on = Prefs().GetInt(GameManager::kShakeStateKey, 1) == 1;
    SetSprite("ShakeBtn", static_cast<int>(UGUIAtlas::AtlasType::game), on ? "Shake_01" : "Shake_02", true);
}

void GameScene::OnSoundBtnClicked()
{
    SampleSound2D::SetIsSoundEffectMute(!SampleSound2D::IsSoundEffectMute());
    RefreshSountBtnState();
}

void GameScene::RefreshSountBtnState()
{
    SetSprite("SoundBtn", static_cast<int>(UGUIAtlas::AtlasType::game),
              SampleSound2D::IsSoundEffectMute() ? "Sound_02" : "Sound_01", true);
}

void GameScene::ShowBanner()
{
    if (mIsShowBanner)
        return;
    // The flag is set only when the manager returns true, so a failed attempt is repeated at the
    // next level load and a successful one is not.
    if (GameManager::getInstance().ShowBanner())
        mIsShowBanner = true;
}

// --- touch layer and level end ---

// The cannon's share of a touch comes first: a touch-down starts an armed
// cannon, and while it fires it takes the drags and the releases; the
// aiming sees every other event.
void GameScene::OnTouchTouchLayerBegin(engine::PointerEventData& ped)
{
    // Unlike drags and releases, a touch-down reaches both components whatever IsCrazy says. The
    // aiming comes second and so meets the state the cannon has just left.
    if (CannonSkill* cannon = Cannon())
        cannon->OnTouchBegin(ped);
    if (GameSceneAim* aim = Aim())
        aim->OnTouchBegin(ped);
}

void GameScene::OnDragTouchLayer(engine::PointerEventData& ped)
{
    // The flag alone decides: while it is set, a drag never falls through to the aiming, even
    // without a cannon component.
    if (GameManager::getInstance().IsCrazy)
    {
        if (CannonSkill* cannon = Cannon())
            cannon->OnDrag(ped);
    }
    else if (GameSceneAim* aim = Aim())
        aim->OnDrag(ped);
}

void GameScene::OnTouchTouchLayerEnd(engine::PointerEventData& ped)
{
    // While the cannon fires, a release ends here and reaches neither component.
    if (GameManager::getInstance().IsCrazy)
        return;
    if (GameSceneAim* aim = Aim())
        aim->OnTouchEnd(ped);
}

void GameScene::PopGameFinish(bool isRewardLevel)
{
    // The ball is dropped before the layer opens, so none stays in hand behind it; PopDieLayer
    // keeps the same order.
    DropHeldBall();
    if (LevelEnd* end = End())
        end->PopFinishLayer(isRewardLevel);
}

void GameScene::PopDieLayer()
{
    DropHeldBall();
    if (LevelEnd* end = End())
        end->PopDieLayer();
}

// --- physics step ---

void GameScene::FixedUpdate()
{
    const float dt = engine::Time::FixedDeltaTime();
    GameManager& gm = GameManager::getInstance();

    // 1. The finger keeps upright while the hint moves it.
    if (DragTipIsShow)
        if (GameObject* finger = Node("DragFinger"))
            finger->GetTransform()->SetLocalRotation(engine::Quat::Identity());
    PlayFeedback* feedback = Feedback();
    // 2.
    if (feedback)
        feedback->ShakeWindowStep(dt);
    // 3.
    if (!gm.IsCrazy)
    {
        // The aiming needs a ball in hand to step, while the cannon needs only IsCrazy; one fixed
        // step never runs both.
        if (GameSceneAim* aim = Aim(); aim && HaveBall)
            aim->AimStep(dt);
    }
    else if (CannonSkill* cannon = Cannon())
        cannon->Step(dt);
    // 4.
    if (!gm.IsGetWWWAdsInfo && gm.UseNetGameControlJson)
    {
        // Time is counted only while the document is wanted and not yet fetched, so the polling
        // stops by itself once IsGetWWWAdsInfo is set.
        mGetAdsInfoUpdateTime += dt;
        if (mGetAdsInfoUpdateTime >= kAdsInfoPollSeconds)
        {
            // Subtracting the interval instead of zeroing the timer keeps the excess: an overrun
            // of 0.02 seconds counts towards the next poll, so the pace does not drift.
            mGetAdsInfoUpdateTime -= kAdsInfoPollSeconds;
            gm.RefreshGameControlJsonData();
        }
    }
    // 5.
    if (feedback)
        feedback->HapticStep(dt);
}
