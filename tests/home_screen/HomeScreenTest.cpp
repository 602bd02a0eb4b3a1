// The home screen over its real template: what creation shows, Play and its
// begin-game interstitial gate, the settings fan and its two switches, the
// retry of the remote ad-control document, and the headless screenshots.

#include <functional>
#include <string>

#include "engine/core/Text.h"
#include "engine/store/Preferences.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/CustomButton.h"
#include "game/TarvikHelper.h"
#include "home/DailySpin.h"
#include "home/IapStore.h"
#include "home/SkinStore.h"
#include "tests/home_screen/HomeScreenFixture.h"

using namespace engine;

namespace
{
// A missing label gives a text that contains its name, so the comparison fails readably instead of
// crashing.
std::string LabelText(HomeScene* home, const std::string& name)
{
    auto* t = home->Nodes().Get<engine::Text>(name);
    return t ? t->GetText() : "<no label " + name + ">";
}

// Unlike LabelText this does not check the lookup; the node must exist.
float AnchoredY(HomeScene* home, const std::string& name)
{
    return home->Nodes().Node(name)->GetRectTransform()->AnchoredPosition().y;
}

float Alpha(HomeScene* home, const std::string& name)
{
    return home->Nodes().Get<CanvasGroup>(name)->alpha;
}

// Icons are compared by pointer with GameSprite. This works because the atlas hands out the same
// sprite for the same name.
const Sprite* Icon(HomeScene* home, const std::string& name)
{
    return home->Nodes().Get<Image>(name)->GetSprite();
}

const Sprite* GameSprite(const char* name)
{
    return UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::game, name);
}
} // namespace

TEST_F(HomeScreenTest, CreationFillsTheScreenFromTheTemplateAndTheGameState)
{
    // Set before loading, since the labels are filled when the screen is created.
    gm().SetDiamondCount(42);
    gm().MaxScore = 1234;
    gm().CurrentLevel = 7;
    HomeScene* home = LoadHome();
    ASSERT_NE(home, nullptr);

    for (const char* name :
         {"Canvas",         "uiroot",   "homeBg",     "ScreenAdapterNode", "Logo",         "DiamondIcon",
          "DiamondLabel",   "SoundBtn", "CloseLine",  "ShakeBtn",          "SettingBtn",   "DailySpinBtn",
          "DailySpinLabel", "IapBtn",   "LevelBtn",   "ShopBtn",           "ShopBtnLabel", "CrownIcon",
          "ScoreLabel",     "PlayBtn",  "LevelLabel", "CanvasCamera",      "EventSystem"})
        EXPECT_NE(home->Nodes().Node(name), nullptr) << name;
    for (const char* button :
         {"SoundBtn", "ShakeBtn", "SettingBtn", "DailySpinBtn", "IapBtn", "LevelBtn", "ShopBtn", "PlayBtn"})
    {
        EXPECT_NE(home->Nodes().Get<CustomButton>(button), nullptr) << button;
        EXPECT_NE(home->Nodes().Get<CanvasGroup>(button), nullptr) << button;
    }

    EXPECT_EQ(gm().GetHomeScene(), home);
    EXPECT_EQ(LabelText(home, "DiamondLabel"), "42");
    EXPECT_EQ(LabelText(home, "ScoreLabel"), "1234");
    EXPECT_EQ(LabelText(home, "LevelLabel"), "Level 7");
    EXPECT_EQ(LabelText(home, "ShopBtnLabel"), "Shop");
    EXPECT_EQ(LabelText(home, "DailySpinLabel"), "Lucky Wheel");
    // The 768 x 1366 screen (ratio 0.5622) lowers the top edge by about 32 units.
    EXPECT_NEAR(home->Nodes().Node("ScreenAdapterNode")->GetRectTransform()->OffsetMax().y,
                TarvikHelper::GetUGUITopOffsetY(), 1e-4f);
    // Makes sure the expected offset is not zero, as the comparison above would also pass if
    // neither side had moved.
    EXPECT_LT(TarvikHelper::GetUGUITopOffsetY(), -30.0f);

    // The fan starts closed: both switches invisible, stacked on the settings button.
    EXPECT_FALSE(home->IsOpen);
    const Vec2 setting = home->Nodes().Node("SettingBtn")->GetRectTransform()->AnchoredPosition();
    for (const char* name : {"ShakeBtn", "SoundBtn"})
    {
        EXPECT_EQ(home->Nodes().Node(name)->GetRectTransform()->AnchoredPosition(), setting) << name;
        EXPECT_EQ(Alpha(home, name), 0.0f) << name;
    }
    // From top to bottom the order is settings, shake, sound, so the fan opens downwards.
    EXPECT_GT(setting.y, home->ShakeBtnSavedY);
    EXPECT_GT(home->ShakeBtnSavedY, home->SoundBtnSavedY);

    // The level-list button shows only when IsFreeAll is set.
    EXPECT_FALSE(home->Nodes().Node("LevelBtn")->ActiveSelf());
    EXPECT_EQ(Icon(home, "ShakeBtn"), GameSprite("Shake_01")); // first launch: shake on
    // Without this, two missing sprites would compare equal as null and the icon check would prove
    // nothing.
    EXPECT_NE(GameSprite("Shake_01"), nullptr);
}

