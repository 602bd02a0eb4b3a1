// A screenshot of every screen and popup at each of the four window shapes
// (9:16, 9:19.5, 3:4, 3:5) in both languages, kept under
// <build>/screenshots/screens/<shape>-<lang>/ for people to look at, and on
// each the check that no button or label reaches beyond the screen.

#include "tests/screens/ScreensFixture.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "editor/EditorColorPanel.h"
#include "editor/EditorFiles.h"
#include "editor/EditorGroupPanel.h"
#include "editor/EditorScene.h"
#include "engine/store/Preferences.h"
#include "engine/ui/InputField.h"
#include "framework/StringTemplate.h"
#include "framework/Tips.h"
#include "framework/WaittingDialog.h"
#include "game/Ball.h"
#include "game/BrekkaBounce.h"
#include "game/DieReborn.h"
#include "game/DieSkip.h"
#include "game/FinishDiamond.h"
#include "game/FinishNormal.h"
#include "game/GameRandom.h"
#include "game/ItemManager.h"
#include "game/SkinGift.h"
#include "home/DailySpin.h"
#include "home/IapStore.h"
#include "home/SelectLevel.h"
#include "home/SkinPop.h"
#include "home/SkinStore.h"
#include "home/SpinPop.h"
#include "platform/VornApplicationImp.h"

namespace screens
{
namespace
{

// Failures here are recorded with EXPECT_TRUE and ADD_FAILURE because the fatal ASSERT macros only
// work in functions returning void. The result can therefore be nullptr, and callers have to check
// it before use.
HomeScene* LoadHome()
{
    EXPECT_TRUE(engine::SceneManager::LoadScene(HomeScene::kSceneName));
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        if (auto* h = root->GetComponent<HomeScene>())
            return h;
    ADD_FAILURE() << "no home screen";
    return nullptr;
}

// The home screen with the popup its button opens, or nullptr.
template <typename Popup> Popup* OpenFromHome(HomeScene*& home, void (HomeScene::*button)())
{
    // The home pointer is handed back through the reference even when no popup appears. The caller
    // needs it later, for instance to parent another popup under the same screen.
    home = LoadHome();
    if (!home)
        return nullptr;
    // Thirty ticks of 1/60 second run the fresh screen for half a second before its button is
    // used.
    for (int i = 0; i < 30; ++i)
        engine::Engine::Instance().Tick(1.0f / 60.0f);
    (home->*button)();
    // The button's handler is called directly, without a pointer event, and returns nothing, so
    // the popup is found through its static Live(). Any type used for Popup needs such a function.
    Popup* popup = Popup::Live();
    EXPECT_NE(popup, nullptr);
    return popup;
}

GameScene* LoadLevel(int level)
{
    // The level is passed through the stored preference, not as an argument to the load, so it has
    // to be written before LoadScene.
    engine::Preferences::Instance().SetInt(GameManager::kLevelIndexKey, level);
    EXPECT_TRUE(engine::SceneManager::LoadScene(GameScene::kSceneName));
    engine::GameObject* root = engine::GameObject::Find("GameScene");
    GameScene* scene = root ? root->GetComponent<GameScene>() : nullptr;
    // A missing root or component is a recorded failure but not a stop. Callers assert on the
    // result themselves.
    EXPECT_NE(scene, nullptr);
    return scene;
}

// Sets members of a slot of the held ad-control document.
void Configure(const std::string& slot, const nlohmann::ordered_json& members)
{
    GameManager& gm = GameManager::getInstance();
    // Works on a copy and hands the whole document back, so the slot's other members and the other
    // slots keep their values. A slot that is not there yet is created by the first assignment.
    nlohmann::ordered_json doc = gm.GetAdsJson();
    for (auto it = members.begin(); it != members.end(); ++it)
        doc[slot][it.key()] = it.value();
    // A failed ASSERT leaves only this helper. The calling test is marked failed but runs on.
    ASSERT_TRUE(gm.AdoptAdsJson(doc));
}

std::string SlotTag(const std::string& slot)
{
    // A string ID is read with get because dump would keep the JSON quotes around it. Another kind
    // is written out as JSON text, so a numeric 12 gives "12".
    const auto& id = GameManager::getInstance().GetAdsJson()[slot]["ID"];
    return id.is_string() ? id.get<std::string>() : id.dump();
}

// Accepts nullptr. The popup's whole game object is destroyed directly, without going through any
// of its buttons.
void Close(PopupPanel* p)
{
    if (p)
        engine::DestroyImmediate(p->GetGameObject());
}

} // namespace

TEST_P(ScreensTest, HomeScreen)
{
    // The diamonds and best score are set before the load, so the screen is built with them in
    // place.
    gm().SetDiamondCount(1250);
    gm().MaxScore = 8640;
    HomeScene* home = LoadHome();
    ASSERT_NE(home, nullptr);
    Seconds(2.0f); // the logo at rest
    Shot("home");
    home->OnSettingBtnClicked();
    Seconds(0.6f);
    Shot("home-settings-open");

    Tips::Show(StringTemplate::Text("@tips1001"), 0);
    Seconds(0.5f);
    Shot("home-toast");
    // The toast gets three more seconds before the waiting dialog is shown, as the two are meant
    // for separate pictures.
    Seconds(3.0f);
    WaittingDialog::Show();
    Seconds(0.5f);
    Shot("home-waiting");
    WaittingDialog::Hide();
}

TEST_P(ScreensTest, HomeScreenWithTheLevelList)
{
    // Set before the load, so the home screen already finds the flag when it is created.
    gm().IsFreeAll = true;
    HomeScene* home = LoadHome();
    ASSERT_NE(home, nullptr);
    Seconds(2.0f);
    Shot("home-levellist-button");
    home->OnLevelBtnCilciked();
    Seconds(1.0f);
    Shot("levellist");
}

TEST_P(ScreensTest, SkinStore)
{
    gm().SetDiamondCount(260);
    // The ball marked as in use is also one marked as unlocked, which keeps the stored state
    // consistent. All three keys are written before the store is opened.
    engine::Preferences::Instance().SetInt("BallUnlockState_1", 1);
    engine::Preferences::Instance().SetInt("BallUseIdx", 1);
    engine::Preferences::Instance().SetInt("DeskUnlockState_3", 1);
    HomeScene* home = nullptr;
    SkinStore* store = OpenFromHome<SkinStore>(home, &HomeScene::OnSkinBtnClicked);
    ASSERT_NE(store, nullptr);
    Seconds(2.2f);
    Shot("skinstore-balls");
    store->OnDeskBtnClicked();
    Seconds(2.2f);
    Shot("skinstore-desks");
    // Created directly with fixed arguments instead of through a tap on a store item, so the
    // picture does not depend on what the store has selected.
    SkinPop* pop =
        SkinPop::Create(home->ccuirootTransform(), 0,
                        UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::ballSkin, "ball_04"), 300, nullptr);
    ASSERT_NE(pop, nullptr);
    pop->doPanelClickedAction(true);
    Seconds(0.8f);
    Shot("skinstore-confirm");
}

