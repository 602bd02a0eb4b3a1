/*
 * Exercises the widgets mostly through the event system: pointer, text and key calls go in, and
 * the tests read back the resulting state and change notifications. The filter table and the
 * scroll round trip call the widgets directly instead. The base fixture supplies the canvas and
 * the node and frame helpers, and the scroll fixture adds a ready-made list. Frames are stepped by
 * hand, which the elastic scroll case needs for its spring to run.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace
{
class WidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        World::Instance().Reset();
        EventSystem::Instance().Reset();
        Canvas::SetScreenSize({400, 800});
        canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override
    {
        World::Instance().Reset();
        EventSystem::Instance().Reset();
    }
    // A null parent means the canvas. Pass image = false for a node that gets another graphic, as
    // the input field's label does with Text.
    GameObject* Node(const char* name, Transform* parent, Vec2 centre, Vec2 size, bool image = true)
    {
        GameObject* g = GameObject::CreateUI(name, parent ? parent : canvas->GetTransform());
        g->GetRectTransform()->SetSizeDelta(size);
        g->GetRectTransform()->SetAnchoredPosition(centre);
        if (image)
            g->AddComponent<Image>();
        return g;
    }
    static Vec2 Screen(float x, float y) { return {200 + x, 400 - y}; }
    // Advances the late-update stage with a fixed unscaled step.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            // The clock is stepped before the stages run, so late updates see this step; pending
            // starts come next so that new components have started before their first late update.
            Time::BeginFrame(1.0f / 60.0f);
            World::Instance().RunPendingStarts();
            World::Instance().RunLateUpdate();
        }
    }

    GameObject* canvas = nullptr;
    EventSystem& es = EventSystem::Instance();
};

// A vertical list: a 200 x 300 viewport over 200 x 1000 of content, top-aligned.
struct List
{
    ScrollRect* scroll;
    RectTransform* content;
};
} // namespace

class ScrollTest : public WidgetsTest
{
protected:
    List MakeList(ScrollRect::MovementType type)
    {
        GameObject* view = Node("View", nullptr, {0, 0}, {200, 300});
        GameObject* content = Node("Content", view->GetTransform(), {0, 0}, {200, 1000});
        RectTransform* crt = content->GetRectTransform();
        // Both anchors lie on the viewport's top edge and span its width, so a sizeDelta of 0 in x
        // means 200 wide. With the pivot at the top too, y 0 aligns the tops, and scrolling down
        // raises y to at most 1000 - 300 = 700.
        crt->SetAnchorMin({0, 1});
        crt->SetAnchorMax({1, 1});
        crt->SetPivot({0.5f, 1});
        crt->SetSizeDelta({0, 1000});
        crt->SetAnchoredPosition({0, 0});
        auto* s = view->AddComponent<ScrollRect>();
        s->content = crt;
        s->horizontal = false;
        s->movementType = type;
        return {s, crt};
    }
};

TEST_F(ScrollTest, DragMovesTheContentWithThePointer)
{
    List l = MakeList(ScrollRect::MovementType::Clamped);
    l.scroll->inertia = false;
    es.PointerDown(Screen(0, 0));
    es.PointerMove(Screen(0, 50)); // begins the drag (past the threshold)
    es.PointerMove(Screen(0, 150));
    EXPECT_FLOAT_EQ(l.content->AnchoredPosition().y, 150.0f);
    es.PointerUp(Screen(0, 150));
    // 1 is the top and 0 the bottom: 150 of the 700 scrollable units gives about 0.786.
    EXPECT_NEAR(l.scroll->VerticalNormalizedPosition(), 1.0f - 150.0f / 700.0f, 1e-4f);
}

TEST_F(ScrollTest, ClampedContentStopsAtItsEnds)
{
    List l = MakeList(ScrollRect::MovementType::Clamped);
    es.PointerDown(Screen(0, 0));
    es.PointerMove(Screen(0, -100)); // pull down past the top
    EXPECT_FLOAT_EQ(l.content->AnchoredPosition().y, 0.0f);
    es.PointerMove(Screen(0, 2000)); // far past the bottom
    EXPECT_FLOAT_EQ(l.content->AnchoredPosition().y, 700.0f);
    es.PointerUp(Screen(0, 2000));
}

TEST_F(ScrollTest, ElasticContentSpringsBackAfterRelease)
{
    List l = MakeList(ScrollRect::MovementType::Elastic);
    es.PointerDown(Screen(0, 0));
    es.PointerMove(Screen(0, -20));
    es.PointerMove(Screen(0, -200));
    float stretched = l.content->AnchoredPosition().y;
    EXPECT_LT(stretched, 0.0f);
    EXPECT_GT(stretched, -200.0f); // resisted
    es.PointerUp(Screen(0, -200));
    // 120 steps of 1/60 s give the spring two seconds, after which the content must be within half
    // a unit of the top.
    Frames(120);
    EXPECT_NEAR(l.content->AnchoredPosition().y, 0.0f, 0.5f);
}

TEST_F(ScrollTest, NormalizedPositionRoundTrips)
{
    List l = MakeList(ScrollRect::MovementType::Clamped);
    for (float n : {0.0f, 0.25f, 1.0f})
    {
        // Position and offset run opposite ways: 0.25 puts the content at 0.75 * 700 = 525.
        l.scroll->SetVerticalNormalizedPosition(n);
        EXPECT_NEAR(l.scroll->VerticalNormalizedPosition(), n, 1e-4f);
        EXPECT_NEAR(l.content->AnchoredPosition().y, (1.0f - n) * 700.0f, 1e-3f);
    }
}

TEST_F(WidgetsTest, ToggleFlipsOnClickUnlessNotInteractable)
{
    GameObject* g = Node("Toggle", nullptr, {0, 0}, {80, 80});
    auto* t = g->AddComponent<Toggle>();
    int changes = 0;
    t->onValueChanged += [&](bool) { ++changes; };
    es.PointerDown(Screen(0, 0));
    es.PointerUp(Screen(0, 0));
    EXPECT_TRUE(t->IsOn());
    t->interactable = false;
    es.PointerDown(Screen(0, 0));
    es.PointerUp(Screen(0, 0));
    EXPECT_TRUE(t->IsOn());
    // This sets the value without raising onValueChanged, so the count stays at 1 from the first
    // click; the second click added nothing.
    t->SetIsOnWithoutNotify(false);
    EXPECT_EQ(changes, 1);
}

TEST_F(WidgetsTest, SliderFollowsThePointerAndClamps)
{
    GameObject* g = Node("Slider", nullptr, {0, 0}, {200, 40});
    GameObject* fill = Node("Fill", g->GetTransform(), {0, 0}, {0, 0});
    auto* s = g->AddComponent<Slider>();
    s->fillRect = fill->GetRectTransform();
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    float last = -1;
    s->onValueChanged += [&](float v) { last = v; };
    // The slider spans x -100..100, so 0 is halfway and gives 5; the later move to 500 is far
    // beyond the right end and is held at maxValue.
    es.PointerDown(Screen(0, 0)); // the middle
    EXPECT_FLOAT_EQ(s->Value(), 5.0f);
    es.PointerMove(Screen(500, 0));
    EXPECT_FLOAT_EQ(s->Value(), 10.0f);
    EXPECT_FLOAT_EQ(last, 10.0f);
    // The fill is sized through its anchors: at the maximum its right anchor sits at the parent's
    // right edge.
    EXPECT_FLOAT_EQ(fill->GetRectTransform()->AnchorMax().x, 1.0f);
    es.PointerUp(Screen(500, 0));
}

TEST(InputFieldFilter, KeepsWhatTheContentTypeAllows)
{
    using CT = InputField::ContentType;
    struct Case
    {
        const char* in;
        CT type;
        // Counts characters, not bytes, with 0 for no limit: the Chinese case keeps 3 characters,
        // which take 9 bytes in UTF-8.
        int limit;
        const char* out;
    } cases[] = {
        {"12a3", CT::IntegerNumber, 0, "123"},
        {"-4-5", CT::IntegerNumber, 0, "-45"},
        {"1.2.3", CT::DecimalNumber, 0, "1.23"},
        {"ab_c9", CT::Alphanumeric, 0, "abc9"},
        {"关卡一二", CT::Standard, 3, "关卡一"},
        {"a\tb\nc", CT::Standard, 0, "abc"},
        {"\xff\xfeok", CT::Standard, 0, "ok"},
    };
    // A minus is kept only in front and a decimal point only the first time; tabs, newlines and
    // bytes that are not valid UTF-8 are dropped.
    for (const Case& c : cases)
        EXPECT_EQ(InputField::Filter(c.in, c.type, c.limit), c.out) << c.in;
}

TEST_F(WidgetsTest, InputFieldEditsWhileFocusedAndEndsOnEnter)
{
    GameObject* g = Node("Input", nullptr, {0, 0}, {200, 50});
    GameObject* label = Node("Text", g->GetTransform(), {0, 0}, {200, 50}, false);
    auto* field = g->AddComponent<InputField>();
    field->textComponent = label->AddComponent<Text>();
    field->contentType = InputField::ContentType::IntegerNumber;
    std::string ended;
    field->onEndEdit += [&](const std::string& s) { ended = s; };

    es.TextInput("7"); // not focused yet
    EXPECT_EQ(field->GetText(), "");
    es.PointerDown(Screen(0, 0));
    es.PointerUp(Screen(0, 0));
    EXPECT_TRUE(field->IsFocused());
    // The integer filter applies to typed text: 4x2 becomes 42, Backspace leaves 4, and 0 makes
    // 40.
    es.TextInput("4x2");
    es.Key(ITextInputHandler::Key::Backspace);
    es.TextInput("0");
    es.Key(ITextInputHandler::Key::Enter);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(field->GetText(), "40");
    EXPECT_EQ(ended, "40");
    EXPECT_EQ(label->GetComponent<Text>()->GetText(), "40");
}

TEST_F(WidgetsTest, DropdownOpensChoosesAndCloses)
{
    GameObject* g = Node("Drop", nullptr, {0, 100}, {200, 50});
    auto* d = g->AddComponent<Dropdown>();
    d->AddOptions({"None", "Star", "Chest"});
    int chosen = -1;
    d->onValueChanged += [&](int v) { chosen = v; };
    es.PointerDown(Screen(0, 100));
    es.PointerUp(Screen(0, 100));
    ASSERT_TRUE(d->IsExpanded());
    // Rows of 56 below the dropdown's bottom edge (y 75): the third is centred at 75 - 56 * 2.5.
    Vec2 third = Screen(0, 75 - 56 * 2.5f);
    // That is y -65, within the third row's span of -37 to -93, so index 2 is chosen and the list
    // closes.
    es.PointerDown(third);
    es.PointerUp(third);
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(d->Value(), 2);
    EXPECT_EQ(chosen, 2);
}