// The bottom row centres the buttons it shows, at the template's spacing:
// three without the level-list button, all four with it.
TEST_F(HomeScreenTest, TheBottomRowCentresTheButtonsItShows)
{
    // At a spacing of 180, three buttons stand at -180, 0 and 180, and four at -270, -90, 90 and
    // 270. Both rows have a mean of 0, which is what the test checks instead of fixed positions.
    for (bool freeAll : {false, true})
    {
        SCOPED_TRACE(freeAll);
        gm().IsFreeAll = freeAll;
        HomeScene* home = LoadHome();
        ASSERT_NE(home, nullptr);
        std::vector<float> xs;
        for (const char* name : HomeScene::kBottomRow)
        {
            GameObject* button = home->Nodes().Node(name);
            ASSERT_NE(button, nullptr) << name;
            // Hidden buttons must leave no gap, so only the active ones are measured.
            if (button->ActiveSelf())
                xs.push_back(button->GetRectTransform()->AnchoredPosition().x);
        }
        ASSERT_EQ(xs.size(), freeAll ? 4u : 3u);
        float sum = 0;
        for (size_t i = 0; i < xs.size(); ++i)
        {
            sum += xs[i];
            if (i > 0)
                EXPECT_NEAR(xs[i] - xs[i - 1], 180.0f, 1e-3f) << i;
        }
        EXPECT_NEAR(sum / float(xs.size()), 0.0f, 1e-3f);
    }
}

TEST_F(HomeScreenTest, EveryVisitBuildsAFreshScreenWithTheCurrentValues)
{
    HomeScene* first = LoadHome();
    // Opens the fan on the first screen, so that the closed fan on the second proves that no view
    // state is carried over.
    Tap(first->Nodes().Node("SettingBtn"));
    Frames(30);
    ASSERT_TRUE(first->IsOpen);
    gm().SetDiamondCount(5);
    gm().CurrentLevel = 9;

    // From here on the first pointer is stale and must not be used.
    HomeScene* second = LoadHome();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(gm().GetHomeScene(), second);
    EXPECT_FALSE(second->IsOpen);
    EXPECT_EQ(Alpha(second, "ShakeBtn"), 0.0f);
    EXPECT_EQ(LabelText(second, "DiamondLabel"), "5");
    EXPECT_EQ(LabelText(second, "LevelLabel"), "Level 9");
}

TEST_F(HomeScreenTest, LogoBouncesAndRestsOnItsBaseLine)
{
    HomeScene* home = LoadHome();
    const float y0 = home->LogoSavedY;
    Frames(15); // a quarter second: the first jump's top
    EXPECT_GT(AnchoredY(home, "Logo"), y0 + 20.0f);
    // 75 frames after loading, 1.25 seconds in, the logo must lie exactly on its base line and not
    // merely near it.
    Frames(60); // into the five-second rest
    EXPECT_FLOAT_EQ(AnchoredY(home, "Logo"), y0);
}

// One way through the interstitial gate. The first row passes every check, and each of the others
// breaks exactly one, so a failure points at a single condition.
struct PlayGateCase
{
    const char* name;
    int state;
    int level;
    bool coolingDown;
    bool available;
    // Expected outcome; the level scene is entered in either case.
    bool adShown;
};