TEST_P(ScreensTest, DailyWheel)
{
    // A fixed seed, set before anything draws a random number here, so repeated runs can be
    // compared picture by picture.
    GameRandom::Seed(7);
    HomeScene* home = nullptr;
    DailySpin* wheel = OpenFromHome<DailySpin>(home, &HomeScene::OnDailySpinBtnClicked);
    ASSERT_NE(wheel, nullptr);
    Seconds(1.0f);
    Shot("wheel-ready");
    wheel->OnSpinBtnClicked();
    // The nine-second spin at four times the speed.
    engine::Time::SetTimeScale(4.0f);
    // At scale 4 these 2.5 seconds give 10 seconds of game time, one more than the spin needs, so
    // the prize popup is expected right after.
    Seconds(2.5f);
    // The scale goes back to 1 before the assertion below, so a failure there cannot leave the
    // engine running fast.
    engine::Time::SetTimeScale(1.0f);
    ASSERT_NE(SpinPop::Live(), nullptr);
    Shot("wheel-prize");
    SpinPop::Live()->OnOKBtnClicked();
    Seconds(1.5f);
    Shot("wheel-countdown");
}

TEST_P(ScreensTest, InAppStore)
{
    gm().SetDiamondCount(1250);
    // The store's prices come from the desktop back-end's catalogue.
    VornApplicationImp::SetBackend(PlatformBackend::Standalone);
    // The back-end is chosen before the application component is added, and both come before the
    // store popup opens and needs prices.
    VornApplicationImp::AddTo(engine::GameObject::Create("Application"));
    HomeScene* home = nullptr;
    ASSERT_NE(OpenFromHome<IapStore>(home, &HomeScene::OnIapBtnClicked), nullptr);
    Seconds(1.0f);
    Shot("iapstore");
}

