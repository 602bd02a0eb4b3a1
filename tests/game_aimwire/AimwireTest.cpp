// Aiming, launch and play feedback on the real level screen, headless, with
// the packaged levels, a fake clock and a scripted platform.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TweenManager.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Display.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputScript.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "framework/FrameworkKinds.h"
#include "framework/LevelInfoTemplate.h"
#include "framework/LevelTemplate.h"
#include "framework/LoadingScene.h"
#include "framework/SampleSound2D.h"
#include "framework/StringTemplate.h"
#include "framework/UGUIAtlas.h"
#include "framework/VornUtils.h"
#include "game/AimEnvironment.h"
#include "game/Ball.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaMap.h"
#include "game/BrekkaNormal.h"
#include "game/BubbleShoot.h"
#include "game/CannonSkill.h"
#include "game/DieReborn.h"
#include "game/DieSkip.h"
#include "game/FinishNormal.h"
#include "game/GameScene.h"
#include "game/GameSceneAim.h"
#include "game/GameScenes.h"
#include "game/PlayFeedback.h"
#include "game/Trajectory.h"
#include "tests/support/LevelSceneFixture.h"

using namespace engine;

namespace
{

// Plays the level screen by hand and checks what it leaves behind: the held ball, its velocity,
// preview dots, sounds, tweens, camera and popups. A shot runs in a fixed order: Down takes a
// ball, Drag sets the pull, Up launches or drops it. Step runs one aim step in between, so a test
// decides whether the velocity was refreshed before the release. Touches and launches are read
// back as keys in the shared sounds list, which grows until a test clears it. Tests about timing
// run frames on the fake clock, 60 to the second.
class AimwireTest : public LevelSceneTest
{
protected:
    AimwireTest() : LevelSceneTest("game_aimwire", true) {}

    void SetUp() override
    {
        LevelSceneTest::SetUp();
        // Sound keys are recorded, and resolve to no clip.
        RecordSounds(false);
    }

    // Press point and current point are the same, so an event built here carries no drag distance.
    // The scene has to remember where Down happened to work out the pull.
    static PointerEventData At(Vec2 screen)
    {
        PointerEventData ped;
        ped.position = screen;
        ped.pressPosition = screen;
        return ped;
    }
    static void Down(GameScene& s, Vec2 p)
    {
        PointerEventData ped = At(p);
        s.OnTouchTouchLayerBegin(ped);
    }
    static void Drag(GameScene& s, Vec2 p)
    {
        PointerEventData ped = At(p);
        s.OnDragTouchLayer(ped);
    }
    static void Up(GameScene& s, Vec2 p)
    {
        PointerEventData ped = At(p);
        s.OnTouchTouchLayerEnd(ped);
    }
    static void Step(GameScene& s) { s.Aim()->AimStep(Time::FixedDeltaTime()); }

    // The pull a drag between two screen points gives, computed apart from the handlers.
    static Vec2 PullFor(GameScene& s, Vec2 from, Vec2 to)
    {
        // Both points go to world space before z is dropped. The limits are read from the scene's
        // own fields, so retuning the scene moves the expected pull along with it.
        const Vec3 a = s.Screen2World(from);
        const Vec3 b = s.Screen2World(to);
        Trajectory::AimSettings set;
        set.velocityRatio = s.VelocityRatio;
        set.maxTouchOffsetDistance = s.MaxTouchOffsetDistance;
        return Trajectory::PullFromDrag({a.x, a.y}, {b.x, b.y}, set);
    }

    int Count(const std::string& key) const
    {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), key));
    }
    int Launches() const { return Count("2021") + Count("2022"); }

};

// Screen pixels, with y growing downward. From kPress to kPull is 84 left and 150 down, about 172
// px, which gives a pull well over the weakest one that shoots.
constexpr Vec2 kPress{384, 1000};
constexpr Vec2 kPull{300, 1150}; // down and to the left: aims up and to the right

