// The level screen as the player runs it: the real template, tables and
// levels, the whole gameplay installed, on the headless display (SDL's
// software renderer at the default 768 x 1366). The board is the packaged
// level with the most blocks.
//
// Each benchmark replays that level in place, waits out the entry effect,
// and measures a stretch of play; the set-up between stretches is not timed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/DelayedCalls.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TweenManager.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/store/Preferences.h"
#include "engine/ui/Display.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "framework/LevelTemplate.h"
#include "game/AimEnvironment.h"
#include "game/Ball.h"
#include "game/CannonSkill.h"
#include "game/GameManager.h"
#include "game/GamePlatform.h"
#include "game/GameScene.h"
#include "game/GameSceneAim.h"
#include "game/GameScenes.h"
#include "game/ItemManager.h"
#include "game/Trajectory.h"
#include "tests/support/LevelScreenSetup.h"

using namespace engine;

namespace
{

using BenchClock = std::chrono::steady_clock;

struct DensestLevel
{
    int number = 1;
    int blocks = 0;
};

// The level number whose board has the most blocks.
DensestLevel FindDensestLevel()
{
    DensestLevel best;
    const int count = ItemManager::Instance().LevelCount;
    for (int n = 1; n <= count; ++n)
    {
        auto row = LevelTemplate::Tem(FormatInt(n));
        if (!row)
            continue;
        std::optional<std::string> text = Resources::LoadText("Levels/" + row->LevelID);
        if (!text)
            continue;
        auto record = nlohmann::ordered_json::parse(*text, nullptr, false);
        if (record.is_discarded() || !record.contains("blocks"))
            continue;
        const int blocks = int(record["blocks"].size());
        if (blocks > best.blocks)
            best = {n, blocks};
    }
    return best;
}

// The level screen, opened once per process and replayed in place.
class LevelScreen
{
public:
    static LevelScreen& Get()
    {
        static LevelScreen screen;
        return screen;
    }

    GameScene* Scene() const { return mScene; }
    const DensestLevel& Level() const { return mLevel; }

    // The level from its start, past the entry effect and the board's scale-in.
    void Replay()
    {
        // A full energy bar, so the cannon can be armed at once.
        Preferences::Instance().SetInt(GameManager::kLevelIndexKey, mLevel.number);
        Preferences::Instance().SetInt(GameManager::kCrazyEnergyKey, GameManager::kMaxCrazyEnergy);
        mScene->ReloadGameScene();
        Engine::Instance().RunFrames(180);
    }

    // Arms the cannon and starts its stream with a touch at the launcher,
    // then lets the stream fill the board for warmSeconds.
    void StartCannonStream(float warmSeconds)
    {
        mScene->OnCrazyShootBtnClicked();
        mScene->Cannon()->CannonTouchDown(mScene->BallBeginPos);
        for (int i = 0; i < int(warmSeconds * 60); ++i)
        {
            KeepFiring();
            Engine::Instance().RunFrames(1);
        }
    }

    // The stream never runs out while measured.
    static void KeepFiring() { GameManager::getInstance().CrazyTime = GameManager::kCrazyTime; }

    static int BallsInFlight(GameScene& s)
    {
        GameObject* desk = s.Node("desk");
        return desk ? int(desk->GetComponentsInChildren<Ball>(false).size()) : 0;
    }

private:
    LevelScreen()
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        Log::SetStderrEnabled(false);
        Clock::UseGameTime(*TicksFromDateTime({2026, 6, 1, 10, 0, 0}));
        Preferences::Instance().Close();
        Preferences::Instance().DeleteAll();
        GamePlatform::Install(nullptr);
        GameManager::Clear();
        ItemManager::Clear();
        ItemManager::Instance().Initialize();

        Engine::Instance().ResetForTests();
        EventSystem::Instance().Reset();
        RegisterLevelScreen();
        if (!OpenHeadlessDisplay())
        {
            Log::Fatal("The display could not be opened");
            std::abort();
        }

        mLevel = FindDensestLevel();
        Preferences::Instance().SetInt(GameManager::kLevelIndexKey, mLevel.number);
        SceneManager::LoadScene(GameScene::kSceneName);
        GameObject* root = FindGameObject("GameScene");
        mScene = root ? root->GetComponent<GameScene>() : nullptr;
        if (!mScene)
        {
            Log::Fatal("The level screen could not be built");
            std::abort();
        }
    }

    GameScene* mScene = nullptr;
    DensestLevel mLevel;
};

// The rest of a frame around one fixed step, as the main loop runs it, so
// that removed balls and finished tweens leave the world between steps.
void RestOfFrame()
{
    World& world = World::Instance();
    world.RunPendingStarts();
    world.RunUpdate();
    Routines::Instance().Update();
    DelayedCalls::Instance().Update(Time::DeltaTime());
    TweenManager::Instance().Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
    world.RunLateUpdate();
    world.ProcessDestroys();
}