TEST_P(ScreensTest, LevelScreens)
{
    // A level that fails to load ends the whole test, so the boss level is not pictured if level 1
    // fails. The trace names the level in any failure message.
    for (auto [level, name] : {std::pair{1, "level-01"}, std::pair{9, "level-09-boss"}})
    {
        SCOPED_TRACE(name);
        ASSERT_NE(LoadLevel(level), nullptr);
        Seconds(3.0f);
        Shot(name);
    }
}

// The gift level from its first frame, after hits, and as it bursts.
TEST_P(ScreensTest, GiftLevel)
{
    GameScene* scene = LoadLevel(5);
    ASSERT_NE(scene, nullptr);
    Frames(2);
    Shot("gift-first-frame", Check::None); // the level's entry board flies in
    Seconds(3.0f);
    Shot("gift-hanging");
    // The search keeps the last match, which is enough for a level expected to hold a single
    // reward.
    BrekkaBounce* reward = nullptr;
    for (BrekkaBounce* b : scene->MapNode()->GetGameObject()->GetComponentsInChildren<BrekkaBounce>())
        reward = b;
    ASSERT_NE(reward, nullptr);
    // Three counted hits from three balls (a stand-in ball object each).
    std::vector<engine::GameObject*> balls;
    // Each hit comes from a new ball object and is followed by 0.15 seconds, so the debris picture
    // is taken 0.45 seconds after the first hit.
    for (int i = 0; i < 3; ++i)
    {
        engine::GameObject* go = engine::GameObject::Create("HitBall");
        reward->OnHit({0.3f, 1.0f}, go->AddComponent<Ball>());
        Seconds(0.15f);
    }
    Shot("gift-hit-debris");
    Seconds(2.5f);
    Shot("gift-cracked-3");
    // Three more hits, with x mirrored, make six in total. The assertion after the loop relies on
    // the sixth finishing the reward.
    for (int i = 0; i < 3; ++i)
    {
        engine::GameObject* go = engine::GameObject::Create("HitBall");
        reward->OnHit({-0.3f, 1.0f}, go->AddComponent<Ball>());
        Seconds(0.1f);
    }
    ASSERT_TRUE(reward->mIsFinish);
    // Diamonds and their labels fly everywhere: no check on these two.
    Seconds(0.3f);
    Shot("gift-finishing-hit", Check::None);
    // The burst picture falls 1.9 seconds after the last hit: 0.1 in the loop, 0.3 before the
    // previous picture and 1.5 here.
    Seconds(1.5f); // the swell, then the burst
    Shot("gift-burst", Check::None);
}

