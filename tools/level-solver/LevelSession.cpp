/*
 * Plays one level of the real game without a display and reads the result back as plain numbers.
 * PrepareProcess comes first, then one successful Load, after which Shoot, Settle and Wait push
 * the engine forward frame by frame and State can be read between them. Shots reach the game as
 * pointer events on the scene, never as direct changes to a ball. The game answers through the
 * Outcome link, which sets the won and lost flags that stop the frame loops. The engine and the
 * game manager are process-wide, so the session itself holds little more than the scene pointer,
 * those flags, a frame count and the ball budget.
 */
#include "tools/level-solver/LevelSession.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Preferences.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIKinds.h"
#include "framework/FrameworkKinds.h"
#include "framework/LoadingScene.h"
#include "framework/SampleSound2D.h"
#include "game/Ball.h"
#include "game/BoardKinds.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaBounce.h"
#include "game/BrekkaMap.h"
#include "game/EditorParams.h"
#include "game/GameManager.h"
#include "game/GamePlatform.h"
#include "game/GameRandom.h"
#include "game/GameScene.h"
#include "game/GameScenes.h"
#include "game/ItemManager.h"

namespace LevelSolver
{

namespace
{
// The default portrait window; the launcher's world position follows from it.
constexpr int kScreenWidth = 768;
constexpr int kScreenHeight = 1366;
// Where the finger goes down (any point of the touch layer does).
constexpr float kPressX = kScreenWidth * 0.5f;
constexpr float kPressY = kScreenHeight * 0.75f;
constexpr float kPullScale = 300.0f;
// 2026-06-01 10:00 local, as the headless game runs.
constexpr int64_t kClockStart = 639158616000000000;

// The board as it rests: long enough for the entry board (boss and gift
// levels) and the blocks' grow-in to finish, as a player would wait.
constexpr float kEntryWaitNormal = 0.6f;
constexpr float kEntryWaitShow = 2.5f;

// Reads the game's two counters, not the speed of any body, so a group that moves on its own does
// not by itself keep the board from being quiet.
bool Quiet(const GameManager& gm)
{
    return gm.OnDeskBallCount <= 0 && gm.OnDeskBlockCount <= 0;
}
} // namespace

void LevelSession::PrepareProcess(const std::string& dataRoot, unsigned seed)
{
    // The first call settles everything for the life of the process: a later call with another
    // seed or data root changes nothing.
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    if (!dataRoot.empty())
        engine::Resources::SetDataRoot(dataRoot);
    engine::Settings::Current().seed = seed;
    engine::Settings::Current().headless = true;
    engine::Clock::UseGameTime(kClockStart);
    engine::Engine::Instance().SetHeadless(true);
    engine::Screen::SetSize(kScreenWidth, kScreenHeight);

    engine::UIKinds::RegisterAll();
    engine::RegisterRenderKinds();
    RegisterFrameworkKinds();
    RegisterLoadingScenes();
    RegisterBoardKinds();
    RegisterAimKinds();
    RegisterLevelScene();
    engine::Physics2D::Install();

    // The same seed goes to the engine settings above and to the game's own generator here, so
    // both start alike in each process.
    GameRandom::Seed(seed);
    // Sounds resolve to nothing: no device, and no table lookups to log.
    SampleSound2D::OnKey2Audio = [](const std::string&, std::string&, bool&, float&, float&) { return true; };
    SampleSound2D::OnKey2AudioNoParam = [](const std::string&, std::string&) { return true; };
    SampleSound2D::SetIsSoundEffectMute(true);
    SampleSound2D::SetIsBackgroundMute(true);
    ItemManager::Instance().Initialize();
}

// The won and lost flags and the frame count keep their values here, so each load wants a fresh
// session.
bool LevelSession::Load(int level, std::string& error)
{
    // The level number reaches the game only through this preference: neither the manager nor the
    // scene is handed it, so it has to be stored before both are brought up.
    engine::Preferences::Instance().SetInt(GameManager::kLevelIndexKey, level);
    GameManager::getInstance();
    if (!engine::SceneManager::LoadScene(GameScene::kSceneName))
    {
        error = "the level screen could not be loaded";
        return false;
    }
    engine::GameObject* root = engine::FindGameObject(GameScene::kSceneName);
    mScene = root ? root->GetComponent<GameScene>() : nullptr;
    if (!mScene || !mScene->MapObject())
    {
        error = engine::Format("level {0} could not be built", level);
        return false;
    }
    // The game's own end test decides; its popups are not needed here.
    GameManager::getInstance().SetGameScene(mScene, &mOutcome, mScene->AliveWatch());
    const GameManager& gm = GameManager::getInstance();
    // Taken before any shot, because State later reads the same counter as the balls still left.
    mBudget = gm.BallCount;
    // These frames count towards State().time as well, so the clock of a session does not start at
    // zero after a load.
    Wait(gm.IsGiftLevel || gm.IsBossLevel ? kEntryWaitShow : kEntryWaitNormal);
    return true;
}

// The link is handed to the game only after Load has found mScene set, so the forwarding calls use
// it without a test.
void LevelSession::Outcome::RefreshLevelBlockProgress(float ratio)
{
    mSession.mScene->RefreshLevelBlockProgress(ratio);
}

void LevelSession::Outcome::RefreshLevelBallCount(int ballCount)
{
    mSession.mScene->RefreshLevelBallCount(ballCount);
}

void LevelSession::Outcome::RefreshScore(int score)
{
    mSession.mScene->RefreshScore(score);
}

// The flag for a reward level is ignored: either kind of finish counts as a win.
void LevelSession::Outcome::PopGameFinish(bool)
{
    mSession.mWon = true;
}

void LevelSession::Outcome::PopDieLayer()
{
    mSession.mLost = true;
}

// Works on the live board and changes nothing. Without a map only the manager's counters, the
// flags and the time are filled in, and the block counts stay 0.
BoardState LevelSession::State() const
{
    const GameManager& gm = GameManager::getInstance();
    BoardState s;
    s.ballsLeft = gm.BallCount;
    s.ballsUsed = gm.UseBallCount;
    s.giftLevel = gm.IsGiftLevel;
    s.won = mWon;
    s.lost = mLost;
    s.settled = Quiet(gm);
    // Counts only frames run by Shoot, Settle and Wait; 150 frames of 1/60 s give 2.5 s.
    s.time = static_cast<float>(mFrames) * engine::Engine::kHeadlessFrameTime;
    engine::GameObject* map = mScene ? mScene->MapObject() : nullptr;
    if (!map)
        return s;
    for (BrekkaBlock* b : map->GetComponentsInChildren<BrekkaBlock>(true))
    {
        if (b->IsJustShow)
            continue;
        // A block that is neither normal, glass nor TNT is counted nowhere, so it never holds back
        // a score.
        if (b->IsNormal())
            ++s.normalLeft;
        else if (b->IsGlass() || b->IsTNT())
            ++s.breakableLeft;
    }
    // Breaking the reward counts as one hit more than BlockCount: 3 counted hits give 3, and 4
    // once it is finished. When the reward has gone from a gift level, the full count is reported,
    // so the value does not drop back to 0 after the break.
    if (BrekkaBounce* reward = map->GetComponentInChildren<BrekkaBounce>(true))
        s.rewardHits = reward->BlockCount + (reward->mIsFinish ? 1 : 0);
    else if (gm.IsGiftLevel)
        s.rewardHits = BrekkaBounce::kCountedHits + 1;
    return s;
}

std::vector<std::string> LevelSession::BlocksLeft() const
{
    std::vector<std::string> out;
    engine::GameObject* map = mScene ? mScene->MapObject() : nullptr;
    if (!map)
        return out;
    const engine::Transform* frame = map->GetTransform();
    for (BrekkaBlock* b : map->GetComponentsInChildren<BrekkaBlock>(true))
    {
        if (b->IsJustShow || !b->IsNormal())
            continue;
        // Measured in the map's own frame, so the place of the map in the world does not show in
        // the result.
        const engine::Vec3 p = frame->InverseTransformPoint(b->GetTransform()->Position());
        const bool loose =
            b->BlockRigidBody && b->BlockRigidBody->BodyType() == engine::RigidbodyType2D::Dynamic;
        // Rounded to a tenth: 1.26 becomes 12.6, then 13, then 1.3.
        out.push_back(engine::Format("({0}, {1}){2}", engine::FormatDecimal(std::round(p.x * 10) / 10),
                                     engine::FormatDecimal(std::round(p.y * 10) / 10),
                                     loose ? " loose" : ""));
    }
    return out;
}

// Without a scene the defaults of AimLimits are returned.
AimLimits LevelSession::Limits() const
{
    AimLimits l;
    if (mScene)
    {
        l.maxPull = mScene->MaxTouchOffsetDistance;
        l.maxPullY = mScene->MaxTouchOffsetY;
        l.minShot = mScene->MinShotDistance;
        l.velocityRatio = mScene->VelocityRatio;
    }
    return l;
}

// On an ordinary level this is the count noted at load, so it does not shrink as balls are shot. A
// gift level without a BrekkaMap gives 0, which leaves the solver no shots to try.
int LevelSession::BallBudget() const
{
    const GameManager& gm = GameManager::getInstance();
    if (!gm.IsGiftLevel)
        return mBudget;
    const auto* map = mScene ? dynamic_cast<const BrekkaMap*>(mScene->Map()) : nullptr;
    return map ? map->BallCount : 0;
}

bool LevelSession::BoardMoves() const
{
    engine::GameObject* map = mScene ? mScene->MapObject() : nullptr;
    if (!map)
        return false;
    for (EditorParams* p : map->GetComponentsInChildren<EditorParams>(true))
        if (p->MoveActionType != 0 || p->RotateActionType != 0)
            return true;
    return false;
}

engine::Vec2 LevelSession::Shoot(engine::Vec2 pull)
{
    if (!mScene)
        return {};
    engine::PointerEventData ped;
    ped.position = engine::Vec2(kPressX, kPressY);
    ped.pressPosition = ped.position;
    mScene->OnTouchTouchLayerBegin(ped);
    // Read after the press handler has run, since the drag target is measured from this point.
    const engine::Vec3 begin = mScene->BeginPos;
    if (engine::Camera* cam = mScene->MainCamera())
    {
        // A pull of (-30, -60) puts the target 0.1 to the left of the start and 0.2 below it, at
        // the same depth.
        const engine::Vec3 target(begin.x + pull.x / kPullScale, begin.y + pull.y / kPullScale, begin.z);
        const engine::Vec3 screen = cam->WorldToScreenPoint(target);
        // The delta needs the old position, so it is worked out before the next line overwrites
        // it.
        ped.delta = engine::Vec2(screen.x, screen.y) - ped.position;
        ped.position = engine::Vec2(screen.x, screen.y);
    }
    mScene->OnDragTouchLayer(ped);
    // Read while the drag is still held, before the frames and the release can change it.
    const engine::Vec2 taken = mScene->TouchOffset;
    // The launch takes the velocity of the last physics step of the hold;
    // two frames of 1/60 s always hold one step of 1/50 s.
    engine::Engine::Instance().RunFrames(2);
    mFrames += 2;
    mScene->OnTouchTouchLayerEnd(ped);
    return taken;
}

// The default of 12 s is about 720 frames. When they run out the board may still be moving, and
// State then reports settled as false.
void LevelSession::Settle(float maxSeconds)
{
    const int limit = static_cast<int>(maxSeconds / engine::Engine::kHeadlessFrameTime);
    const GameManager& gm = GameManager::getInstance();
    for (int i = 0; i < limit && !Decided(); ++i)
    {
        // A frame runs before the first test, so the shot just released has a chance to show in
        // the counters.
        engine::Engine::Instance().RunFrames(1);
        ++mFrames;
        if (!Quiet(gm))
            continue;
        // A broken reward swells before the level is won: wait for it.
        if (gm.IsGiftLevel)
            if (BrekkaBounce* reward = mScene->MapObject()
                                           ? mScene->MapObject()->GetComponentInChildren<BrekkaBounce>(true)
                                           : nullptr)
                if (reward->mIsFinish)
                    continue;
        break;
    }
}

void LevelSession::Wait(float seconds)
{
    // Rounded to the nearest frame, where Settle cuts off: 0.6 s is 36 frames. Unlike Settle, this
    // goes on when the board is quiet and stops early only when the level is decided.
    const int frames = static_cast<int>(seconds / engine::Engine::kHeadlessFrameTime + 0.5f);
    for (int i = 0; i < frames && !Decided(); ++i)
    {
        engine::Engine::Instance().RunFrames(1);
        ++mFrames;
    }
}

} // namespace LevelSolver