TEST_F(AimwireTest, DragAndReleaseLaunchesOneBallWithThePullVelocity)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    const int balls = gm().BallCount;
    ASSERT_GT(balls, 0);

    Down(*s, kPress);
    EXPECT_EQ(Count("2018"), 1);
    // Until the release the ball exists but is hidden, kinematic and a trigger, so it neither
    // falls nor collides while the player aims. The release has to undo all three, as checked
    // further down.
    GameObject* held = s->CurrentBallObj.Get();
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(held->ActiveSelf());
    EXPECT_EQ(held->GetComponent<Rigidbody2D>()->BodyType(), RigidbodyType2D::Kinematic);
    EXPECT_TRUE(held->GetComponent<CircleCollider2D>()->IsTrigger());

    Drag(*s, kPull);
    const Vec2 pull = PullFor(*s, kPress, kPull);
    EXPECT_NEAR(s->TouchOffset.x, pull.x, 1e-3f);
    EXPECT_NEAR(s->TouchOffset.y, pull.y, 1e-3f);
    EXPECT_GT(pull.Length(), s->MinShotDistance);
    EXPECT_EQ(s->NodeComponent<BubbleShoot>("BubbleShoot")->offset, s->TouchOffset);
    Step(*s);
    // The launch velocity points against the pull and is divided by VelocityRatio: a pull of (-3,
    // -6) at a ratio of 0.5 would give (6, 12).
    const Vec2 want = -pull / s->VelocityRatio;
    EXPECT_NEAR(s->ballVeclocity.x, want.x, 1e-3f);
    EXPECT_NEAR(s->ballVeclocity.y, want.y, 1e-3f);

    // The ball leaves the stock and joins the balls in play in the same call, so the two counters
    // move together. The held ball and the pull are cleared as well, which leaves a stray later
    // release with nothing to shoot.
    Up(*s, kPull);
    EXPECT_EQ(Launches(), 1);
    EXPECT_EQ(gm().BallCount, balls - 1);
    EXPECT_EQ(gm().OnDeskBallCount, 1);
    EXPECT_EQ(s->CurrentBallObj.Get(), nullptr);
    EXPECT_EQ(s->TouchOffset, Vec2());
    ASSERT_FALSE(held->IsDestroyed());
    EXPECT_TRUE(held->ActiveSelf());
    EXPECT_FALSE(held->GetComponent<CircleCollider2D>()->IsTrigger());
    EXPECT_EQ(held->GetComponent<Rigidbody2D>()->BodyType(), RigidbodyType2D::Dynamic);
    EXPECT_TRUE(held->GetComponent<Ball>()->IsBallActive());

    // The ball flies up from the launch point on its own.
    const float y0 = held->GetTransform()->Position().y;
    Engine::Instance().RunFrames(6);
    ASSERT_FALSE(held->IsDestroyed());
    EXPECT_GT(held->GetTransform()->Position().y, y0);
    // A second release without a new touch launches nothing.
    Up(*s, kPull);
    EXPECT_EQ(Launches(), 1);
}

TEST_F(AimwireTest, ReleaseAtOrUnderTheMinimumPullDropsTheBall)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    const int balls = gm().BallCount;
    struct Case
    {
        const char* what;
        Vec2 pull;
        bool shoots;
    };
    // The comparison with the minimum is strict. A pull of (18, -24) is exactly 30 long and is
    // dropped, while (18.01, -24) is about 30.006 long and shoots, so turning "greater" into "at
    // least" fails the third case.
    const Case cases[] = {
        {"no drag", {0, 0}, false},
        {"straight up, held at y -20", {0, -20}, false},
        {"exactly the minimum", {18, -24}, false},
        {"just over the minimum", {18.01f, -24}, true},
    };
    int launched = 0;
    for (const Case& c : cases)
    {
        Down(*s, kPress);
        GameObject* held = s->CurrentBallObj.Get();
        ASSERT_NE(held, nullptr) << c.what;
        // Written past the drag handler, which would limit the pull, so that its length is exact.
        // The release then comes at the press point and has to use this stored pull, not one
        // worked out from its own position.
        s->TouchOffset = c.pull;
        Step(*s);
        Up(*s, kPress);
        // Neither the sounds nor the stock is reset between cases, so the expectation is a running
        // total: 0, 0, 0, then 1. A dropped ball takes nothing from the stock.
        launched += c.shoots ? 1 : 0;
        EXPECT_EQ(Launches(), launched) << c.what;
        EXPECT_EQ(gm().BallCount, balls - launched) << c.what;
        EXPECT_EQ(s->CurrentBallObj.Get(), nullptr) << c.what;
        EXPECT_EQ(held->IsDestroyed(), !c.shoots) << c.what;
    }
    // A drag straight up is held at the y limit and gives that same weak pull.
    Down(*s, kPress);
    Drag(*s, {384, 800});
    EXPECT_EQ(s->TouchOffset, Vec2(0, s->MaxTouchOffsetY));
    Up(*s, {384, 800});
    EXPECT_EQ(Launches(), launched);
}

