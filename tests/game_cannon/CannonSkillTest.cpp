// The cannon on the real level screen, built headless from its template over
// the packaged tables and levels, with a fake clock and a scripted platform.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Display.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "framework/CustomButton.h"
#include "framework/FrameworkKinds.h"
#include "framework/LoadingScene.h"
#include "framework/SampleSound2D.h"
#include "framework/StringTemplate.h"
#include "framework/Tips.h"
#include "framework/UGUIAtlas.h"
#include "game/Ball.h"
#include "game/CannonSkill.h"
#include "game/GameScene.h"
#include "game/GameScenes.h"
#include "game/TarvikHelper.h"
#include "tests/support/LevelSceneFixture.h"

using namespace engine;

namespace
{

// Adds a shot log to the level scene fixture. Shots are observed through the sound they play, so a
// change of those sound keys breaks the counts in every test here that reads mShots.
class CannonSkillTest : public LevelSceneTest
{
protected:
    CannonSkillTest() : LevelSceneTest("game_cannon", true) {}

    void SetUp() override
    {
        // The base set-up goes first; the hook set below replaces the resolver and passes each key
        // on to the previous one. The lambda holds this fixture, so it must not stay installed
        // after the test.
        LevelSceneTest::SetUp();
        // Every shot plays "2021" or "2022": record them with their game time.
        SampleSound2D::OnKey2Audio =
            [this](const std::string& key, std::string& clip, bool& loop, float& delay, float& volume)
        {
            if (key == "2021" || key == "2022")
                mShots.push_back({key, Time::CurrentTime()});
            return mPrevSoundResolver ? mPrevSoundResolver(key, clip, loop, delay, volume) : false;
        };
    }

    // Energy is written to the preferences before the level opens, so the scene starts with it.
    // Returns null if the level does not open, so callers assert on the result.
    GameScene* Open(int level, int energy)
    {
        Preferences::Instance().SetInt(GameManager::kCrazyEnergyKey, energy);
        GameScene* s = LevelSceneTest::Open(level);
        if (s)
            s->RefreshCrazyBtn();
        return s;
    }

    // The touch that starts the cannon, at the launcher.
    static void TouchDown(GameScene& s) { s.Cannon()->CannonTouchDown(s.BallBeginPos); }

    // Looks for one exact line in the log of the scripted platform. Order and repeats do not
    // matter, so a test that runs several cases has to clear the log between them.
    bool BridgeHas(const std::string& line) const
    {
        return std::find(platform.bridge.begin(), platform.bridge.end(), line) != platform.bridge.end();
    }

    // The state in which the ordinary launcher is usable again: cannon hidden, hint gone, button
    // enabled. Arming reverses each of these.
    void ExpectLauncherUi(GameScene& s)
    {
        EXPECT_FALSE(Active(s, "Pao"));
        EXPECT_TRUE(Active(s, "BubbleShoot"));
        EXPECT_TRUE(Active(s, "BallBounceBg"));
        EXPECT_EQ(s.CannonTip.Get(), nullptr);
        EXPECT_TRUE(s.NodeComponent<CustomButton>("CrazyShootBg")->IsEnabled());
    }