TEST_F(HomeScreenTest, PlaySwitchesToTheLevelSceneAtOnceWhateverTheInterstitialGate)
{
    const PlayGateCase cases[] = {
        {"open", 1, 6, false, true, true},
        {"slot off", 0, 6, false, true, false},
        {"below open level", 1, 5, false, true, false},
        {"cooling down", 1, 6, true, true, false},
        {"no ad available", 1, 6, false, false, false},
    };
    for (const PlayGateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A full rebuild for each row, with a new platform so that recorded ads, queries and
        // pending callbacks do not carry over.
        TearDown();
        SetUp();
        platform = FakePlatform();
        GameManager::Json doc = gm().GetAdsJson();
        // Level 6 is allowed and level 5 is not, so the opening level itself counts as open.
        doc["Full_BeginGame"] = {
            {"state", c.state}, {"open_level", 6}, {"interval", 120}, {"ID", "inter_begin"}};
        ASSERT_TRUE(gm().AdoptAdsJson(doc));
        gm().CurrentLevel = c.level;
        // Puts the end of the cool-down 30 seconds ahead, so the slot is still waiting when Play
        // is tapped.
        if (c.coolingDown)
            TarvikHelper::SetOneTime("BeginGameFullAdsCD", 30);
        // Kept for the rows without an ad: a refused interstitial must neither start nor extend
        // the cool-down. It is empty when nothing was stored.
        const auto storedCoolDown = TarvikHelper::ReadMoment("BeginGameFullAdsCD");
        platform.available["inter_begin"] = c.available;
        // Starts as true so that clearing it can be observed.
        gm().FullscreenVideoAdDidClickSkip = true;

        HomeScene* home = LoadHome();
        platform.queries.clear(); // reading the document primes some placements
        Tap(home->Nodes().Node("PlayBtn"));

        // The switch begins within the tap and does not wait for the ad to close.
        EXPECT_TRUE(LoadingScene::Loading);
        EXPECT_EQ(LoadingScene::NextScene, "GameScene");
        EXPECT_EQ(gm().GetHomeScene(), nullptr);
        EXPECT_EQ(platform.shown.size(), c.adShown ? 1u : 0u);
        if (c.adShown)
        {
            EXPECT_EQ(platform.shown[0], "inter:inter_begin");
            EXPECT_FALSE(gm().FullscreenVideoAdDidClickSkip);
            // The fake clock has not moved since the tap, so the end of the cool-down can be
            // compared exactly.
            EXPECT_EQ(TarvikHelper::ReadMoment("BeginGameFullAdsCD"), TarvikHelper::NowPlusSeconds(120));
            // The ad closes long after the screen is gone; its completion
            // only touches the game state.
            Frames(60);
            // Raised again to show that the completion clears it a second time, now without a home
            // screen to lean on.
            gm().FullscreenVideoAdDidClickSkip = true;
            ASSERT_TRUE(platform.pendingInterstitial);
            platform.pendingInterstitial();
            EXPECT_FALSE(gm().FullscreenVideoAdDidClickSkip);
        }
        else
        {
            EXPECT_EQ(TarvikHelper::ReadMoment("BeginGameFullAdsCD"), storedCoolDown);
            // Availability is asked only once every earlier check has passed.
            EXPECT_EQ(platform.queries.empty(), c.state == 0 || c.level < 6 || c.coolingDown);
        }
    }
}

// IsOpen changes at once on the tap while the buttons are still moving. The settings button is
// disabled for the length of the movement, so a second tap cannot reverse a half-open fan.
TEST_F(HomeScreenTest, SettingsFanOpensAndClosesAndIgnoresPressesWhileItSpins)
{
    HomeScene* home = LoadHome();
    GameObject* setting = home->Nodes().Node("SettingBtn");
    const float settingY = AnchoredY(home, "SettingBtn");

    Tap(setting);
    EXPECT_TRUE(home->IsOpen);
    EXPECT_FALSE(home->Nodes().Get<CustomButton>("SettingBtn")->IsEnabled());
    // A tenth of a second, well inside the movement; the 30 frames after the ignored tap are
    // enough to finish it.
    Frames(6);
    Tap(setting); // mid-spin: ignored
    EXPECT_TRUE(home->IsOpen);
    Frames(30);
    EXPECT_TRUE(home->Nodes().Get<CustomButton>("SettingBtn")->IsEnabled());
    EXPECT_FLOAT_EQ(AnchoredY(home, "ShakeBtn"), home->ShakeBtnSavedY);
    EXPECT_FLOAT_EQ(AnchoredY(home, "SoundBtn"), home->SoundBtnSavedY);
    EXPECT_FLOAT_EQ(Alpha(home, "ShakeBtn"), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(home, "SoundBtn"), 1.0f);

    // Closing is the same path backwards: both switches return to the settings button's height and
    // the shake switch fades to 0.
    Tap(setting);
    EXPECT_FALSE(home->IsOpen);
    Frames(30);
    EXPECT_FLOAT_EQ(AnchoredY(home, "ShakeBtn"), settingY);
    EXPECT_FLOAT_EQ(AnchoredY(home, "SoundBtn"), settingY);
    EXPECT_FLOAT_EQ(Alpha(home, "ShakeBtn"), 0.0f);
    EXPECT_TRUE(home->Nodes().Get<CustomButton>("SettingBtn")->IsEnabled());
}