TEST_F(AimwireTest, ReleaseVelocityIsTheLastStepsOrTheFinalPullWithoutAStep)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    // The two points lie on either side of the press, 54 px left and 66 px right of it. The
    // velocities they give differ in the sign of x, so one cannot pass for the other.
    const Vec2 early{330, 1100};
    const Vec2 late{450, 1200};
    struct Case
    {
        const char* what;
        bool stepBetween;
        Vec2 pullFrom;
    };
    const Case cases[] = {
        {"stepped after the first drag: that step's velocity", true, early},
        {"no step since touch-down: the final pull", false, late},
    };
    for (const Case& c : cases)
    {
        Down(*s, kPress);
        GameObject* ball = s->CurrentBallObj.Get();
        ASSERT_NE(ball, nullptr);
        Drag(*s, early);
        // With a step here the velocity comes from the early pull, and the later drag does not
        // reach it before the release. Without one, nothing has been worked out for this touch and
        // the release has to use the pull it holds. The second case runs after the first, so a
        // velocity left over from that shot would fail it.
        if (c.stepBetween)
            Step(*s);
        Drag(*s, late);
        Up(*s, late);
        const Vec2 want = -PullFor(*s, kPress, c.pullFrom) / s->VelocityRatio;
        EXPECT_NEAR(s->ballVeclocity.x, want.x, 1e-3f) << c.what;
        EXPECT_NEAR(s->ballVeclocity.y, want.y, 1e-3f) << c.what;
        ASSERT_FALSE(ball->IsDestroyed()) << c.what;
        const Vec2 v = ball->GetComponent<Rigidbody2D>()->Velocity();
        EXPECT_NEAR(v.x, want.x, 1e-3f) << c.what;
        EXPECT_NEAR(v.y, want.y, 1e-3f) << c.what;
    }
}

TEST_F(AimwireTest, PreviewDotsFollowTheTrajectoryAndParkOnRelease)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    GameObject* layer = s->Node("DotLayer");
    ASSERT_NE(layer, nullptr);
    for (int i : {0, 34, 99})
        EXPECT_NE(s->Aim()->Dot(i), nullptr) << i;

    Down(*s, kPress);
    Drag(*s, kPull);
    Step(*s);
    const Vec3 o = s->Node("BallPos")->GetTransform()->Position();
    // The expected path starts at BallPos with the velocity the step stored and runs through the
    // current environment, so a wrong dot points at the drawing and not at a different velocity.
    Trajectory::Preview want = Trajectory::CalculateTrajectory(
        Trajectory::PreviewInput::ForGame(s->ballVeclocity, {o.x, o.y}, nullptr), AimEnvironment::Current());
    ASSERT_GE(want.points.size(), 3u);
    EXPECT_EQ(s->HitLineColor, want.lineColor);
    RectTransform* layerRect = layer->GetRectTransform();
    for (int i = 0; i < s->ShowLineDotCount; ++i)
    {
        GameObject* dot = s->Aim()->Dot(i);
        ASSERT_NE(dot, nullptr);
        // The dot of each index belongs to the path point of the same index. Dots past the last
        // point must be hidden, or the tail of a longer preview would stay on screen: with 20
        // points, dots 0 to 19 show and the rest do not.
        if (i < static_cast<int>(want.points.size()))
        {
            const Vec2 ui = gm().GetUGUIPos(layerRect, Vec3(want.points[i].x, want.points[i].y, 0));
            const Vec2 at = dot->GetRectTransform()->AnchoredPosition();
            EXPECT_NEAR(at.x, ui.x, 1e-2f) << i;
            EXPECT_NEAR(at.y, ui.y, 1e-2f) << i;
            EXPECT_EQ(dot->GetComponent<Image>()->GetColor(), want.lineColor) << i;
            EXPECT_TRUE(dot->ActiveSelf()) << i;
        }
        else
            EXPECT_FALSE(dot->ActiveSelf()) << i;
    }
    // The path rises from the launch point.
    EXPECT_GT(want.points[5].y, want.points[0].y);

    Up(*s, kPull);
    for (int i = 0; i < s->LineDotCount; ++i)
        EXPECT_FALSE(s->Aim()->Dot(i)->ActiveSelf()) << i;
}

