// The group panel on the whole editor screen: its template placed by the
// screen's builder, every node the code uses present once, the action
// buttons linked to their layers, real taps through the event system, and a
// screenshot of each layer for a look check.

#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/EditorGroupPanel.h"
#include "editor/EditorPlayScene.h"
#include "editor/EditorScene.h"
#include "editor/EditorScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/TweenManager.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Display.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "framework/CustomButton.h"
#include "framework/FrameworkKinds.h"
#include "framework/LoadingScene.h"
#include "framework/UGUIAtlas.h"
#include "framework/UserParams.h"
#include "game/BoardKinds.h"
#include "game/BrekkaMap.h"
#include "game/EditorParams.h"
#include "game/LevelRecord.h"

using namespace engine;

namespace
{

// Loads the real editor scene headless and checks it from outside, by node name. The fixture
// clears the global singletons, registers the kinds and scenes, opens a 9:16 display and keeps the
// EditorScene it finds in mScene, which the tests then use for lookups. Name tables at the top
// drive the structural checks, so a control that is missing from a table goes unchecked. Input and
// pictures both depend on ticks: a tap runs one frame after the press and one after the release,
// and a requested screenshot is looked for after the next frame.
constexpr float kFrame = 1.0f / 60.0f;

const char* const kButtons[] = {
    "GroupBtn",        "GroupCancelBtn",  "GroupSelectedBtn", "MoveOnceBtn",     "MoveCircleBtn",
    "RotateOnceBtn",   "RotateCircleBtn", "RotateSelfBtn",    "MOSPSaveBtn",     "MOSPLoadBtn",
    "MOEPSaveBtn",     "MOEPLoadBtn",     "MOSaveBtn",        "MOClearBtn",      "MOPlayActionBtn",
    "MCSPSaveBtn",     "MCSPLoadBtn",     "MCEPSaveBtn",      "MCEPLoadBtn",     "MCSaveBtn",
    "MCClearBtn",      "MCStopActionBtn", "MCPlayActionBtn",  "ROSetAglBtn",     "ROSASaveBtn",
    "ROSALoadBtn",     "ROEASaveBtn",     "ROEALoadBtn",      "ROSaveBtn",       "ROClearBtn",
    "ROPlayActionBtn", "RCSetAglBtn",     "RCSASaveBtn",      "RCSALoadBtn",     "RCEASaveBtn",
    "RCEALoadBtn",     "RCSaveBtn",       "RCClearBtn",       "RCStopActionBtn", "RCPlayActionBtn",
    "RSSaveBtn",       "RSClearBtn",      "RSStopActionBtn",  "RSPlayActionBtn",
};
// These must keep the Standard content type: a stricter one would filter characters while typing,
// and text such as "1e-3" or "-1" would not arrive whole.
const char* const kInputs[] = {
    "GroupInput",    "MODelayInput",  "MOPlayInput",   "MCDelayInput1", "MCPlayInput1",
    "MCDelayInput2", "MCPlayInput2",  "MCLoopInput",   "ROSetAglInput", "RODelayInput",
    "ROPlayInput",   "RCSetAglInput", "RCDelayInput1", "RCPlayInput1",  "RCDelayInput2",
    "RCPlayInput2",  "RCLoopInput",   "RSDelayInput",  "RSPlayInput",   "RSLoopInput",
};
// Dropdowns and their option counts: eases 0..35, rotate modes 0..3, two directions.
const std::map<std::string, size_t> kDropdowns = {
    {"MOEase", 36},  {"MCEase1", 36}, {"MCEase2", 36},    {"ROEase", 36},     {"RCEase1", 36},
    {"RCEase2", 36}, {"RSEase", 36},  {"ROClockwise", 4}, {"RCClockwise", 4}, {"RSClockwise", 2},
};
const char* const kLabels[] = {"MOInfoLabel", "MCInfoLabel", "ROInfoLabel", "RCInfoLabel"};
// Button name to the layer it opens. The structure test compares it with the link stored in the
// button's UserParams, and the tap test reads it with at(), which throws for a button that has no
// entry.
const std::map<std::string, std::string> kLayerOf = {
    {"MoveOnceBtn", "MoveOnceLayer"},     {"MoveCircleBtn", "MoveCircleLayer"},
    {"RotateOnceBtn", "RotateOnceLayer"}, {"RotateCircleBtn", "RotateCircleLayer"},
    {"RotateSelfBtn", "RotateSelfLayer"},
};

// Counts g itself and then its descendants, depth first, adding to whatever out already holds.
// Active state is not looked at, so layers that are switched off are counted as well.
void CountNames(const GameObject* g, std::map<std::string, int>& out)
{
    ++out[g->Name()];
    for (const auto& c : g->Children())
        CountNames(c.get(), out);
}

} // namespace

