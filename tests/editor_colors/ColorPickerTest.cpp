// The picker's parts over the real layer template: the hue strip and its
// slider, the shading square, the knob (dragged, clamped, and moved by clicks
// on the square), the space key's random base colour, and lookups that stay
// inside the pictures.

#include <cmath>
#include <limits>

#include "engine/ui/Selectable.h"
#include "game/GameRandom.h"
#include "tests/editor_colors/ColorFixture.h"

using namespace engine;

namespace
{
class ColorPickerTest : public ColorFixture
{
protected:
    // Each test starts with the picker wired and then opened through the colour button's own
    // handler. One frame is run so that the opened layer has been through an update before the
    // first pointer event.
    void SetUp() override
    {
        ColorFixture::SetUp();
        if (HasFatalFailure())
            return;
        Colors().WireColorLayer();
        Colors().OnColorPickBtnClicked();
        Frames(1);
    }
    Slider* StripSlider() { return Find<Slider>("Slider"); }
};

// Comparisons with NaN are false, so it can slip through a simple range check; the lookups below
// must still give a pixel inside the picture.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST_F(ColorPickerTest, LayerTemplateWiresEveryPartTheManagerUses)
{
    ColorManager* m = Manager();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->CRGB(), Strip());
    EXPECT_EQ(m->CP(), Square());
    EXPECT_EQ(m->CC(), Node("circle")->GetComponent<ColorCircle>());
    // Get() gives the bare pointer behind the reference, so these lines compare identity: it must
    // be the very component on the screen, not just one of the same kind.
    EXPECT_EQ(m->sliderCRGB.Get(), StripSlider());
    EXPECT_EQ(m->colorShow.Get(), Find<Image>("ColorShow"));
    EXPECT_EQ(Square()->circleRect.Get(), Knob());
    for (const char* name : {"right", "left", "ColorSureBtn", "ColorCancelBtn"})
        EXPECT_NE(Node(name), nullptr) << name;
    for (const char* name : {"ColorSureBtn", "ColorCancelBtn"})
    {
        EXPECT_NE(Find<CustomButton>(name), nullptr) << name;
        EXPECT_NE(Find<UserParams>(name), nullptr) << name;
    }
    // The knob sits on the square's lower-left corner, one unit per pixel.
    EXPECT_EQ(Knob()->AnchorMin(), Vec2(0, 0));
    EXPECT_EQ(Knob()->Parent(), Node("ColorPanel")->GetRectTransform());
    EXPECT_EQ(Node("ColorPanel")->GetRectTransform()->Size(), Vec2(256, 256));
    // With a display open both pictures are on screen.
    ASSERT_NE(Find<RawImage>("ColorPanel")->texture, nullptr);
    EXPECT_EQ(Find<RawImage>("ColorPanel")->texture->Width(), 256);
    ASSERT_NE(Find<RawImage>("ColorRGB")->texture, nullptr);
    EXPECT_EQ(Find<RawImage>("ColorRGB")->texture->Height(), 256);
}

TEST_F(ColorPickerTest, StripBlendsStraightBetweenThePrimaries)
{
    const PickerPixels& strip = Strip()->Pixels();
    ASSERT_EQ(strip.Width(), 16);
    ASSERT_EQ(strip.Height(), 256);
    struct Row
    {
        int y;
        Color want;
    };
    // The primaries lie 85 rows apart, so a channel changes by 3 per row. Row 42 is 42 steps from
    // red to green: green 42 * 3 = 126, red 255 - 126 = 129. Columns 0 and 15 are the two edges,
    // which must agree.
    for (const Row& row : {Row{0, Rgb8(255, 0, 0)}, Row{42, Rgb8(129, 126, 0)}, Row{85, Rgb8(0, 255, 0)},
                           Row{127, Rgb8(0, 129, 126)}, Row{170, Rgb8(0, 0, 255)},
                           Row{212, Rgb8(126, 0, 129)}, Row{255, Rgb8(255, 0, 0)}})
        for (int x : {0, 15})
            EXPECT_EQ(strip.GetPixel(x, row.y), row.want) << "row " << row.y << " column " << x;
}