// Three states are tried in turn on one scene: an empty stock, a gift level with that same empty
// stock, and an ended level. The single touch sound expected at the end is the gift level's, so
// the two refused touches must be silent.
TEST_F(AimwireTest, TouchesThatTakeNoBall)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    // A normal level with no balls left: no ball, no sound.
    gm().BallCount = 0;
    Down(*s, kPress);
    EXPECT_FALSE(s->HaveBall);
    EXPECT_EQ(s->CurrentBallObj.Get(), nullptr);
    EXPECT_EQ(Count("2018"), 0);
    // A gift level never runs out.
    gm().IsGiftLevel = true;
    Down(*s, kPress);
    EXPECT_TRUE(s->HaveBall);
    EXPECT_NE(s->CurrentBallObj.Get(), nullptr);
    Up(*s, kPress);
    // After the level has ended every touch is ignored.
    gm().IsGiftLevel = false;
    gm().BallCount = 3;
    gm().IsEndGame = true;
    Down(*s, kPress);
    EXPECT_EQ(s->CurrentBallObj.Get(), nullptr);
    EXPECT_EQ(Count("2018"), 1);
}

TEST_F(AimwireTest, ReloadDropsTheHeldBallAndParksTheDots)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    Down(*s, kPress);
    Drag(*s, kPull);
    Step(*s);
    GameObject* held = s->CurrentBallObj.Get();
    ASSERT_NE(held, nullptr);
    // Without this, the later check that the dot is hidden could pass on a dot that had not been
    // shown at all.
    ASSERT_TRUE(s->Aim()->Dot(3)->ActiveSelf());
    ASSERT_TRUE(s->ReloadGameScene());
    EXPECT_EQ(s->CurrentBallObj.Get(), nullptr);
    EXPECT_FALSE(s->HaveBall);
    EXPECT_FALSE(s->Aim()->Dot(3)->ActiveSelf());
    Up(*s, kPull);
    EXPECT_EQ(Launches(), 0);
}

// How many dots are not parked as SetLineDot() parks them (hidden, at the
// world origin).
int PlacedDots(GameScene& s)
{
    int n = 0;
    for (int i = 0; i < s.Aim()->DotCount(); ++i)
    {
        GameObject* dot = s.Aim()->Dot(i);
        // The conditional covers the whole test, because || binds tighter than ?:. A hidden dot
        // that was left away from the origin therefore counts as placed too.
        n += dot->ActiveSelf() || dot->GetTransform()->Position() != Vec3() ? 1 : 0;
    }
    return n;
}

// Every block of the normal family turns loose at once, as under a blast;
// the last of them to go ends the level.
void LoosenEveryBlock(GameScene& s)
{
    for (BrekkaBlock* b : s.MapObject()->GetComponentsInChildren<BrekkaBlock>(true))
        if (auto* normal = dynamic_cast<BrekkaNormal*>(b))
        {
            b->BlockRigidBody->SetBodyType(RigidbodyType2D::Dynamic);
            normal->CountLoose();
        }
}

// A level that ends while the finger holds a ball drops the ball with its
// aim: no dot shows through the tip, the ball bonus or under the popup, and
// the bubble springs back, while the finger goes on pulling.
TEST_F(AimwireTest, ALevelEndingUnderAHeldBallParksItsDots)
{
    struct Case
    {
        const char* what;
        std::function<void(GameScene&)> end;
        std::function<bool()> popupOpen;
        const char* shot;
    };
    const Case cases[] = {
        {"won: the last blocks fall", [](GameScene& s) { LoosenEveryBlock(s); },
         [] { return FinishNormal::Live() != nullptr; }, "held-aim-then-win"},
        {"lost: the end check finds no ball", [this](GameScene&)
         {
             // The stock is emptied first because SubOnDeskBlock leads to the end check, which has
             // to find it at zero. The ball under the finger does not save the level.
             gm().BallCount = 0;
             gm().SubOnDeskBlock();
         },
         [] { return DieSkip::Live() != nullptr || DieReborn::Live() != nullptr; }, "held-aim-then-loss"},
    };
    EventSystem& es = EventSystem::Instance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameScene* s = Open(1);
        ASSERT_NE(s, nullptr);
        Engine::Instance().RunFrames(30);
        // These go through the event system and not straight to the handlers, so the press stays
        // open and the moves in the loop below reach the scene as a finger's would.
        es.PointerDown(kPress);
        es.PointerMove(kPull);
        Engine::Instance().RunFrames(2);
        ASSERT_NE(s->CurrentBallObj.Get(), nullptr);
        ASSERT_GT(PlacedDots(*s), 0);

        c.end(*s);
        int placedOnceEnded = 0;
        int framesEnded = 0;
        int framesUnderPopup = 0;
        // Waits for the popup for up to 600 frames, or 10 s, and then stays under it for 40. A
        // popup that does not open, or is open for fewer frames in that time, fails the check
        // after the loop.
        for (int f = 0; f < 600 && framesUnderPopup < 40; ++f)
        {
            // The point shifts by (12, 8) px every other frame, so each frame brings a real move.
            // A resting finger would not show whether a drag after the end brings back the dots or
            // the bubble's stretch.
            es.PointerMove(f % 2 ? kPull : kPull + Vec2{12, 8});
            Engine::Instance().RunFrames(1);
            if (gm().IsEndLayerPoped)
            {
                placedOnceEnded = std::max(placedOnceEnded, PlacedDots(*s));
                if (++framesEnded == 20)
                    Display::Instance().RequestScreenshot(std::string(c.shot) + "-ended");
            }
            framesUnderPopup += c.popupOpen() ? 1 : 0;
        }
        EXPECT_EQ(framesUnderPopup, 40);
        EXPECT_GT(framesEnded, 0);
        EXPECT_EQ(placedOnceEnded, 0);
        EXPECT_EQ(s->CurrentBallObj.Get(), nullptr);
        EXPECT_EQ(s->NodeComponent<BubbleShoot>("BubbleShoot")->offset, Vec2());
        Display::Instance().RequestScreenshot(c.shot);
        Engine::Instance().RunFrames(2);
        es.PointerUp(kPull);
        EXPECT_EQ(Launches(), 0);
    }
}