// One fixed step of the level screen in a cannon stream: every component's
// fixed update (the scene's step with the cannon's fire timer, the balls'
// flight and casts, the block rules), the physics step with its contact
// dispatch. Only the fixed step is timed.
void BM_LevelSceneCannonStreamStep(benchmark::State& state)
{
    LevelScreen& screen = LevelScreen::Get();
    GameScene& s = *screen.Scene();
    World& world = World::Instance();
    const float dt = Time::FixedDeltaTime();
    constexpr int kStepsPerReplay = 150;
    int steps = kStepsPerReplay;
    double balls = 0, samples = 0;
    for (auto _ : state)
    {
        if (steps == kStepsPerReplay)
        {
            state.PauseTiming();
            screen.Replay();
            screen.StartCannonStream(1.0f);
            steps = 0;
            state.ResumeTiming();
        }
        LevelScreen::KeepFiring();
        Time::BeginFrame(dt);
        const auto start = BenchClock::now();
        Time::SetInFixedStep(true);
        world.RunPendingStarts();
        world.RunFixedUpdate();
        Physics2D::Simulate(dt);
        Time::SetInFixedStep(false);
        const auto end = BenchClock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // The rest of the frame is not the step: out of the CPU column too.
        state.PauseTiming();
        RestOfFrame();
        if (++steps % 10 == 0)
        {
            balls += LevelScreen::BallsInFlight(s);
            samples += 1;
        }
        state.ResumeTiming();
    }
    state.counters["blocks"] = screen.Level().blocks;
    state.counters["level"] = screen.Level().number;
    state.counters["balls_in_flight"] = samples > 0 ? balls / samples : 0;
}
BENCHMARK(BM_LevelSceneCannonStreamStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The aiming share of the physics step with a ball held on the full board:
// the scene's preview (up to 100 circle-cast samples against the real board)
// and the placement of its dots. The synthetic 100-sample preview over a
// board that never stops the line is bench_aim's BM_TrajectoryPreviewFullBoard.
void BM_LevelSceneAimStep(benchmark::State& state)
{
    LevelScreen& screen = LevelScreen::Get();
    GameScene& s = *screen.Scene();
    screen.Replay();
    // A touch at the launcher pulled down and to the right: the line leaves
    // up and to the left, bouncing off the side wall into the board.
    const Vec2 at = {384, 1000};
    PointerEventData down;
    down.position = at;
    down.pressPosition = at;
    s.OnTouchTouchLayerBegin(down);
    PointerEventData drag = down;
    drag.position = {at.x + 120, at.y - 160};
    s.OnDragTouchLayer(drag);
    const float dt = Time::FixedDeltaTime();
    for (auto _ : state)
        s.Aim()->AimStep(dt);
    // The samples of the last preview, as the step computed it.
    Vec2 origin;
    if (GameObject* ballPos = s.Node("BallPos"))
        origin = {ballPos->GetTransform()->Position().x, ballPos->GetTransform()->Position().y};
    GameObject* held = s.CurrentBallObj.Get();
    const Trajectory::Preview preview = Trajectory::CalculateTrajectory(
        Trajectory::PreviewInput::ForGame(s.ballVeclocity, origin,
                                          held ? held->GetComponent<Ball>() : nullptr),
        BoardAimEnvironment::Instance());
    state.counters["points"] = double(preview.points.size());
    state.counters["held"] = held ? 1 : 0;
    PointerEventData up = drag;
    s.OnTouchTouchLayerEnd(up);
}
BENCHMARK(BM_LevelSceneAimStep)->Unit(benchmark::kMicrosecond);

// One whole frame of the level screen mid-play (a cannon stream over the
// full board): the fixed steps that fall in it, input, updates, tweens and
// the software render of the 3D board and the heads-up display. p50 and p99
// are the median and 99th-percentile frame.
void BM_LevelSceneFrame(benchmark::State& state)
{
    LevelScreen& screen = LevelScreen::Get();
    GameScene& s = *screen.Scene();
    constexpr int kFramesPerReplay = 180;
    int frames = kFramesPerReplay;
    std::vector<double> frameMs;
    for (auto _ : state)
    {
        if (frames == kFramesPerReplay)
        {
            state.PauseTiming();
            screen.Replay();
            screen.StartCannonStream(1.0f);
            frames = 0;
            state.ResumeTiming();
        }
        LevelScreen::KeepFiring();
        const auto start = BenchClock::now();
        Engine::Instance().Tick(Engine::kHeadlessFrameTime);
        frameMs.push_back(std::chrono::duration<double, std::milli>(BenchClock::now() - start).count());
        ++frames;
    }
    std::sort(frameMs.begin(), frameMs.end());
    auto percentile = [&](double p) {
        const size_t rank = size_t(std::ceil(p / 100.0 * double(frameMs.size())));
        return frameMs.empty() ? 0.0 : frameMs[std::clamp<size_t>(rank, 1, frameMs.size()) - 1];
    };
    state.counters["p50_ms"] = percentile(50);
    state.counters["p99_ms"] = percentile(99);
    state.counters["balls_in_flight"] = LevelScreen::BallsInFlight(s);
    const LogicalSize size = Display::Instance().Device().Size();
    state.counters["width"] = size.width;
    state.counters["height"] = size.height;
}
BENCHMARK(BM_LevelSceneFrame)->Unit(benchmark::kMicrosecond);

} // namespace
