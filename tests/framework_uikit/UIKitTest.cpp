/*
 * Drives the framework's popups, buttons, toast, waiting dialog, list grid and canvas scaling on a
 * simulated 400 x 800 screen. A test builds nodes under the fixture's canvas, sends pointer events
 * through the EventSystem singleton and advances time with Run, which ticks the engine in fixed
 * frames. Sound and haptic hooks feed counters in the fixture, so feedback can be checked by
 * number. Engine, event system and hooks are global, so SetUp and TearDown reset them, and the
 * table-driven tests call SetUp again for each row.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/NamedMessage.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "framework/CanvasScalerAdjust.h"
#include "framework/CustomButton.h"
#include "framework/FrameworkKinds.h"
#include "framework/PopPanelShowCount.h"
#include "framework/PopupPanel.h"
#include "framework/SampleSound2D.h"
#include "framework/ScreenAdapter.h"
#include "framework/ScrollRectSwapperGrid.h"
#include "framework/Tips.h"
#include "framework/UGUIEvent.h"
#include "framework/WaittingDialog.h"

using namespace engine;

namespace
{
// Durations below often add a frame or two, so that an animation due to end on the boundary has
// ended.
constexpr float kFrame = 1.0f / 60.0f;

class UIKitTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        UIKinds::RegisterAll();
        RegisterFrameworkKinds();
    }
    // Also called from inside tests to start a fresh case, so it has to rebuild everything a case
    // can change: the canvas, the screen size and both counters.
    void SetUp() override
    {
        Engine::Instance().ResetForTests();
        EventSystem::Instance().Reset();
        SampleSound2D::ResetForTests();
        Canvas::SetScreenSize({400, 800});
        canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<Canvas>();
        sounds.clear();
        haptics = 0;
        SampleSound2D::OnKey2Audio = [this](const std::string& key, std::string&, bool&, float&, float&) {
            sounds.push_back(key);
            return true;
        };
        CustomButton::SetHapticHook([this] { ++haptics; });
    }
    void TearDown() override
    {
        // Both hooks capture this fixture, which is gone after the test, so they must not stay
        // installed.
        SampleSound2D::OnKey2Audio = nullptr;
        CustomButton::SetHapticHook(nullptr);
        Engine::Instance().ResetForTests();
        EventSystem::Instance().Reset();
    }
    void Run(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame, so float error cannot lose one: 0.25 s gives 15
        // frames and 0.05 s gives 3.
        int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i)
            Engine::Instance().Tick(kFrame);
    }
    // A null parent means the canvas. The Image gives the node a graphic for pointer raycasts to
    // hit.
    GameObject* Node(const char* name, Transform* parent, Vec2 centre, Vec2 size)
    {
        GameObject* g = GameObject::CreateUI(name, parent ? parent : canvas->GetTransform());
        g->GetRectTransform()->SetSizeDelta(size);
        g->GetRectTransform()->SetAnchoredPosition(centre);
        g->AddComponent<Image>();
        return g;
    }
    // Turns an offset from the canvas centre, y up, into screen pixels, y down. Screen(0, 40) is
    // (200, 360). The constants are half of the 400 x 800 screen, so it does not fit a test that
    // changes the screen size.
    static Vec2 Screen(float x, float y) { return {200 + x, 400 - y}; }

    GameObject* canvas = nullptr;
    std::vector<std::string> sounds;
    int haptics = 0;
    EventSystem& es = EventSystem::Instance();
};

// Counts only the closings that BeginLeave lets through, so a press that is turned away leaves
// presses unchanged.
class TestPopup : public PopupPanel
{
public:
    int presses = 0;
    // A button that leaves the popup.
    void OnCloseClicked()
    {
        if (!BeginLeave())
            return;
        ++presses;
        Hide();
    }
};
} // namespace

// The calls act on one popup in sequence, so their order matters. The result tells whether the
// panel is shown afterwards; true toggles a shown panel, while false leaves it shown.
TEST_F(UIKitTest, PopupClickedActionTable)
{
    auto* p = Node("Popup", nullptr, {0, 0}, {300, 300})->AddComponent<TestPopup>();
    EXPECT_TRUE(p->doPanelClickedAction(true));  // fresh: shown
    EXPECT_TRUE(p->doPanelClickedAction(false)); // shown: unchanged
    EXPECT_FALSE(p->doPanelClickedAction(true)); // shown: hidden
}

TEST_F(UIKitTest, PopupHideFadesSlidesAndDestroysOnUnscaledTime)
{
    Time::SetTimeScale(0); // popups ignore the game's time scale
    GameObject* go = Node("Popup", nullptr, {0, 0}, {300, 300});
    auto* p = go->AddComponent<TestPopup>();
    int before = PopPanelShowCount::Count();
    p->Show();
    Run(0.3f + kFrame);
    EXPECT_NEAR(go->GetComponent<CanvasGroup>()->alpha, 1.0f, 1e-4f);
    EXPECT_EQ(PopPanelShowCount::Count(), before + 1);

    // The handle turns false once the object is destroyed, so it can be tested where the raw
    // pointer no longer may be used.
    Handle<GameObject> h = go;
    p->Hide();
    EXPECT_TRUE(p->IsHiding());
    // A popup stops being live as soon as the hide starts, although its object exists until the
    // fade ends.
    EXPECT_FALSE(PopupPanel::IsLive(p));
    // After 15 frames the fade is nearly done but the object must still be there. The next 5
    // frames bring the total to 20, about 0.33 s, by which time it must be gone.
    Run(0.25f);
    ASSERT_TRUE(h);
    EXPECT_LT(go->GetComponent<CanvasGroup>()->alpha, 0.3f);
    Run(0.05f + 2 * kFrame);
    EXPECT_FALSE(h);
    EXPECT_EQ(PopPanelShowCount::Count(), before);
}

// Once a hide has begun, neither the toggle nor Show can turn it back: the fade goes on, the popup
// is destroyed and the shown count is not raised again.
TEST_F(UIKitTest, HidingPopupRefusesShow)
{
    GameObject* go = Node("Popup", nullptr, {0, 0}, {300, 300});
    auto* p = go->AddComponent<TestPopup>();
    int before = PopPanelShowCount::Count();
    EXPECT_TRUE(p->doPanelClickedAction(true));
    Run(0.3f + kFrame);
    p->Hide();
    Run(0.1f);
    // Count and alpha are sampled in the middle of the hide, as the baseline that the refused
    // calls must not raise.
    int hiding = PopPanelShowCount::Count();
    float alpha = go->GetComponent<CanvasGroup>()->alpha;
    EXPECT_FALSE(p->doPanelClickedAction(true));
    EXPECT_FALSE(p->doPanelClickedAction(false));
    p->Show();
    EXPECT_FALSE(p->IsPanelShow());
    EXPECT_EQ(PopPanelShowCount::Count(), hiding);
    Run(kFrame);
    EXPECT_LE(go->GetComponent<CanvasGroup>()->alpha, alpha);

    Handle<GameObject> h = go;
    Run(0.3f);
    EXPECT_FALSE(h);
    EXPECT_EQ(PopPanelShowCount::Count(), before);
}

TEST_F(UIKitTest, ClosingPopupTakesNoSecondPress)
{
    GameObject* go = Node("Popup", nullptr, {0, 0}, {300, 300});
    auto* p = go->AddComponent<TestPopup>();
    p->Show();
    GameObject* close = Node("Close", go->GetTransform(), {0, 0}, {100, 100});
    auto* b = close->AddComponent<CustomButton>();
    b->onClick += [p] { p->OnCloseClicked(); };
    Run(0.3f);
    // The clicks are 3 frames apart, so the second lands while the popup is still fading and must
    // not count as another press.
    for (int i = 0; i < 2; ++i)
    {
        es.PointerDown(Screen(0, 0));
        es.PointerUp(Screen(0, 0));
        Run(0.05f);
    }
    EXPECT_EQ(p->presses, 1);
    // A second Hide while hiding does nothing (the count is lowered once).
    int count = PopPanelShowCount::Count();
    // The hide has been running for about 0.1 s and has not yet lowered the count, which is why
    // the final value is one less than the sample just taken.
    p->Hide();
    Run(0.4f);
    EXPECT_EQ(PopPanelShowCount::Count(), count - 1);
}

namespace
{
// One row of the button table. The path needs at least two points to hold a separate press and
// release; a path of exactly two sends no move.
struct ButtonCase
{
    const char* name;
    std::vector<Vec2> path; // down at the first point, moves, up at the last
    // The button is disabled after the press and before any move or release.
    bool disableWhilePressed;
    int sounds, haptics, clicks;
};
} // namespace

TEST_F(UIKitTest, ButtonEventSequences)
{
    Vec2 on = Screen(0, 0), off = Screen(150, 0);
    // Dragging back onto the button repeats the press feedback, hence 2 sounds and 2 haptics in
    // the third row. A click needs the release to be on the button and the button still enabled.
    ButtonCase cases[] = {
        {"press and release", {on, on}, false, 1, 1, 1},
        {"drag off and release outside", {on, off, off}, false, 1, 1, 0},
        {"drag off and back, release on", {on, off, on, on}, false, 2, 2, 1},
        {"disabled while pressed", {on, on}, true, 1, 1, 0},
    };
    for (const ButtonCase& c : cases)
    {
        // Sounds and haptics would add up across rows without this, and the previous button would
        // still lie under the pointer.
        SetUp();
        GameObject* g = Node("Button", nullptr, {0, 0}, {100, 100});
        auto* b = g->AddComponent<CustomButton>();
        b->touchAction = CustomButton::TouchAction::Scale;
        int clicks = 0;
        b->onClick += [&] { ++clicks; };
        es.PointerDown(c.path.front());
        if (c.disableWhilePressed)
            b->setEnable(false);
        // Stops before the last point, which belongs to the release: {on, off, on, on} sends moves
        // to points 1 and 2.
        for (size_t i = 1; i + 1 < c.path.size(); ++i)
            es.PointerMove(c.path[i]);
        es.PointerUp(c.path.back());
        EXPECT_EQ(static_cast<int>(sounds.size()), c.sounds) << c.name;
        EXPECT_EQ(haptics, c.haptics) << c.name;
        EXPECT_EQ(clicks, c.clicks) << c.name;
        // However the press ended, the scale has to be back at 1, so a cancelled or disabled press
        // must not leave the button enlarged.
        Run(0.2f);
        EXPECT_NEAR(g->GetTransform()->LocalScale().x, 1.0f, 1e-4f) << c.name;
    }
}

TEST_F(UIKitTest, ButtonScaleFeedbackRunsOnUnscaledTimeFromItsShowScale)
{
    Time::SetTimeScale(0);
    GameObject* g = Node("Button", nullptr, {0, 0}, {100, 100});
    g->GetTransform()->SetLocalScale({0.7f, 0.7f, 0.7f});
    auto* b = g->AddComponent<CustomButton>();
    b->touchAction = CustomButton::TouchAction::Scale;
    // ShowScale matches the scale set on the node, and the press effect multiplies it: 0.7 grows
    // by a tenth to 0.77 and returns to 0.7, not to 1.
    b->ShowScale = 0.7f;
    b->NeedClickUpSound = false;
    Run(kFrame);
    es.PointerDown(Screen(0, 0));
    Run(0.1f + kFrame);
    EXPECT_NEAR(g->GetTransform()->LocalScale().x, 0.77f, 1e-4f);
    es.PointerUp(Screen(0, 0));
    Run(0.1f + kFrame);
    EXPECT_NEAR(g->GetTransform()->LocalScale().x, 0.7f, 1e-4f);
    // With NeedClickUpSound off, the whole press and release makes no sound.
    EXPECT_TRUE(sounds.empty());
}

// The first click finds no onClick subscriber and goes to the callback. After the subscription the
// second click goes to onClick alone, so both counters end at 1 rather than the callback reaching
// 2.
TEST_F(UIKitTest, ButtonPrefersOnClickOverTheEventCallback)
{
    auto* b = Node("Button", nullptr, {0, 0}, {100, 100})->AddComponent<CustomButton>();
    int plain = 0, withEvent = 0;
    b->onClickedEvent = [&](PointerEventData&) { ++withEvent; };
    es.PointerDown(Screen(0, 0));
    es.PointerUp(Screen(0, 0));
    b->onClick += [&] { ++plain; };
    es.PointerDown(Screen(0, 0));
    es.PointerUp(Screen(0, 0));
    EXPECT_EQ(withEvent, 1);
    EXPECT_EQ(plain, 1);
}

TEST_F(UIKitTest, PointerRelayReportsClicksOnlyWithoutADrag)
{
    auto* relay = Node("Layer", nullptr, {0, 0}, {300, 300})->AddComponent<UGUIEvent>();
    std::vector<std::string> log;
    relay->onPointerDown += [&](PointerEventData&) { log.push_back("down"); };
    relay->onPointerUp += [&](PointerEventData&) { log.push_back("up"); };
    relay->onClick += [&](PointerEventData&) { log.push_back("click"); };
    relay->onDrag += [&](PointerEventData&) { log.push_back("drag"); };
    es.PointerDown(Screen(0, 0));
    es.PointerUp(Screen(0, 0));
    es.PointerDown(Screen(0, 0));
    // 40 px is still well inside the 300 px layer, so the click is lost because of the drag and
    // not because the pointer left the node.
    es.PointerMove(Screen(0, 40));
    es.PointerUp(Screen(0, 40));
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click", "down", "drag", "up"}));
}

// The second Show reuses the live object and starts its time anew. At 2.2 s after it, 3.2 s after
// the first, the toast still stands; about 0.13 s later it is gone.
TEST_F(UIKitTest, ToastKeepsOneObjectAndRestartsItsTiming)
{
    Tips::Show("first", 0);
    Tips* t = Tips::Live();
    ASSERT_NE(t, nullptr);
    Handle<GameObject> h = t->GetGameObject();
    Run(1.0f);
    Tips::Show("second", 0);
    EXPECT_EQ(Tips::Live(), t);
    auto* label = t->GetGameObject()->GetTransform()->Find("Text")->GetGameObject()->GetComponent<Text>();
    EXPECT_EQ(label->GetText(), "second");
    Run(2.2f);
    EXPECT_TRUE(h);
    Run(0.1f + 2 * kFrame);
    EXPECT_FALSE(h);
    EXPECT_EQ(Tips::Live(), nullptr);
}

// Calls are not counted: three Shows against two Hides still end with the dialog destroyed. A Show
// in the middle of the fade-out keeps the same object.
TEST_F(UIKitTest, WaitingDialogRevivesWhenShownDuringItsFadeOut)
{
    WaittingDialog::Show();
    WaittingDialog::Show();
    WaittingDialog* d = WaittingDialog::Live();
    ASSERT_NE(d, nullptr);
    Handle<GameObject> h = d->GetGameObject();
    Run(0.3f);
    WaittingDialog::Hide();
    Run(0.15f);
    WaittingDialog::Show();
    // Longer than a complete fade-out, so the dialog would be gone by now if the Show had not
    // cancelled the one under way.
    Run(0.5f);
    EXPECT_TRUE(h);
    EXPECT_EQ(WaittingDialog::Live(), d);
    WaittingDialog::Hide();
    Run(0.3f + 2 * kFrame);
    EXPECT_FALSE(h);
}

namespace
{
// Records the data the grid hands to a new cell; -1 means no message has come. The any_cast throws
// unless the item was added as exactly an int.
class CellReceiver : public Component, public MessageReceiver
{
public:
    int item = -1;
    void OnMessage(std::string_view name, const std::any& arg) override
    {
        if (name == "OnCellDataCreated")
            item = std::any_cast<int>(arg);
    }
};
} // namespace

TEST_F(UIKitTest, SwapperGridMakesCellsAsTheirLinesComeIntoView)
{
    // A vertical list from the top: 3 per line, 100 high, a 450-high viewport, 30 items.
    GameObject* view = Node("List", nullptr, {0, 0}, {300, 450});
    GameObject* content = GameObject::CreateUI("Content", view->GetTransform());
    RectTransform* crt = content->GetRectTransform();
    // Anchors and pivot at the top centre make the content hang down from the viewport's top edge,
    // so a positive y scrolls towards later items.
    crt->SetAnchorMin({0.5f, 1});
    crt->SetAnchorMax({0.5f, 1});
    crt->SetPivot({0.5f, 1});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = crt;
    auto* grid = view->AddComponent<ScrollRectSwapperGrid>();
    grid->LineCount = 3;
    grid->CellHeight = 100;
    grid->CellWidth = 100;
    grid->FromTop = true;
    std::vector<CellReceiver*> cells;
    for (int i = 0; i < 30; ++i)
        grid->Add(i, true);
    // Cells are collected in creation order, which here is item order, so cells[n] is the cell of
    // item n.
    grid->onCreateCellItem = [&] {
        GameObject* cell = GameObject::CreateUI("Cell", canvas->GetTransform());
        cells.push_back(cell->AddComponent<CellReceiver>());
        return cell;
    };
    grid->ExcuteUpdate();
    // 30 items at 3 per line are 10 lines of 100. The viewport shows 4.5 lines, and the 18 cells
    // are six lines, so some are made ahead of need.
    EXPECT_FLOAT_EQ(crt->GetRect().height, 1000.0f);
    ASSERT_EQ(cells.size(), 18u);
    EXPECT_EQ(cells.back()->item, 17);
    grid->ExcuteUpdate(); // same first line: nothing new
    EXPECT_EQ(cells.size(), 18u);

    // Scrolls by exactly one line, which brings in one more line of 3 cells: 18 becomes 21.
    crt->SetAnchoredPosition({0, 100});
    grid->ExcuteUpdate();
    ASSERT_EQ(cells.size(), 21u);
    EXPECT_EQ(cells[18]->item, 18);
    // Item 19 sits in the seventh line, middle column.
    Vec2 start = grid->StartPosition();
    Vec2 pos = cells[19]->GetGameObject()->GetRectTransform()->AnchoredPosition();
    EXPECT_FLOAT_EQ(pos.x, start.x + 100);
    EXPECT_FLOAT_EQ(pos.y, start.y - 600);
}

// A hidden item gets neither a cell nor a place in the layout. Two of three items remain, one per
// line, and the height of 200 relies on the default CellHeight, which is not set here.
TEST_F(UIKitTest, SwapperGridSkipsHiddenItemsInTheLayout)
{
    GameObject* view = Node("List", nullptr, {0, 0}, {300, 450});
    GameObject* content = GameObject::CreateUI("Content", view->GetTransform());
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content->GetRectTransform();
    auto* grid = view->AddComponent<ScrollRectSwapperGrid>();
    grid->LineCount = 1;
    grid->ShowAllCell = true;
    grid->FromTop = true;
    int made = 0;
    grid->onCreateCellItem = [&] {
        GameObject* cell = GameObject::CreateUI("Cell", canvas->GetTransform());
        cell->AddComponent<CellReceiver>();
        ++made;
        return cell;
    };
    grid->Add(0, true);
    grid->Add(1, false);
    grid->Add(2, true);
    grid->ExcuteUpdate();
    EXPECT_EQ(grid->ShowItemsCount(), 2);
    EXPECT_EQ(made, 2);
    EXPECT_FLOAT_EQ(content->GetRectTransform()->GetRect().height, 200.0f);
}

TEST_F(UIKitTest, ScreenAdapterWithoutUnsafeAreasLeavesOffsetsAtZero)
{
    GameObject* node = GameObject::CreateUI("ScreenAdapterNode", canvas->GetTransform());
    RectTransform* rt = node->GetRectTransform();
    // Stretched anchors with a zero size delta start with both offsets at zero, so any inset the
    // adapter added would show up below.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    node->AddComponent<ScreenAdapter>();
    EXPECT_EQ(rt->OffsetMin(), Vec2(0, 0));
    EXPECT_EQ(rt->OffsetMax(), Vec2(0, 0));
}

namespace
{
// One window shape in pixels, with the expected camera half-height in world units and the expected
// canvas size in canvas units.
struct AspectCase
{
    const char* name;
    int width, height;
    float ortho;
    Vec2 canvas;
};
} // namespace

TEST_F(UIKitTest, CanvasScalerFitsTheDesignRectangleForEachWindowShape)
{
    // At 0.01 world units per canvas unit, half the canvas height is the camera size: 1664 gives
    // 8.32. Narrow windows keep the width at 768 and grow in height. The 3:4 window is wider than
    // 3:5, so the height stays at 1280 and the width grows to 1280 * 3 / 4 = 960.
    AspectCase cases[] = {
        {"9:16", 768, 1366, 6.83f, {768, 1366}},
        {"9:19.5", 768, 1664, 8.32f, {768, 1664}},
        {"3:4", 768, 1024, 6.4f, {960, 1280}},
        {"3:5", 768, 1280, 6.4f, {768, 1280}},
    };
    for (const AspectCase& c : cases)
    {
        SetUp();
        Canvas::SetScreenSize({static_cast<float>(c.width), static_cast<float>(c.height)});
        GameObject* camObject = GameObject::Create("CanvasCamera");
        camObject->GetTransform()->SetPosition({0, 0, -10});
        auto* cam = camObject->AddComponent<Camera>();
        cam->orthographic = true;
        // A starting value that no row expects, so a match proves the scaler wrote the camera
        // size.
        cam->orthographicSize = 5;
        GameObject* canvasObject = GameObject::CreateUI("Canvas");
        auto* canvasComp = canvasObject->AddComponent<Canvas>();
        canvasComp->renderMode = CanvasRenderMode::ScreenSpaceCamera;
        canvasComp->worldCamera = cam;
        // The camera size is read right after this with no frame run, so the scaler works as it is
        // added. Screen size, render mode and camera must therefore be set before it.
        canvasObject->AddComponent<CanvasScalerAdjust>();
        EXPECT_NEAR(cam->orthographicSize, c.ortho, 2e-3f) << c.name;
        Vec2 size = canvasObject->GetRectTransform()->SizeDelta();
        // The 9:16 window is 768 x 1366 px, so its figures are 3.84 * 1366 / 768 and
        // 1366 rather than those of an exact 9:16 view (6.8267, 1365).
        EXPECT_EQ(size, c.canvas) << c.name;
        EXPECT_NEAR(canvasObject->GetTransform()->LocalScale().x, 0.01f, 1e-7f) << c.name;
    }
}

TEST_F(UIKitTest, CameraCanvasMapsPointerHitsThroughItsCamera)
{
    GameObject* camObject = GameObject::Create("CanvasCamera");
    camObject->GetTransform()->SetPosition({0, 0, -10});
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 4; // 8 world units high on the 400 x 800 screen: 100 px per unit
    GameObject* canvasObject = GameObject::CreateUI("WorldCanvas");
    canvasObject->GetRectTransform()->SetSizeDelta({400, 800});
    canvasObject->GetTransform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    auto* canvasComp = canvasObject->AddComponent<Canvas>();
    canvasComp->renderMode = CanvasRenderMode::ScreenSpaceCamera;
    canvasComp->worldCamera = cam;
    GameObject* b = GameObject::CreateUI("Target", canvasObject->GetTransform());
    // The target is 100 wide around x = 100, so it covers screen x from 250 to 350. The point at x
    // = 300 is its middle, while the screen centre at x = 200 lies 50 px outside and hits nothing.
    b->GetRectTransform()->SetSizeDelta({100, 100});
    b->GetRectTransform()->SetAnchoredPosition({100, 0}); // 1 world unit right of the centre
    b->AddComponent<Image>();
    // 100 canvas units = 1 world unit = 100 screen pixels at this size.
    EXPECT_EQ(es.RaycastTop({300, 400}), b);
    EXPECT_EQ(es.RaycastTop({200, 400}), nullptr);
}