TEST_F(AimwireTest, MouseDragOnTheScreenLaunchesAndScreenshotsShowAimAndFlight)
{
    // Pictures left by an earlier run would satisfy the exists checks at the end.
    std::filesystem::remove_all(ShotDir());
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    const int balls = gm().BallCount;
    Engine::Instance().RunFrames(60);
    std::string error;
    auto script = InputScript::Parse("2 down 384 1000\n"
                                     "4 move 360 1060\n"
                                     "6 move 330 1120\n"
                                     "8 move 310 1150\n"
                                     "14 screenshot aim\n"
                                     "18 up 310 1150\n"
                                     "30 screenshot flight\n",
                                     error);
    ASSERT_TRUE(script) << error;
    InputSystem::Instance().SetScript(*script);
    // Frame 12 comes after the last move at 8 and before the release at 18, so the ball is still
    // in hand here. The next 24 frames reach 36, past both the release and the second screenshot
    // at 30.
    Engine::Instance().RunFrames(12);
    ASSERT_NE(s->CurrentBallObj.Get(), nullptr);
    EXPECT_GT(s->TouchOffset.Length(), s->MinShotDistance);
    Engine::Instance().RunFrames(24);
    EXPECT_EQ(Launches(), 1);
    EXPECT_EQ(gm().BallCount, balls - 1);
    EXPECT_TRUE(std::filesystem::exists(ShotDir() / "aim.png"));
    EXPECT_TRUE(std::filesystem::exists(ShotDir() / "flight.png"));
}

TEST_F(AimwireTest, CannonModeLeavesTheAimingOutAndNormalModeAimsOnce)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    const int balls = gm().BallCount;
    // In cannon mode the touch takes no ball to aim.
    gm().IsCrazy = true;
    Down(*s, kPress);
    EXPECT_EQ(s->CurrentBallObj.Get(), nullptr);
    EXPECT_EQ(Count("2018"), 0);
    Up(*s, kPull);
    gm().IsCrazy = false;
    // Out of it, one touch is one aimed ball.
    Down(*s, kPress);
    Drag(*s, kPull);
    Step(*s);
    Up(*s, kPull);
    // The totals cover both halves of the test, so one sound, one launch and one ball less also
    // say that the cannon-mode touch added nothing.
    EXPECT_EQ(Count("2018"), 1);
    EXPECT_EQ(Launches(), 1);
    EXPECT_EQ(gm().BallCount, balls - 1);
}

// The preview dots under "DotLayer", by name.
int LineDotsUnder(GameScene& s)
{
    int n = 0;
    for (const auto& child : s.Node("DotLayer")->Children())
        n += child->Name().rfind("lineDot", 0) == 0;
    return n;
}