struct ShakeCase
{
    const char* name;
    // A negative value leaves the key out of the preferences altogether.
    int stored; // -1: unset
    const char* iconBefore;
    int storedAfter;
    const char* iconAfter;
};

// An unset state counts as on, so the first press stores 0. Only a stored 1 is on among written
// values: 7 shows the off icon, and the press turns it into 1.
TEST_F(HomeScreenTest, ShakeSwitchStoresTheStateAndTheIconFollowsIt)
{
    const ShakeCase cases[] = {
        {"first launch", -1, "Shake_01", 0, "Shake_02"},
        {"off", 0, "Shake_02", 1, "Shake_01"},
        {"on", 1, "Shake_01", 0, "Shake_02"},
        {"unknown value", 7, "Shake_02", 1, "Shake_01"},
    };
    for (const ShakeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.stored >= 0)
            engine::Preferences::Instance().SetInt("ShakeState", c.stored);
        HomeScene* home = LoadHome();
        EXPECT_EQ(Icon(home, "ShakeBtn"), GameSprite(c.iconBefore));
        // Called directly, because the fan is closed here and the switch cannot be tapped.
        home->OnShakeBtnClicked();
        // The default of -1 tells a missing key from a stored 0.
        EXPECT_EQ(engine::Preferences::Instance().GetInt("ShakeState", -1), c.storedAfter);
        EXPECT_EQ(gm().IsShake, c.storedAfter == 1);
        EXPECT_EQ(Icon(home, "ShakeBtn"), GameSprite(c.iconAfter));
    }
}

TEST_F(HomeScreenTest, SwitchesTakeTapsOnceTheFanIsOpen)
{
    // Sound muting is static state that another test may have changed, so the starting point is
    // set explicitly.
    SampleSound2D::SetIsSoundEffectMute(false);
    HomeScene* home = LoadHome();
    EXPECT_EQ(Icon(home, "SoundBtn"), GameSprite("Sound_01"));
    Tap(home->Nodes().Node("SettingBtn"));
    // The switches take taps only after the fan has finished opening.
    Frames(30);
    Tap(home->Nodes().Node("SoundBtn"));
    EXPECT_TRUE(SampleSound2D::IsSoundEffectMute());
    EXPECT_EQ(Icon(home, "SoundBtn"), GameSprite("Sound_02"));
    Tap(home->Nodes().Node("ShakeBtn"));
    EXPECT_EQ(engine::Preferences::Instance().GetInt("ShakeState", -1), 0);
    Tap(home->Nodes().Node("SoundBtn"));
    EXPECT_FALSE(SampleSound2D::IsSoundEffectMute());
    EXPECT_EQ(Icon(home, "SoundBtn"), GameSprite("Sound_01"));
}

// Ties a button to its popup. The two functions hide the concrete panel type, so one loop can
// serve three unrelated classes.
struct StoreButtonCase
{
    const char* button;
    std::function<PopupPanel*()> live;
    // Casts down to the row's own class, so it must be given only the panel that the same row's
    // live function returned.
    std::function<void(PopupPanel*)> back;
};