class GroupPanelScreenTest : public ::testing::Test
{
protected:
    // Old state is cleared before anything is registered, and registration comes before LoadScene,
    // which finds the scene by name and builds its nodes. A failing ASSERT only leaves SetUp, but
    // gtest then skips the test body, so tests may rely on mScene.
    void SetUp() override
    {
        Reset();
        UIKinds::RegisterAll();
        RegisterRenderKinds();
        RegisterFrameworkKinds();
        RegisterLoadingScenes();
        RegisterBoardKinds();
        Physics2D::Install();
        RegisterEditorScenes();
        // A static that outlives a scene. The editor takes its map back from it after a play-test,
        // so a level left by an earlier test must not be there when the scene loads.
        EditorPlayScene::LastEditLevel = nullptr;
        DisplayOptions options;
        options.headless = true;
        options.aspect = AspectPreset::Portrait9x16;
        options.screenshotDir = ShotDir().string();
        ASSERT_TRUE(Display::Instance().Open(options));
        ASSERT_TRUE(SceneManager::LoadScene(EditorScene::kSceneName));
        for (GameObject* root : SceneManager::GetActiveScene().GetRootGameObjects())
            if (auto* s = root->GetComponent<EditorScene>())
                mScene = s;
        ASSERT_NE(mScene, nullptr);
        Frames(2);
    }

    void TearDown() override
    {
        Display::Instance().Close();
        Reset();
    }

    // Run before and after each test, because these are process-wide objects that a new fixture
    // does not recreate. A tween or a changed time scale left behind would alter what the next
    // test sees per frame.
    static void Reset()
    {
        Engine::Instance().ResetForTests();
        SceneManager::ResetForTests();
        TweenManager::Instance().Clear();
        EventSystem::Instance().Reset();
        LoadingScene::ResetForTests();
        UGUIAtlas::ResetForTests();
        Time::SetTimeScale(1.0f);
    }

    static std::filesystem::path ShotDir()
    {
        return std::filesystem::path(BREKKA_BINARY_ROOT) / "screenshots" / "editor_groups";
    }

    static void Frames(int n)
    {
        // Fixed steps make time a frame count: 45 frames are 0.75 s, whatever the machine's speed.
        for (int i = 0; i < n; ++i)
            Engine::Instance().Tick(kFrame);
    }

    // A press and release at the centre of a UI node; fails when something
    // else takes the pointer there.
    void Tap(const char* name)
    {
        GameObject* node = mScene->Node(name);
        // The ASSERT ends Tap alone, not the calling test, which goes on with the tap never made.
        ASSERT_NE(node, nullptr) << name;
        Vec3 corners[4];
        // Corners 0 and 2 lie diagonally, so their mean is the centre even when the node is scaled
        // or rotated. The canvas then turns it into the screen position the event system is given.
        node->GetRectTransform()->GetWorldCorners(corners);
        Canvas* canvas = node->GetComponentInParent<Canvas>();
        Vec3 p = canvas->WorldToScreen((corners[0] + corners[2]) * 0.5f);
        EventSystem::Instance().PointerDown({p.x, p.y});
        Frames(1);
        EventSystem::Instance().PointerUp({p.x, p.y});
        Frames(1);
    }

    EditorScene* mScene = nullptr;
};