    struct Shot
    {
        std::string key;
        double time;
    };
    std::vector<Shot> mShots;
};

// Follows the full life of one charge: a press arms the cannon, a touch starts the stream, and
// time alone ends it. Arming and firing are separate states, IsReadyCrazy and IsCrazy, and energy
// is spent on arming, not on the first shot.
TEST_F(CannonSkillTest, FullBarArmsThenTheTouchFiresTheWholeStream)
{
    GameScene* s = Open(1, GameManager::kMaxCrazyEnergy);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(Time::FixedDeltaTime(), 0.02f);
    EXPECT_TRUE(s->IsCrazyEnergyFull);
    EXPECT_EQ(s->NodeComponent<Image>("CrazyShootBg")->sprite, GameSprite("CrazyShootBg02"));
    const int balls = gm().BallCount;

    s->OnCrazyShootBtnClicked();
    // Armed: energy spent and stored, the hint up, the launcher swapped for the cannon.
    EXPECT_TRUE(gm().IsReadyCrazy);
    EXPECT_EQ(gm().CrazyEnergy, 0);
    // Stored at once, so leaving the level after arming does not give the charge back.
    EXPECT_EQ(Preferences::Instance().GetInt(GameManager::kCrazyEnergyKey, -1), 0);
    EXPECT_TRUE(Active(*s, "Pao"));
    EXPECT_FALSE(Active(*s, "BubbleShoot"));
    EXPECT_FALSE(Active(*s, "BallBounceBg"));
    EXPECT_FALSE(s->NodeComponent<CustomButton>("CrazyShootBg")->IsEnabled());
    ASSERT_NE(s->CannonTip.Get(), nullptr);
    EXPECT_TRUE(BridgeHas("UEvent_Skill|levelid,1,loop,0,pay,0,result,1"));
    Engine::Instance().RunFrames(60);
    EXPECT_NEAR(s->CannonTip.Get()->GetComponent<CanvasGroup>()->alpha, 1.0f, 1e-4f);
    // Armed and waiting, nothing fires.
    EXPECT_TRUE(mShots.empty());

    const double start = Time::CurrentTime();
    TouchDown(*s);
    EXPECT_TRUE(gm().IsCrazy);
    EXPECT_TRUE(s->UseCrazy);
    EXPECT_EQ(s->CannonTip.Get(), nullptr);
    // The pull points straight down at full length, which sends the balls straight up.
    EXPECT_EQ(s->TouchOffset, Vec2(0, -s->MaxTouchOffsetDistance));
    // The first ball leaves inside the touch call itself, before any frame has run.
    ASSERT_EQ(mShots.size(), 1u);

    // Allows about 7 s of frames for a stream of about 5 s, so a cannon that never closes ends the
    // loop and fails the check below.
    for (int i = 0; i < 60 * 7 && gm().IsCrazy; ++i)
        Engine::Instance().RunFrames(1);
    EXPECT_FALSE(gm().IsCrazy);
    // The first ball plus 51 timed ones at 0.1 s on 0.02 s steps.
    ASSERT_EQ(mShots.size(), 52u);
    for (size_t i = 1; i < mShots.size(); ++i)
    {
        const double gap = mShots[i].time - mShots[i - 1].time;
        // A shot falls due on a 0.02 s physics step, so the interval is 0.1 or 0.12 s. The log
        // holds frame time, which can shift either bound by one frame of 1/60 s.
        EXPECT_GE(gap, 0.1 - 1.0 / 60 - 1e-6) << i;
        EXPECT_LE(gap, 0.12 + 1.0 / 60 + 1e-6) << i;
    }
    EXPECT_NEAR(mShots.back().time - start, 5.1, 0.1);
    // Cannon balls leave the level's count alone.
    EXPECT_EQ(gm().BallCount, balls);
    EXPECT_EQ(gm().CrazyTime, GameManager::kCrazyTime);
    // Still set after the stream has ended by itself, so this flag cannot be used to tell whether
    // the cannon is firing.
    EXPECT_TRUE(s->IsCrazyTouching);
    EXPECT_FALSE(s->IsCrazyEnergyFull);
    EXPECT_FLOAT_EQ(s->NodeComponent<Image>("CrazyShootPro")->fillAmount, 0.0f);
    EXPECT_EQ(s->NodeComponent<Image>("CrazyShootBg")->sprite, GameSprite("CrazyShootBg01"));
    EXPECT_EQ(s->TouchOffset, Vec2(0, 0));
    ExpectLauncherUi(*s);
}

// Drives FixedUpdate directly instead of running frames, so the result depends only on the number
// of physics steps. For a rate of 0.25, 250 steps of 0.02 s make 5 s, which holds 20 timed shots,
// and the first ball makes 21.
TEST_F(CannonSkillTest, StreamFollowsTheTunedRate)
{
    struct Case
    {
        float rate;
        size_t shots; // the first ball plus the timed ones
        int steps;    // 0.02 s physics steps until the cannon closes
    };
    for (Case c : {Case{0.1f, 52, 256}, Case{0.25f, 21, 250}, Case{0.5f, 11, 250}})
    {
        GameScene* s = Open(1, GameManager::kMaxCrazyEnergy);
        ASSERT_NE(s, nullptr);
        // Drops the shots of the previous case, as all cases share one log.
        mShots.clear();
        s->mUpdateTime = 0;
        // Set after the level is open and before the touch, so that the whole stream runs at this
        // rate.
        gm().CrazyShootRate = c.rate;
        s->OnCrazyShootBtnClicked();
        TouchDown(*s);
        int steps = 0;
        while (gm().IsCrazy && steps < 1000)
        {
            s->FixedUpdate();
            ++steps;
        }
        EXPECT_EQ(mShots.size(), c.shots) << c.rate;
        EXPECT_NEAR(steps, c.steps, 1) << c.rate;
    }
}

TEST_F(CannonSkillTest, EveryShotIsABallAtTheLauncherCountedOnTheDesk)
{
    GameScene* s = Open(1, GameManager::kMaxCrazyEnergy);
    ASSERT_NE(s, nullptr);
    s->OnCrazyShootBtnClicked();
    const int onDesk = gm().OnDeskBallCount;
    TouchDown(*s);
    EXPECT_EQ(gm().OnDeskBallCount, onDesk + 1);
    std::vector<Ball*> balls = s->Node("desk")->GetComponentsInChildren<Ball>(true);
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_TRUE(balls[0]->IsBallActive());
    EXPECT_EQ(balls[0]->OriginalPos(), Vec2(s->BallBeginPos.x, s->BallBeginPos.y));
    // The velocity is the pull turned round and divided by VelocityRatio: a pull of (0, -Max)
    // gives (0, Max / ratio).
    EXPECT_EQ(balls[0]->Vel0(), Vec2(0, s->MaxTouchOffsetDistance / s->VelocityRatio));
}

// Only the direction of a drag counts, not its length: 0.01 and 3.0 both turn 2 degrees per event.
// The cases build on each other: -2, then -12, then 40 events stop at -45, three back give -39,
// two without movement -35, and 60 to the left stop at 45.
TEST_F(CannonSkillTest, DragsTurnTheCannonTwoDegreesAnEventUpToTheLimit)
{
    GameScene* s = Open(1, GameManager::kMaxCrazyEnergy);
    ASSERT_NE(s, nullptr);
    s->OnCrazyShootBtnClicked();
    TouchDown(*s);
    struct Case
    {
        float dx; // finger move per event
        int events;
        float angle;
    };
    // Right turns clockwise, left (and no move at all) counter-clockwise.
    const Case cases[] = {{0.5f, 1, -2},   {0.01f, 5, -12}, {3.0f, 40, -45},
                          {-0.2f, 3, -39}, {0.0f, 2, -35},  {-1.0f, 60, 45}};
    for (const Case& c : cases)
    {
        for (int i = 0; i < c.events; ++i)
            s->Cannon()->CannonDrag(s->PreTouchPos + Vec3(c.dx, 0, 0));
        EXPECT_FLOAT_EQ(s->CurrentPaoRotateZ, c.angle) << c.dx;
        // Aim along the barrel at full pull: from the muzzle back through the cannon.
        const float rad = c.angle * 3.14159265f / 180.0f;
        // Turning clockwise makes the angle negative and leans the barrel right, so the pull goes
        // down and left: at -45 both parts are about -0.71 of the full distance, and the balls
        // leave up and right.
        EXPECT_NEAR(s->TouchOffset.x, std::sin(rad) * s->MaxTouchOffsetDistance, 1e-2f) << c.dx;
        EXPECT_NEAR(s->TouchOffset.y, -std::cos(rad) * s->MaxTouchOffsetDistance, 1e-2f) << c.dx;
    }
    // Closing puts the cannon straight again and ignores the rest of that touch.
    s->Cannon()->CloseCrazy();
    EXPECT_EQ(s->CurrentPaoRotateZ, 0.0f);
    s->Cannon()->CannonDrag(s->PreTouchPos + Vec3(1, 0, 0));
    EXPECT_EQ(s->CurrentPaoRotateZ, 0.0f);
}

TEST_F(CannonSkillTest, TouchLayerGoesToTheCannonWhileItIsArmedOrFiring)
{
    // The aiming keeps every event outside cannon mode; while the cannon is
    // armed or firing, the touch-down starts it and the drags and the release
    // are the cannon's: the aiming takes no ball.
    GameScene* s = Open(1, GameManager::kMaxCrazyEnergy);
    ASSERT_NE(s, nullptr);
    PointerEventData ped;
    ped.position = {384, 700};

    s->OnTouchTouchLayerBegin(ped);
    EXPECT_NE(s->CurrentBallObj.Get(), nullptr); // held by the aiming
    s->OnDragTouchLayer(ped);
    s->OnTouchTouchLayerEnd(ped);
    EXPECT_EQ(s->CurrentBallObj.Get(), nullptr); // no pull: dropped
    EXPECT_TRUE(mShots.empty());

    s->OnCrazyShootBtnClicked();
    s->OnTouchTouchLayerBegin(ped);
    EXPECT_TRUE(gm().IsCrazy);
    EXPECT_EQ(mShots.size(), 1u);
    EXPECT_EQ(s->CurrentBallObj.Get(), nullptr);
    ped.position.x += 40; // right: clockwise
    s->OnDragTouchLayer(ped);
    EXPECT_FLOAT_EQ(s->CurrentPaoRotateZ, -2.0f);
    // The finger is still 30 to the right of where it went down, but left of the previous event.
    // Drags are compared with the last event, so the angle goes from -2 back to 0.
    ped.position.x -= 10;
    s->OnDragTouchLayer(ped);
    EXPECT_FLOAT_EQ(s->CurrentPaoRotateZ, 0.0f);
    s->OnTouchTouchLayerEnd(ped);
    // Lifting the finger does not stop the stream; it runs until its time is up.
    EXPECT_TRUE(gm().IsCrazy);
    EXPECT_EQ(mShots.size(), 1u);
    EXPECT_EQ(s->CurrentBallObj.Get(), nullptr);
}

// Either flag alone must block the button, and a blocked press must cost no energy.
TEST_F(CannonSkillTest, ButtonIgnoredOnceTheLevelHasEnded)
{
    struct Case
    {
        bool endGame;
        bool endLayer;
    };
    for (Case c : {Case{true, false}, Case{false, true}})
    {
        GameScene* s = Open(1, GameManager::kMaxCrazyEnergy);
        ASSERT_NE(s, nullptr);
        gm().IsEndGame = c.endGame;
        gm().IsEndLayerPoped = c.endLayer;
        s->OnCrazyShootBtnClicked();
        EXPECT_FALSE(gm().IsReadyCrazy);
        EXPECT_EQ(gm().CrazyEnergy, GameManager::kMaxCrazyEnergy);
        ExpectLauncherUi(*s);
        // Cleared by hand so that the next case tests its own flag alone.
        gm().IsEndGame = false;
        gm().IsEndLayerPoped = false;
    }
}

TEST_F(CannonSkillTest, ReloadAfterArmingRestoresTheLauncher)
{
    GameScene* s = Open(1, GameManager::kMaxCrazyEnergy);
    ASSERT_NE(s, nullptr);
    s->OnCrazyShootBtnClicked();
    ASSERT_TRUE(gm().IsReadyCrazy);
    // A handle of its own, because the scene's field may be reset by the reload and would then say
    // nothing about the object itself.
    engine::Handle<GameObject> tip = s->CannonTip;
    ASSERT_NE(tip.Get(), nullptr);
    ASSERT_TRUE(s->ReloadGameScene());
    Engine::Instance().RunFrames(2);
    EXPECT_FALSE(gm().IsReadyCrazy);
    EXPECT_EQ(tip.Get(), nullptr);
    ExpectLauncherUi(*s);
    // The energy was spent on arming, so the reloaded level starts with an empty bar.
    EXPECT_FALSE(s->IsCrazyEnergyFull);
}

// With the bar not full, the same button offers an ad instead of arming. The finished ad only
// fills the bar; the player has to press again to arm and then touch to fire. The bridge result is
// 1 for a completed watch and 0 for one that is not.
TEST_F(CannonSkillTest, RewardedAdFillsTheBarAndTheNextPressFires)
{
    GameScene* s = Open(1, 50);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->IsCrazyEnergyFull);
    // 50 of 100 energy fills half the bar.
    EXPECT_FLOAT_EQ(s->NodeComponent<Image>("CrazyShootPro")->fillAmount, 0.5f);
    EXPECT_EQ(s->NodeComponent<Image>("CrazyShootBg")->sprite, GameSprite("CrazyShootBg01"));