TEST_P(ScreensTest, LevelPopups)
{
    // Both ad slots are set up before the level loads and before any popup that depends on them is
    // created.
    Configure(FinishDiamond::kAdSlot, {{"state", 1}, {"open_level", 0}});
    Configure(DieSkip::kSkipSlot, {{"state", 1}, {"open_level", 0}});
    engine::Preferences::Instance().SetInt(GameManager::kMaxScoreKey, 2450);
    GameScene* scene = LoadLevel(9);
    ASSERT_NE(scene, nullptr);
    Seconds(3.0f);
    engine::Transform* canvas = scene->Node("Canvas")->GetTransform();
    // Forty blocks added against 29 fallen leave 11 over, so the popups show a level that is only
    // partly cleared.
    for (int i = 0; i < 40; ++i)
        gm().AddBlock();
    for (int i = 0; i < 29; ++i)
        gm().AddFallBlock();

    // The popup is held as a function, not a pointer, so that it is created only on its turn,
    // after the level and score are set again. The seconds are how long it runs before its
    // picture.
    struct Popup
    {
        const char* name;
        std::function<PopupPanel*()> open;
        float seconds;
    };
    const Popup popups[] = {
        {"popup-win", [&] { return FinishNormal::Create(canvas, nullptr, nullptr); }, 2.4f},
        {"popup-gift-win", [&] { return FinishDiamond::Create(canvas, nullptr, nullptr); }, 2.4f},
        {"popup-skin-gift-ball",
         [&] {
             // One of the two items is given and the other is null: here a ball, in the next entry
             // a desk.
             return SkinGift::Create(canvas, ItemManager::Instance().balls().at(4), nullptr, nullptr,
                                     nullptr);
         },
         2.6f},
        {"popup-skin-gift-desk",
         [&] {
             return SkinGift::Create(canvas, nullptr, ItemManager::Instance().desks().at(1), nullptr,
                                     nullptr);
         },
         2.6f},
        {"popup-continue", [&] { return DieReborn::Create(canvas, 0, "reward_reborn", nullptr, nullptr); },
         3.2f},
        {"popup-lost-with-skip", [&] { return DieSkip::Create(canvas, nullptr, nullptr, nullptr); }, 1.8f},
        {"popup-lost-without-skip",
         [&]
         {
             // Nothing in this test makes the slot available again, so this entry has to stay
             // after the one that shows the skip offer.
             platform.available[SlotTag(DieSkip::kSkipSlot)] = false;
             return DieSkip::Create(canvas, nullptr, nullptr, nullptr);
         },
         1.8f},
    };
    for (const Popup& p : popups)
    {
        SCOPED_TRACE(p.name);
        // The win popups move the level on; each popup shows level 9.
        engine::Preferences::Instance().SetInt(GameManager::kLevelIndexKey, 9);
        // The level is held both in the preferences and in the game manager, so both are reset
        // before each popup.
        gm().CurrentLevel = 9;
        gm().CurrentScore = 1280;
        PopupPanel* popup = p.open();
        ASSERT_NE(popup, nullptr);
        popup->doPanelClickedAction(true);
        Seconds(p.seconds);
        Shot(p.name);
        Close(popup);
        // One frame runs between destroying a popup and opening the next.
        Frames(1);
    }
}

// The editor on a new map, on a level with groups with the tallest action
// panel open, with its colour picker and its list of levels, and the
// play-test of a level.
TEST_P(ScreensTest, Editor)
{
    ASSERT_TRUE(engine::SceneManager::LoadScene(EditorScene::kSceneName));
    ASSERT_NE(EditorScene::Live(), nullptr);
    Seconds(1.0f);
    Shot("editor");

    std::ifstream in(std::filesystem::path(BREKKA_DEFAULT_DATA_ROOT) / "Levels" / "36.json");
    ASSERT_TRUE(in.good());
    // The editor takes its map from this static, so it is filled before the scene is loaded a
    // second time. Malformed JSON throws and fails the test.
    EditorPlayScene::LastEditLevel = nlohmann::ordered_json::parse(in);
    ASSERT_TRUE(engine::SceneManager::LoadScene(EditorScene::kSceneName));
    // Fetched anew, since an editor obtained before the reload belongs to the replaced scene.
    EditorScene* editor = EditorScene::Live();
    ASSERT_NE(editor, nullptr);
    Frames(2);
    editor->Groups().OnSettingGroupBtnClicked();
    // The group number is typed into the input field first, because the selection handler takes no
    // argument. The rotate panel needs the selected group asserted below.
    editor->Find<engine::InputField>("GroupInput")->SetText("1");
    editor->Groups().onGroupSelectedBtnClicked();
    ASSERT_NE(editor->mEditGroup.Get(), nullptr);
    editor->Groups().OnRotateCircleBtnClicked();
    Seconds(0.5f);
    Shot("editor-group-panel");
    // The group is cancelled before the colour picker opens, and the picker is dismissed before
    // the level list, so each picture shows one panel.
    editor->Groups().OnGroupCancelBtnClicked();

    editor->Colors().OnColorPickBtnClicked();
    Seconds(0.5f);
    Shot("editor-colour-picker");
    editor->Colors().OnColorLayerNoBtnClicked();
    editor->Files().OnClickOpenMap();
    Seconds(0.5f);
    Shot("editor-open-list");

    // No level is passed here. The play-test relies on the static LastEditLevel filled earlier in
    // this test.
    ASSERT_TRUE(engine::SceneManager::LoadScene(EditorPlayScene::kSceneName));
    Seconds(2.0f);
    Shot("editor-playtest");
}

// Combine pairs every shape with every language, so four shapes and two languages run each test
// eight times. ParamName turns each pair into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Shapes, ScreensTest,
                         ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::ValuesIn(kLanguages)),
                         ParamName);

} // namespace screens