TEST_F(GroupPanelScreenTest, ThePanelHoldsEveryNodeTheCodeUsesOnceWithItsParts)
{
    GameObject* right = mScene->Node("Right");
    ASSERT_NE(right, nullptr);
    std::map<std::string, int> names;
    CountNames(mScene->GetGameObject(), names);
    // operator[] gives 0 for a name that was never counted, so a missing node fails here in the
    // same way as a doubled one, with its name in the message.
    auto once = [&](const std::string& n) { EXPECT_EQ(names[n], 1) << n; };

    for (const char* b : kButtons)
    {
        once(b);
        GameObject* g = mScene->Node(b);
        ASSERT_NE(g, nullptr) << b;
        EXPECT_NE(g->GetComponent<CustomButton>(), nullptr) << b;
        EXPECT_NE(g->GetComponent<Image>(), nullptr) << b;
    }
    for (const char* i : kInputs)
    {
        once(i);
        auto* f = mScene->Find<InputField>(i);
        ASSERT_NE(f, nullptr) << i;
        EXPECT_NE(f->textComponent, nullptr) << i;
        EXPECT_EQ(f->contentType, InputField::ContentType::Standard)
            << i << ": exponents and signs must get through";
    }
    for (const auto& [name, count] : kDropdowns)
    {
        once(name);
        auto* d = mScene->Find<Dropdown>(name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(d->options.size(), count) << name;
    }
    for (const char* l : kLabels)
    {
        once(l);
        EXPECT_NE(mScene->Find<engine::Text>(l), nullptr) << l;
    }
    for (const char* s : {"ROAngleSlider", "RCAngleSlider"})
    {
        once(s);
        auto* slider = mScene->Find<Slider>(s);
        ASSERT_NE(slider, nullptr) << s;
        EXPECT_FLOAT_EQ(slider->minValue, 0);
        EXPECT_FLOAT_EQ(slider->maxValue, 1);
        EXPECT_FLOAT_EQ(slider->Value(), 1) << s << " starts at no turn";
    }
    for (const auto& [button, layer] : kLayerOf)
    {
        once(layer);
        // UserObject is a path in the template and is already resolved to a node here. Comparing
        // the name shows that the link leads to the layer belonging to this button.
        auto* params = mScene->Find<UserParams>(button);
        ASSERT_NE(params, nullptr) << button;
        ASSERT_NE(params->UserObject.Get(), nullptr) << button;
        EXPECT_EQ(params->UserObject->Name(), layer);
        EXPECT_EQ(mScene->Node(layer)->Parent()->Parent(), right) << layer << " belongs to the panel";
    }
    // The whole panel fits on the canvas.
    Vec3 c[4];
    right->GetRectTransform()->GetWorldCorners(c);
    Canvas* canvas = right->GetComponentInParent<Canvas>();
    for (const Vec3& corner : c)
    {
        Vec3 p = canvas->WorldToScreen(corner);
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, 768.5f);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, 1366.5f);
    }
}

TEST_F(GroupPanelScreenTest, AUserObjectPathThatNamesNoNodeIsATemplateError)
{
    // Children and components are arrays of one object, which takes one more pair of braces;
    // without it nlohmann::json would read the name and value pairs as a single object.
    const nlohmann::json node = {
        {"name", "Root"},
        {"children",
         {{{"name", "Btn"}, {"components", {{{"kind", "UserParams"}, {"userObject", "Nowhere"}}}}}}}};
    EXPECT_THROW(Templates::InstantiateJson(node, nullptr, "test"), TemplateError);
}