    s->OnCrazyShootBtnClicked();
    ASSERT_EQ(platform.shown, std::vector<std::string>{"reward:reward_cannon"});
    ASSERT_TRUE(platform.pendingReward);
    EXPECT_FALSE(gm().IsReadyCrazy);
    EXPECT_EQ(s->CrazyRewardInterval, 30);

    // A watch that does not complete leaves everything as it was.
    platform.pendingReward(false);
    EXPECT_TRUE(BridgeHas("UEvent_ad|type,Skill,result,0"));
    EXPECT_EQ(gm().CrazyEnergy, 50);
    // True means that no cooldown is running. An unfinished watch leaves it so, and the next press
    // can offer the ad again; after a completed watch it reads false.
    EXPECT_TRUE(TarvikHelper::GetOneTime("CannonRewardAdsCD"));

    s->OnCrazyShootBtnClicked();
    platform.pendingReward(true);
    EXPECT_TRUE(BridgeHas("UEvent_ad|type,Skill,result,1"));
    EXPECT_EQ(gm().CrazyEnergy, 100);
    EXPECT_EQ(Preferences::Instance().GetInt(GameManager::kCrazyEnergyKey, -1), 100);
    EXPECT_EQ(Preferences::Instance().GetInt(CannonSkill::kWatchSkillAdsKey, -1), 1);
    EXPECT_FALSE(TarvikHelper::GetOneTime("CannonRewardAdsCD"));
    EXPECT_TRUE(s->IsCrazyEnergyFull);
    EXPECT_EQ(s->NodeComponent<Image>("CrazyShootBg")->sprite, GameSprite("CrazyShootBg02"));