// The level screen is built the same way at every visit: its parts are its
// own, so a second visit in the same run holds the same 100 dots, logs
// nothing the first did not, and one touch is still one aimed ball.
TEST_F(AimwireTest, SecondVisitIsExactlyTheFirst)
{
    struct Visit
    {
        int dots = 0;
        std::vector<std::string> warnings;
        int touchSounds = 0;
        int launches = 0;
    };
    auto visit = [&]
    {
        Visit v;
        // The sink writes through a pointer to this visit's own list and covers the opening of the
        // level alone. It must come off before v goes away, which is why it is removed ahead of
        // the early return below.
        Log::SetSink(
            [](LogLevel level, std::string_view line, void* user)
            {
                if (level >= LogLevel::Warning)
                    static_cast<std::vector<std::string>*>(user)->emplace_back(line);
            },
            &v.warnings);
        sounds.clear();
        GameScene* s = Open(1);
        Log::SetSink(nullptr, nullptr);
        // A visit that cannot open the level goes back with zeros, which the checks for 100 dots,
        // one touch sound and one launch turn into failures.
        if (!s)
            return v;
        Engine::Instance().RunFrames(2);
        v.dots = LineDotsUnder(*s);
        EXPECT_EQ(s->Aim()->DotCount(), s->LineDotCount);
        Down(*s, kPress);
        Drag(*s, kPull);
        Step(*s);
        Up(*s, kPull);
        v.touchSounds = Count("2018");
        v.launches = Launches();
        return v;
    };
    const Visit first = visit();
    const Visit second = visit();
    for (const Visit* v : {&first, &second})
    {
        EXPECT_EQ(v->dots, 100);
        EXPECT_EQ(v->touchSounds, 1);
        EXPECT_EQ(v->launches, 1);
    }
    EXPECT_EQ(second.warnings, first.warnings);
    for (const std::string& w : second.warnings)
        EXPECT_EQ(w.find("already set"), std::string::npos) << w;
}

// --- feedback ---

TEST_F(AimwireTest, ShakeWindowShakesOnFifteenBlocksAndRestsAfterwards)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    const float dt = Time::FixedDeltaTime();
    // Feeds blocks into the shake window, runs ten steps so that it closes, and returns whether a
    // shake was started. Kill doubles as the probe: it gives the number of tweens it stopped under
    // the shake's id, so finding the shake also ends it.
    auto burst = [&](int blocks)
    {
        for (int i = 0; i < blocks; ++i)
            gm().PushBlockToShakePool();
        for (int i = 0; i < 10; ++i)
            s->Feedback()->ShakeWindowStep(dt);
        EXPECT_FALSE(gm().IsOpenShakePool);
        EXPECT_EQ(gm().ShakePoolBlockCount, 0);
        return TweenManager::Instance().Kill(GameScene::kShakeTweenId) > 0;
    };
    // The pool is back at 0 after a burst, so these 14 do not carry over and the next burst
    // reaches the threshold with its own 15 blocks.
    EXPECT_FALSE(burst(14));
    EXPECT_FALSE(s->mIsScreenShaking);
    EXPECT_TRUE(burst(15));
    // Killed above without its end: the rest flag stays, so another burst waits.
    EXPECT_TRUE(s->mIsScreenShaking);
    EXPECT_FALSE(burst(15));
}

TEST_F(AimwireTest, CameraShakeMovesTheCameraAndReloadKillsIt)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    Transform* cam = s->MainCamera()->GetTransform();
    const Vec3 rest = cam->Position();
    gm().IsShake = false; // the camera shakes whatever the haptics switch says
    s->Feedback()->ShakeScreen();
    EXPECT_TRUE(s->mIsScreenShaking);
    Engine::Instance().RunFrames(2);
    const Vec3 moved = cam->Position();
    EXPECT_GT(moved.y, rest.y);
    EXPECT_LE(std::fabs(moved.x - rest.x), 0.15f + 1e-4f);
    s->Feedback()->ShakeScreen(); // ignored while shaking
    ASSERT_TRUE(s->ReloadGameScene());
    EXPECT_FALSE(s->mIsScreenShaking);
    EXPECT_EQ(cam->Position(), rest);
    Engine::Instance().RunFrames(20);
    EXPECT_EQ(cam->Position(), rest);

    // Played out, it comes back to rest and allows the next shake after 1 s more.
    s->Feedback()->ShakeScreen();
    // 18 frames are 0.3 s, by which time the movement is over while the flag is still up. Another
    // 66 make 84 frames, or 1.4 s, which is past the extra second, and the flag is down.
    Engine::Instance().RunFrames(18);
    EXPECT_EQ(cam->Position(), rest);
    EXPECT_TRUE(s->mIsScreenShaking);
    Engine::Instance().RunFrames(66);
    EXPECT_FALSE(s->mIsScreenShaking);
}