TEST_F(GroupPanelScreenTest, TapsDriveThePanelAndEachLayerLooksFinished)
{
    // A map with two groups: a spinning pair and a moving row.
    LevelRecord r;
    r.w = 10;
    r.h = 10;
    r.ballCount = 5;
    for (int i = 0; i < 3; ++i)
    {
        // One block is filled in and stored twice, since push_back copies it. With i from 0 to 2,
        // group 1 gets the cells (2, 6), (3, 6) and (4, 6), and group 2 gets (6, 2), (6, 3) and
        // (6, 4).
        LevelBlock b;
        b.px = 2 + i;
        b.py = 6;
        b.locPx = float(b.px);
        b.locPy = float(b.py);
        b.groupIdx = 1;
        b.cr = 0.3f;
        b.cg = 0.65f;
        b.cb = 1.0f;
        r.blocks.push_back(b);
        b.px = 6;
        b.py = 2 + i;
        b.locPx = float(b.px);
        b.locPy = float(b.py);
        b.groupIdx = 2;
        b.cr = 1.0f;
        b.cg = 0.62f;
        b.cb = 0.1f;
        r.blocks.push_back(b);
    }
    LevelGroup one;
    one.name = LevelGroup::NameFor(1);
    // Move type 2 goes with the MC values and rotate type 1 with the RO values, so group 1 mixes a
    // looping move with a single turn. The stop buttons are tested on that difference further
    // down.
    one.MoveActionType = 2;
    one.MCEndPosX = 0;
    one.MCEndPosY = -3;
    one.MCPlayTime1 = 1.5f;
    one.MCLoopCount = -1;
    one.RotateActionType = 1;
    one.ROEndAgl = 90;
    LevelGroup two;
    two.name = LevelGroup::NameFor(2);
    two.RotateActionType = 3;
    two.RSPlayTime = 2;
    two.RSClockwise = 1;
    two.RSLoopCount = -1;
    r.groups = {one, two};
    std::string error;
    ASSERT_TRUE(mScene->CreateMapByJson(r.ToJson(), &error)) << error;
    Frames(2);

    Tap("GroupBtn");
    ASSERT_TRUE(mScene->IsSettingGroup);
    // The number is only text until GroupSelectedBtn is tapped; the tap finds the group's layer
    // node and copies its stored values into the inputs, as the -1 in MCLoopInput shows.
    mScene->Find<InputField>("GroupInput")->SetText("1");
    Tap("GroupSelectedBtn");
    ASSERT_NE(mScene->mEditGroup.Get(), nullptr);
    EXPECT_EQ(mScene->mEditGroup->Name(), "groupLayer1");
    EXPECT_EQ(mScene->Find<InputField>("MCLoopInput")->GetText(), "-1");
    Display::Instance().RequestScreenshot("group-selected");
    Frames(1);

    const char* shots[][2] = {{"MoveOnceBtn", "layer-move-once"},
                              {"MoveCircleBtn", "layer-move-circle"},
                              {"RotateOnceBtn", "layer-rotate-once"},
                              {"RotateCircleBtn", "layer-rotate-circle"},
                              {"RotateSelfBtn", "layer-rotate-self"}};
    for (const auto& [button, shot] : shots)
    {
        SCOPED_TRACE(button);
        Tap(button);
        EXPECT_TRUE(mScene->Node(kLayerOf.at(button))->ActiveSelf());
        Display::Instance().RequestScreenshot(shot);
        Frames(1);
        EXPECT_TRUE(std::filesystem::exists(ShotDir() / (std::string(shot) + ".png")));
    }

    Tap("RotateOnceBtn");
    // Play on a rotate layer previews the whole group: the move set on the other layer starts too,
    // and its tween id is the one checked.
    Tap("ROPlayActionBtn");
    EXPECT_TRUE(TweenManager::Instance().IsTweening(EditorParams::kMoveCircleId));
    Frames(45);
    Display::Instance().RequestScreenshot("preview-running");
    Frames(1);
    Tap("RotateCircleBtn");
    Tap("RCStopActionBtn"); // the turn is one-way: nothing of its kind to stop
    Tap("MoveCircleBtn");
    // About 0.9 s have been ticked since play, less than the 1.5 s of the first leg, so the move
    // ends because of this tap and not by running out.
    Tap("MCStopActionBtn");
    EXPECT_FALSE(TweenManager::Instance().IsTweening(EditorParams::kMoveCircleId));

    Tap("GroupCancelBtn");
    EXPECT_EQ(mScene->mEditGroup.Get(), nullptr);
    EXPECT_FALSE(mScene->Node("MoveCircleLayer")->ActiveSelf());
}

TEST_F(GroupPanelScreenTest, EveryDropdownListOpensOnTheScreen)
{
    GameObject* right = mScene->Node("Right");
    for (auto& layer : right->GetTransform()->Find("Layers")->GetGameObject()->Children())
        layer->SetActive(false);
    for (const auto& [name, count] : kDropdowns)
    {
        SCOPED_TRACE(name);
        auto* d = mScene->Find<Dropdown>(name);
        ASSERT_NE(d, nullptr);
        GameObject* layer = d->GetGameObject()->Parent();
        layer->SetActive(true);
        d->Show();
        ASSERT_TRUE(d->IsExpanded());
        GameObject* list = nullptr;
        Canvas* canvas = d->GetGameObject()->GetComponentInParent<Canvas>();
        // An open list hangs directly under the root canvas and not under its dropdown, so it is
        // found there by name. With several of that name the last child wins.
        for (auto& child : canvas->RootCanvas()->GetGameObject()->Children())
            if (child->Name() == "Dropdown List")
                list = child.get();
        ASSERT_NE(list, nullptr);
        Vec3 c[4];
        list->GetRectTransform()->GetWorldCorners(c);
        for (const Vec3& corner : c)
        {
            Vec3 p = canvas->WorldToScreen(corner);
            EXPECT_GE(p.y, -0.5f);
            EXPECT_LE(p.y, 1366.5f);
        }
        Vec3 own[4];
        d->GetGameObject()->GetRectTransform()->GetWorldCorners(own);
        EXPECT_NEAR(canvas->WorldToScreen(c[0]).x, canvas->WorldToScreen(own[0]).x, 1.0f)
            << "the list lies under its dropdown";
        if (name == "RCEase2")
        {
            // A tick has to run while the list is still open, or the picture would miss it.
            Display::Instance().RequestScreenshot("dropdown-open");
            Frames(1);
        }
        d->Hide();
        layer->SetActive(false);
    }
}