TEST_F(HomeScreenTest, StoreButtonsOpenTheirPopupUnderUirootAndBackRefreshesTheWallet)
{
    const StoreButtonCase cases[] = {
        {"DailySpinBtn", [] { return static_cast<PopupPanel*>(DailySpin::Live()); },
         [](PopupPanel* p) { static_cast<DailySpin*>(p)->OnBackBtnClicked(); }},
        {"IapBtn", [] { return static_cast<PopupPanel*>(IapStore::Live()); },
         [](PopupPanel* p) { static_cast<IapStore*>(p)->OnBackBtnClicked(); }},
        {"ShopBtn", [] { return static_cast<PopupPanel*>(SkinStore::Live()); },
         [](PopupPanel* p) { static_cast<SkinStore*>(p)->OnBackBtnClicked(); }},
    };
    for (const StoreButtonCase& c : cases)
    {
        SCOPED_TRACE(c.button);
        TearDown();
        SetUp();
        gm().SetDiamondCount(10);
        HomeScene* home = LoadHome();
        Tap(home->Nodes().Node(c.button));
        PopupPanel* popup = c.live();
        ASSERT_NE(popup, nullptr);
        // Popups belong under the screen's own root node, not directly under the canvas or the
        // scene.
        EXPECT_EQ(popup->GetGameObject()->GetTransform()->Parent(), home->ccuirootTransform());
        EXPECT_TRUE(popup->IsPanelShow());
        if (auto* wheel = dynamic_cast<DailySpin*>(popup))
        {
            EXPECT_EQ(wheel->EnterScene, "home");
        }
        gm().SetDiamondCount(77); // what the popup granted
        // The label does not follow the count by itself; it still shows 10 until the popup's back
        // callback refreshes it.
        EXPECT_EQ(LabelText(home, "DiamondLabel"), "10");
        c.back(popup);
        EXPECT_EQ(LabelText(home, "DiamondLabel"), "77");
    }
}

TEST_F(HomeScreenTest, RemoteAdControlDocumentIsRetriedEveryFiveSecondsOfGameTime)
{
    HomeScene* home = LoadHome();
    ASSERT_FALSE(gm().IsGetWWWAdsInfo);
    // LoadHome has already run one frame, so the time collected there is subtracted to bring the
    // total to exactly 4.9.
    home->StepAdsInfoRetry(4.9f - home->AdsInfoUpdateTime());
    platform.remote = gm().GetAdsJson(); // the document arrives
    EXPECT_FALSE(gm().IsGetWWWAdsInfo);
    // 4.9 + 0.4 = 5.3 crosses the limit once. Subtracting 5 instead of resetting to 0 keeps the
    // remainder, so the attempts do not drift.
    home->StepAdsInfoRetry(0.4f); // 4.9 -> 5.3: one attempt, 0.3 carried over
    EXPECT_TRUE(gm().IsGetWWWAdsInfo);
    EXPECT_NEAR(home->AdsInfoUpdateTime(), 0.3f, 1e-5f);
    // Ten seconds would be worth two more attempts, but after adoption not even the timer
    // advances.
    home->StepAdsInfoRetry(10.0f); // adopted: the retry is idle
    EXPECT_NEAR(home->AdsInfoUpdateTime(), 0.3f, 1e-5f);
}

TEST_F(HomeScreenTest, WithoutTheRemoteDocumentSwitchNothingIsTried)
{
    // Must be off before loading, because creating the screen can already try to fetch the
    // document.
    gm().UseNetGameControlJson = false;
    platform.remote = gm().GetAdsJson();
    HomeScene* home = LoadHome();
    EXPECT_FALSE(gm().IsGetWWWAdsInfo); // not at creation
    home->StepAdsInfoRetry(6.0f);
    EXPECT_FALSE(gm().IsGetWWWAdsInfo); // nor later
    // With the switch off the timer does not collect time either, although 6 seconds would have
    // been enough for an attempt.
    EXPECT_EQ(home->AdsInfoUpdateTime(), 0.0f);
}

TEST_F(HomeScreenTest, ScreenshotsAtNineBySixteenAndThreeByFour)
{
    for (auto [aspect, shot] : {std::pair{AspectPreset::Portrait9x16, "home-9x16"},
                                std::pair{AspectPreset::Portrait3x4, "home-3x4"}})
    {
        SCOPED_TRACE(shot);
        // SetUp has already opened a display in the default aspect, which has to be closed before
        // another can be opened.
        CloseDisplay();
        OpenDisplay(aspect);
        // Removes a picture from an earlier run, so the final check proves that this one was
        // written.
        std::filesystem::remove(ShotDir() / (std::string(shot) + ".png"));
        gm().SetDiamondCount(1250);
        gm().MaxScore = 8640;
        // Brings in the level-list button, so the pictures show the full bottom row.
        gm().IsFreeAll = true;
        LoadHome();
        Frames(120); // the logo at rest
        Display::Instance().RequestScreenshot(shot);
        // The request is served by the next frame, so one tick is needed before the file exists.
        Frames(1);
        EXPECT_TRUE(std::filesystem::exists(ShotDir() / (std::string(shot) + ".png")));
    }
}