TEST_F(AimwireTest, HapticTicksAtMostOncePerHalfSecond)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    const float dt = Time::FixedDeltaTime();
    struct Case
    {
        bool on;
        int stepsBetween;
        int ticks;
    };
    // Two impacts are sent in each case. After 15 fixed steps the half second is not over and the
    // second impact is swallowed; after 30 it gets through. With the switch off, neither is felt.
    const Case cases[] = {{true, 15, 1}, {true, 30, 2}, {false, 30, 0}};
    for (const Case& c : cases)
    {
        platform.haptics = 0;
        gm().IsShake = c.on;
        gm().IsShakeOnAndroid = false;
        s->mShakeUpdateTimeAndroid = 0;
        gm().TapticImpact();
        for (int i = 0; i < c.stepsBetween; ++i)
            s->Feedback()->HapticStep(dt);
        gm().TapticImpact();
        EXPECT_EQ(platform.haptics, c.ticks) << c.stepsBetween << (c.on ? " on" : " off");
    }
}

TEST_F(AimwireTest, DragHintShowsAtLoadHidesAtTouchAndRestartsCleanly)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    GameObject* tip = s->Node("DragTip");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(s->DragTipIsShow);
    EXPECT_TRUE(tip->ActiveSelf());
    // A second show replaces the first: one fade and one endless sequence.
    s->Feedback()->ShowDragTip();
    Engine::Instance().RunFrames(30);
    EXPECT_NEAR(tip->GetComponent<CanvasGroup>()->Alpha(), 1.0f, 1e-4f);
    Down(*s, kPress);
    EXPECT_FALSE(s->DragTipIsShow);
    Engine::Instance().RunFrames(30);
    EXPECT_FALSE(tip->ActiveSelf());
    GameObject* arrow = s->Node("DragArrow");
    EXPECT_EQ(arrow->GetRectTransform()->SizeDelta(), Vec2(50, 40));
    s->Feedback()->ShowDragTip();
    s->Feedback()->ShowDragTip();
    EXPECT_EQ(TweenManager::Instance().Kill(static_cast<const void*>(tip)), 2);
}