TEST_F(ColorPickerTest, SliderValueReadsItsRowAndValuesOffTheStripReadAnEnd)
{
    struct Case
    {
        float value;
        Color want;
    };
    // The slider runs against the rows: 1 is row 0 and 0 is row 255. The middle gives 0.5 * 255 =
    // 127.5, cut to row 127. Both ends are red, so values off the strip must read red whichever
    // end they reach.
    for (const Case& c :
         {Case{1, Rgb8(255, 0, 0)}, Case{0.5f, Rgb8(0, 129, 126)}, Case{0, Rgb8(255, 0, 0)},
          Case{2.5f, Rgb8(255, 0, 0)}, Case{-3, Rgb8(255, 0, 0)}, Case{kNaN, Rgb8(255, 0, 0)}})
        EXPECT_EQ(Strip()->GetColorBySliderValue(c.value), c.want) << c.value;
    // The row is truncated, not rounded.
    EXPECT_EQ(Strip()->GetColorBySliderValue(1 - 42.5f / 255.0f), Rgb8(129, 126, 0));
    // Rounding would choose row 43, which is (126, 129, 0); the expected colour is that of row 42.
    EXPECT_EQ(Strip()->GetColorBySliderValue(1 - 42.9f / 255.0f), Rgb8(129, 126, 0));
}