    s->OnCrazyShootBtnClicked();
    EXPECT_TRUE(gm().IsReadyCrazy);
    // pay is 1 because this charge came from an ad; a bar filled without one reports 0. Arming
    // uses up the stored mark, so it is back to 0 afterwards.
    EXPECT_TRUE(BridgeHas("UEvent_Skill|levelid,1,loop,0,pay,1,result,1"));
    EXPECT_EQ(Preferences::Instance().GetInt(CannonSkill::kWatchSkillAdsKey, -1), 0);
    TouchDown(*s);
    EXPECT_TRUE(gm().IsCrazy);
    EXPECT_EQ(mShots.size(), 1u);
}

// The platform can hold the reward callback longer than the scene lives. The callback has to store
// the refill and the ad mark without touching the destroyed scene.
TEST_F(CannonSkillTest, AdCompletingAfterTheSceneIsGoneStillStoresTheRefill)
{
    GameScene* s = Open(1, 25);
    ASSERT_NE(s, nullptr);
    s->OnCrazyShootBtnClicked();
    ASSERT_TRUE(platform.pendingReward);
    World::Instance().Reset();
    platform.pendingReward(true);
    EXPECT_EQ(Preferences::Instance().GetInt(GameManager::kCrazyEnergyKey, -1), 100);
    EXPECT_EQ(Preferences::Instance().GetInt(CannonSkill::kWatchSkillAdsKey, -1), 1);
}