// The drag hint leaves the same way whatever ends it, the first touch or
// arming the cannon: it fades out over 0.3 s, its arrow stops at once, and
// once hidden no sequence of it is left running.
TEST_F(AimwireTest, DragHintFadesOutAndStopsOnTheFirstTouchAndOnArming)
{
    struct Case
    {
        const char* what;
        std::function<void(GameScene&)> hide;
        const char* shot;
    };
    const Case cases[] = {
        {"first touch", [](GameScene&) { EventSystem::Instance().PointerDown(kPress); }, "hint-fade-touch"},
        {"cannon armed", [](GameScene& s) { Tap(s, "CrazyShootBg"); }, "hint-fade-arming"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gm().SetCrazyEnergy(GameManager::kMaxCrazyEnergy);
        GameScene* s = Open(1);
        ASSERT_NE(s, nullptr);
        GameObject* tip = s->Node("DragTip");
        auto* group = tip->GetComponent<CanvasGroup>();
        RectTransform* arrow = s->Node("DragArrow")->GetRectTransform();
        // Shown, and its arrow on its way back in (1.0 s into the sequence).
        Engine::Instance().RunFrames(60);
        ASSERT_NEAR(group->Alpha(), 1.0f, 1e-4f);
        const Vec2 moving = arrow->SizeDelta();
        // The arrow has to be off its rest size here, or the check that it freezes in place would
        // also pass for an arrow that snapped back at once.
        ASSERT_NE(moving, Vec2(50, 40));

        c.hide(*s);
        EXPECT_FALSE(s->DragTipIsShow);
        Engine::Instance().RunFrames(9); // half the fade
        EXPECT_TRUE(tip->ActiveSelf());
        // The wide bounds around 0.5 leave the easing of the fade open, yet rule out a tip that
        // vanished at once or has not begun to fade.
        EXPECT_GT(group->Alpha(), 0.1f);
        EXPECT_LT(group->Alpha(), 0.9f);
        EXPECT_EQ(arrow->SizeDelta(), moving);
        Display::Instance().RequestScreenshot(c.shot);
        // 21 frames in all are 0.35 s, past the 0.3 s fade. The arrow returns to its rest size
        // once the tip is hidden, and the 90 frames further down would expose a sequence that
        // still stretches it.
        Engine::Instance().RunFrames(12);
        EXPECT_FALSE(tip->ActiveSelf());
        EXPECT_EQ(arrow->SizeDelta(), Vec2(50, 40));
        EXPECT_FALSE(TweenManager::Instance().IsTweening(static_cast<const void*>(tip)));
        Engine::Instance().RunFrames(90);
        EXPECT_EQ(arrow->SizeDelta(), Vec2(50, 40));
        EventSystem::Instance().PointerUp(kPress);
    }
}

TEST_F(AimwireTest, EntryBoardOnBossAndGiftLevelsOnly)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    // Counts by name prefix among the canvas's direct children, active or not, so a board that has
    // flown out must be taken off the canvas and not just hidden.
    auto boards = [&]
    {
        int n = 0;
        GameObject* canvas = s->Node("Canvas");
        Transform* t = canvas->GetTransform();
        for (int i = 0; i < t->ChildCount(); ++i)
            n += t->GetChild(i)->GetGameObject()->Name().rfind("FlyBoard", 0) == 0 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(boards(), 0);
    s->Feedback()->FlySpecialLevelBoard("Boss level");
    ASSERT_EQ(boards(), 1);
    GameObject* text = VornUtils::FindGameObjectByNameInAllChildren(s->Node("Canvas"), "Bg");
    ASSERT_NE(text, nullptr);
    Engine::Instance().RunFrames(60); // 1.0 s: still on screen
    EXPECT_EQ(boards(), 1);
    Engine::Instance().RunFrames(30); // past 1.4 s: gone
    EXPECT_EQ(boards(), 0);

    // A normal level: no board, and the blocks start to grow 0.3 s after the load.
    ASSERT_TRUE(s->ReloadGameScene());
    EXPECT_EQ(boards(), 0);
    auto* map = dynamic_cast<BrekkaMap*>(s->Map());
    ASSERT_NE(map, nullptr);
    ASSERT_FALSE(map->NormalBlocks.empty());
    Transform* block = map->NormalBlocks.front()->GetTransform();
    const float start = block->LocalScale().x;
    ASSERT_LT(start, 1.0f);
    Engine::Instance().RunFrames(16); // 0.27 s
    EXPECT_EQ(block->LocalScale().x, start);
    Engine::Instance().RunFrames(60);
    EXPECT_GT(block->LocalScale().x, start);

    // A gift level announces itself with its string-table text.
    Preferences::Instance().SetInt(GameManager::kLevelIndexKey, 5);
    ASSERT_TRUE(s->ReloadGameScene());
    ASSERT_EQ(boards(), 1);
    GameObject* bg = VornUtils::FindGameObjectByNameInAllChildren(s->Node("Canvas"), "Bg");
    ASSERT_NE(bg, nullptr);
    const std::string shown =
        VornUtils::FindGameObjectByNameInAllChildren(bg, "Text")->GetComponent<engine::Text>()->GetText();
    EXPECT_EQ(shown, StringTemplate::Text("@1036"));
    // A lookup that handed back the key itself would satisfy the line above, so the key is ruled
    // out as the shown text.
    EXPECT_NE(shown, "@1036");
    Engine::Instance().RunFrames(40);
    Display::Instance().RequestScreenshot("gift-entry");
    Engine::Instance().RunFrames(2);
}

TEST_F(AimwireTest, WinTipHandsOverAfterItsSequence)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    struct Case
    {
        bool perfect;
        bool reward;
        Color color;
    };
    const Case cases[] = {{true, true, Color(0.99606097f, 0.8980235f, 0.399993f, 1)},
                          {false, false, Color(0.399993f, 1.0f, 0.643126f, 1)}};
    for (const Case& c : cases)
    {
        int calls = 0;
        // Starts as the opposite of the expected flag, so a callback that does not run, or passes
        // on the wrong value, cannot match by chance.
        bool got = !c.reward;
        s->Feedback()->ShowNiceBallTips(
            c.perfect,
            [&](bool reward)
            {
                ++calls;
                got = reward;
            },
            c.reward);
        GameObject* tipText = VornUtils::FindGameObjectByNameInAllChildren(s->Node("Canvas"), "NiceBallTip");
        ASSERT_NE(tipText, nullptr);
        auto* label =
            VornUtils::FindGameObjectByNameInAllChildren(tipText, "Text")->GetComponent<engine::Text>();
        EXPECT_EQ(label->GetColor(), c.color);
        EXPECT_FALSE(label->GetText().empty());
        Engine::Instance().RunFrames(60); // 1.0 s
        EXPECT_EQ(calls, 0);
        // This makes 66 frames, or 1.1 s, so the hand-over lies between 1.0 and 1.1 s after the
        // tip was shown, and the count shows it came once.
        Engine::Instance().RunFrames(6);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got, c.reward);
        Engine::Instance().RunFrames(2);
    }
}

} // namespace
