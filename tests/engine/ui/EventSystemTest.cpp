/*
 * Drives a simulated pointer over boxes laid out on a 400 x 800 canvas and checks which object is
 * hit and which handlers run, in what order. The fixture builds the canvas and hands out boxes,
 * and Recorders put on them append to one shared log, so a test can compare the whole sequence
 * across objects with a literal list. A gesture is a PointerDown, optional PointerMove calls, then
 * a PointerUp, and the object pressed at the first step receives the rest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"

using namespace engine;

namespace
{
// Records every pointer event it receives as "<object>:<event>".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler
{
public:
    // Not owned; Record points it at the fixture's log, which must happen before the first event
    // because Note writes through it.
    std::vector<std::string>* log = nullptr;
    void Note(const char* what) { log->push_back(Name() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
};

// Only a click handler, to check press fallback and bubbling.
class ClickOnly : public Component, public IPointerClickHandler
{
public:
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

class EventSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The world and the event system are singletons, so objects or a press left by an earlier
        // test would otherwise carry into this one.
        World::Instance().Reset();
        EventSystem::Instance().Reset();
        Canvas::SetScreenSize({400, 800});
        canvasObject = GameObject::CreateUI("Canvas");
        canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override
    {
        World::Instance().Reset();
        EventSystem::Instance().Reset();
    }

    // A box in canvas units: centre (x, y) from the canvas centre, y up.
    GameObject* Box(const char* name, Transform* parent, Vec2 centre, Vec2 size)
    {
        // A null parent means the canvas itself, and successive boxes there become siblings in
        // creation order, which decides what is drawn on top.
        GameObject* g = GameObject::CreateUI(name, parent ? parent : canvasObject->GetTransform());
        g->GetRectTransform()->SetSizeDelta(size);
        g->GetRectTransform()->SetAnchoredPosition(centre);
        g->AddComponent<Image>();
        return g;
    }
    Recorder* Record(GameObject* g)
    {
        auto* r = g->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }

    GameObject* canvasObject = nullptr;
    std::vector<std::string> log;
    EventSystem& es = EventSystem::Instance();
};

// Screen (y down) of a canvas point (y up from the centre) on the 400 x 800 screen.
Vec2 Screen(float x, float y) { return {200 + x, 400 - y}; }
} // namespace

TEST_F(EventSystemTest, RaycastPicksTheTopmostInDrawOrder)
{
    GameObject* back = Box("Back", nullptr, {0, 0}, {200, 200});
    GameObject* front = Box("Front", nullptr, {50, 0}, {100, 100});
    // Back spans x -100..100 and Front 0..100, so 60 lies in both, -60 only in Back and 150 in
    // neither.
    EXPECT_EQ(es.RaycastTop(Screen(60, 0)), front);
    EXPECT_EQ(es.RaycastTop(Screen(-60, 0)), back);
    EXPECT_EQ(es.RaycastTop(Screen(150, 0)), nullptr);

    // Later siblings draw on top; moving the front box first puts it behind.
    front->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(es.RaycastTop(Screen(60, 0)), back);

    // A graphic that is not a raycast target lets the pointer through.
    back->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(es.RaycastTop(Screen(60, 0)), front);
}

TEST_F(EventSystemTest, CanvasGroupsAndMasksHideFromThePointer)
{
    GameObject* back = Box("Back", nullptr, {0, 0}, {300, 300});
    GameObject* panel = Box("Panel", nullptr, {0, 0}, {100, 100});
    // The child spans x 10..70, the panel -50..50.
    GameObject* child = Box("Child", panel->GetTransform(), {40, 0}, {60, 60});

    EXPECT_EQ(es.RaycastTop(Screen(0, 0)), panel);
    EXPECT_EQ(es.RaycastTop(Screen(60, 0)), child);

    // The part of the child outside the masked panel passes the pointer through.
    panel->AddComponent<RectMask2D>();
    // x 30 lies inside both the panel and the child, while 60 is past the panel's edge at 50 and
    // so is clipped, though the child reaches 70.
    EXPECT_EQ(es.RaycastTop(Screen(30, 0)), child);
    EXPECT_EQ(es.RaycastTop(Screen(60, 0)), back);

    auto* group = panel->AddComponent<CanvasGroup>();
    // The group sits on the panel but covers its descendants too: x 30 is over the child, and the
    // hit still falls to Back.
    group->blocksRaycasts = false;
    EXPECT_EQ(es.RaycastTop(Screen(0, 0)), back);
    EXPECT_EQ(es.RaycastTop(Screen(30, 0)), back);

    // A non-interactable group still blocks, but its handlers get nothing.
    group->blocksRaycasts = true;
    group->interactable = false;
    Record(panel);
    EXPECT_EQ(es.RaycastTop(Screen(0, 0)), panel);
    es.PointerDown(Screen(0, 0));
    es.PointerUp(Screen(0, 0));
    EXPECT_TRUE(log.empty());
}

TEST_F(EventSystemTest, PressAndReleaseWithoutMovingClicks)
{
    GameObject* b = Box("B", nullptr, {0, 0}, {100, 100});
    Record(b);
    es.PointerDown(Screen(0, 0));
    es.PointerMove(Screen(5, 0)); // under the drag threshold
    es.PointerUp(Screen(5, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"B:down", "B:up", "B:click"}));
}

TEST_F(EventSystemTest, DragPastTheThresholdBeginsADragAndCancelsTheClick)
{
    GameObject* b = Box("B", nullptr, {0, 0}, {100, 100});
    Record(b);
    es.PointerDown(Screen(0, 0));
    // The first move past the threshold yields both begin and drag, the next just drag; the
    // release then reports up before end, with no click.
    es.PointerMove(Screen(20, 0));
    es.PointerMove(Screen(30, 0));
    es.PointerUp(Screen(30, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"B:down", "B:begin", "B:drag", "B:drag", "B:up", "B:end"}));
}

TEST_F(EventSystemTest, ReleaseGoesToThePressObjectEvenOffIt)
{
    GameObject* a = Box("A", nullptr, {-100, 0}, {100, 100});
    GameObject* b = Box("B", nullptr, {100, 0}, {100, 100});
    Record(a);
    Record(b);
    es.PointerDown(Screen(-100, 0));
    // The pointer ends over B, which has a Recorder of its own, so an event sent to the object
    // underneath would show up in the log.
    es.PointerMove(Screen(100, 0));
    es.PointerUp(Screen(100, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"A:down", "A:begin", "A:drag", "A:up", "A:end"}));
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandler)
{
    GameObject* parent = Box("Parent", nullptr, {0, 0}, {200, 200});
    GameObject* child = Box("Child", parent->GetTransform(), {0, 0}, {50, 50});
    (void)child;
    auto* clicks = parent->AddComponent<ClickOnly>();
    // The child is hit but has no handler, and the parent handles clicks alone, so the press has
    // to settle on the nearest click handler up the tree.
    es.PointerDown(Screen(0, 0));
    es.PointerUp(Screen(0, 0));
    EXPECT_EQ(clicks->clicks, 1);
    EXPECT_EQ(es.Pointer().pointerPress.Get(), nullptr); // cleared after release
}

TEST_F(EventSystemTest, DestroyedPressObjectIsSkippedSafely)
{
    GameObject* b = Box("B", nullptr, {0, 0}, {100, 100});
    Record(b);
    es.PointerDown(Screen(0, 0));
    Destroy(b);
    // A move of 40 would start a drag on a living object, so a log that ends at down shows that
    // drag, up and click are all dropped.
    es.PointerMove(Screen(40, 0));
    es.PointerUp(Screen(40, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"B:down"}));
}