// There are two reasons for having no offer, an ad that is not available and a cooldown still
// running. Both end in the same toast and report result 2, and energy stays as it was.
TEST_F(CannonSkillTest, NoOfferShowsTheToast)
{
    enum class Why
    {
        Unavailable,
        CoolingDown,
    };
    for (Why why : {Why::Unavailable, Why::CoolingDown})
    {
        GameScene* s = Open(1, 75);
        ASSERT_NE(s, nullptr);
        // Without this the second case would find the line logged by the first.
        platform.bridge.clear();
        platform.available["reward_cannon"] = why != Why::Unavailable;
        if (why == Why::CoolingDown)
            TarvikHelper::SetOneTime("CannonRewardAdsCD", 30);
        s->OnCrazyShootBtnClicked();
        EXPECT_TRUE(platform.shown.empty());
        EXPECT_TRUE(BridgeHas("UEvent_ad|type,Skill,result,2"));
        Tips* tips = Tips::Live();
        ASSERT_NE(tips, nullptr);
        auto* text = tips->GetGameObject()->GetComponentInChildren<engine::Text>(true);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), StringTemplate::Text(CannonSkill::kNoAdTipKey));
        EXPECT_FALSE(gm().IsReadyCrazy);
        EXPECT_EQ(gm().CrazyEnergy, 75);
        // Ends the cooldown, so it does not reach past this case.
        TarvikHelper::SetOneTime("CannonRewardAdsCD", 0);
    }
}

TEST_F(CannonSkillTest, ScreenshotsArmedAndMidStream)
{
    // Old pictures are removed first, or the checks at the end could pass on files from an earlier
    // run.
    std::filesystem::remove_all(ShotDir());
    GameScene* s = Open(1, GameManager::kMaxCrazyEnergy);
    ASSERT_NE(s, nullptr);
    Engine::Instance().RunFrames(40);
    s->OnCrazyShootBtnClicked();
    Engine::Instance().RunFrames(60);
    Display::Instance().RequestScreenshot("cannon-armed");
    Engine::Instance().RunFrames(2);
    TouchDown(*s);
    // Six drags to the right turn the barrel to -12 degrees, so the picture shows a slanted
    // stream.
    for (int i = 0; i < 6; ++i)
        s->Cannon()->CannonDrag(s->PreTouchPos + Vec3(1, 0, 0));
    // 45 frames are about 0.75 s, enough for roughly seven timed shots after the first.
    Engine::Instance().RunFrames(45);
    Display::Instance().RequestScreenshot("cannon-stream");
    // A request is only served while frames run, so the picture exists after these.
    Engine::Instance().RunFrames(2);
    EXPECT_TRUE(std::filesystem::exists(ShotDir() / "cannon-armed.png"));
    EXPECT_TRUE(std::filesystem::exists(ShotDir() / "cannon-stream.png"));
}

} // namespace