TEST_F(ColorPickerTest, SquareShadesFromWhiteAndTowardsBlackWithClampedLookups)
{
    ColorPanel* square = Square();
    struct Case
    {
        Vec2 pos;
        Color want;
    };
    // The base colour sits at the top right, white at the top left, and the whole bottom row is
    // black. Positions are cut to whole pixels: y = 127.6 reads row 127, hence red 127. A NaN
    // coordinate counts as 0, so {NaN, 1e30} reads pixel (0, 255), which is white.
    const Case cases[] = {
        {{0, 255}, Color::White()},
        {{255, 255}, Rgb8(255, 0, 0)},
        {{0, 0}, Color::Black()},
        {{128.9f, 0}, Color::Black()},
        {{255, 0}, Color::Black()},
        {{255, 127.6f}, Rgb8(127, 0, 0)},
        // Off the square: the nearest edge pixel.
        {{-40, 300}, Color::White()},
        {{900, 900}, Rgb8(255, 0, 0)},
        {{400, -7}, Color::Black()},
        {{kNaN, 1e30f}, Color::White()},
        {{-1e30f, kNaN}, Color::Black()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(square->GetColorByPosition(c.pos), c.want) << c.pos.x << ", " << c.pos.y;
}

TEST_F(ColorPickerTest, KnobDragClampsToTheSquareAndStillUpdatesThePreview)
{
    GameObject* squareNode = Node("ColorPanel");
    struct Case
    {
        Vec2 target; // in the square's local space (origin at its centre)
        Vec2 knob;
        Color picked;
    };
    // Local positions are 128 less than knob positions, so 0.5 becomes 128.5. The knob keeps its
    // fraction while the lookup uses pixel 128. The upper limit is 255 and not 256, as 255 is the
    // last pixel.
    const Case cases[] = {
        {{-500, 500}, {0, 255}, Color::White()},
        {{500, 500}, {255, 255}, Rgb8(255, 0, 0)},
        {{500, -500}, {255, 0}, Color::Black()},
        {{-500, -500}, {0, 0}, Color::Black()},
        {{0.5f, 0.5f}, {128.5f, 128.5f}, Square()->GetColorByPosition({128, 128})},
    };
    for (const Case& c : cases)
    {
        // The start point is worked out anew for each case, because the previous drag has left the
        // knob somewhere else.
        Drag(CentreOf(Node("circle")), ScreenOf(squareNode, c.target));
        const Vec2 at = Knob()->AnchoredPosition();
        EXPECT_NEAR(at.x, c.knob.x, 0.01f) << c.target.x << ", " << c.target.y;
        EXPECT_NEAR(at.y, c.knob.y, 0.01f) << c.target.x << ", " << c.target.y;
        EXPECT_EQ(Manager()->PickedColor, c.picked) << c.target.x << ", " << c.target.y;
        EXPECT_EQ(Find<Image>("ColorShow")->GetColor(), c.picked);
    }
}

TEST_F(ColorPickerTest, ClickOnTheSquareMovesTheKnobThereAndPicks)
{
    GameObject* squareNode = Node("ColorPanel");
    // (-128, -128) is the lower-left corner: local (x, y) is pixel (x + 128, y + 128).
    const Vec2 target{40.25f, 100.5f};
    Vec2 screen = ScreenOf(squareNode, target);
    EventSystem::Instance().PointerDown(screen);
    EventSystem::Instance().PointerUp(screen);
    // 40.25 + 128 = 168.25 and 100.5 + 128 = 228.5; the pick then reads pixel (168, 228).
    EXPECT_NEAR(Knob()->AnchoredPosition().x, 168.25f, 0.01f);
    EXPECT_NEAR(Knob()->AnchoredPosition().y, 228.5f, 0.01f);
    EXPECT_EQ(Manager()->PickedColor, Square()->GetColorByPosition({168, 228}));
    // Black is the pick before any move, so this shows that the click really picked something.
    EXPECT_NE(Manager()->PickedColor, Color::Black());
}

TEST_F(ColorPickerTest, DragThatBeganOnTheSquareMayLeaveItAndStillReadsInside)
{
    GameObject* squareNode = Node("ColorPanel");
    // Here the press lands on the square and not on the knob, so the square moves the knob: it
    // ends near (428, 428), while the colour is read at the nearest pixel, (255, 255).
    Drag(ScreenOf(squareNode, {-100, -100}), ScreenOf(squareNode, {300, 300}));
    // The square does not clamp the knob; the lookup stays on the picture.
    EXPECT_GT(Knob()->AnchoredPosition().x, 255.0f);
    EXPECT_GT(Knob()->AnchoredPosition().y, 255.0f);
    EXPECT_EQ(Manager()->PickedColor, Rgb8(255, 0, 0));
}

TEST_F(ColorPickerTest, SliderRebuildsTheSquareAndThePickFollowsAtTheKnob)
{
    // The knob is put in the top right corner, where the pick equals the base colour. In the top
    // left it would stay white for every hue and a change could not be seen.
    Drag(CentreOf(Node("circle")), ScreenOf(Node("ColorPanel"), {500, 500}));
    ASSERT_EQ(Manager()->PickedColor, Rgb8(255, 0, 0));
    StripSlider()->SetValue(0.5f);
    EXPECT_EQ(Square()->GetColorByPosition({255, 255}), Rgb8(0, 129, 126));
    EXPECT_EQ(Square()->GetColorByPosition({0, 255}), Color::White());
    EXPECT_EQ(Manager()->PickedColor, Rgb8(0, 129, 126));
    EXPECT_EQ(Find<Image>("ColorShow")->GetColor(), Rgb8(0, 129, 126));
}

TEST_F(ColorPickerTest, SpaceKeyDrawsANewBaseButLeavesThePickAlone)
{
    // A fixed seed makes the drawn colour the same in every run, so the check that it is not red
    // cannot fail by chance.
    GameRandom::Seed(7);
    int presses = 0;
    // Every poll lowers the counter, even one that answers no, so it falls below zero on idle
    // frames. That is why a press is made by setting it to 1 and not by adding 1.
    Square()->spaceKeyDown = [&] { return presses-- > 0; };
    Drag(CentreOf(Node("circle")), ScreenOf(Node("ColorPanel"), {500, 500}));
    const Color picked = Manager()->PickedColor;
    ASSERT_EQ(Square()->GetColorByPosition({255, 255}), Rgb8(255, 0, 0));

    Frames(2);
    EXPECT_EQ(Square()->GetColorByPosition({255, 255}), Rgb8(255, 0, 0)) << "no key, no change";
    presses = 1;
    Frames(1);
    const Color base = Square()->GetColorByPosition({255, 255});
    EXPECT_NE(base, Rgb8(255, 0, 0));
    EXPECT_EQ(Square()->GetColorByPosition({0, 255}), Color::White());
    // The square has changed under the knob, but the pick and the preview keep the old colour
    // until the knob is moved.
    EXPECT_EQ(Manager()->PickedColor, picked);
    EXPECT_EQ(Find<Image>("ColorShow")->GetColor(), picked);

    // The next knob move picks from the new square.
    Drag(CentreOf(Node("circle")), ScreenOf(Node("ColorPanel"), {500, 500}));
    // The knob was in this corner already and is clamped back to it, so the drag itself triggers
    // the new pick, not a change of place.
    EXPECT_EQ(Manager()->PickedColor, base);
}

TEST_F(ColorPickerTest, DisabledManagerNoLongerPicks)
{
    Manager()->SetEnabled(false);
    Drag(CentreOf(Node("circle")), ScreenOf(Node("ColorPanel"), {500, 500}));
    // The knob still follows the pointer with the manager off; only the picking stops.
    EXPECT_EQ(Knob()->AnchoredPosition(), Vec2(255, 255));
    EXPECT_EQ(Manager()->PickedColor, Color::Black());
    Manager()->SetEnabled(true);
    Drag(CentreOf(Node("circle")), ScreenOf(Node("ColorPanel"), {-500, 500}));
    // The knob is now on the white corner, yet the pick stays black: enabling the manager again
    // does not bring the picking back.
    EXPECT_EQ(Manager()->PickedColor, Color::Black());
}

TEST_F(ColorPickerTest, DragOnTheLayerBackgroundDoesNothing)
{
    GameObject* layer = Node("ColorLayer");
    const Vec2 knob = Knob()->AnchoredPosition();
    // Both points lie on the layer but away from the square and the knob, so neither of them
    // receives the drag.
    Drag(ScreenOf(layer, {-350, -600}), ScreenOf(layer, {-200, -500}));
    EXPECT_EQ(Knob()->AnchoredPosition(), knob);
    EXPECT_EQ(Manager()->PickedColor, Color::Black());
}
