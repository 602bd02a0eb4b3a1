// Choosing the paint colour: the swatch row, the typed channels and the
// picker layer's open, OK and cancel, with the tint and the label each leaves.

#include <cmath>
#include <limits>
#include <vector>

#include "engine/ui/Selectable.h"
#include "tests/editor_colors/ColorFixture.h"

using namespace engine;

namespace
{
// Extends the shared fixture so that the picker layer is wired and the swatch row exists before a
// test body runs. A test can then tap either one without further setup.
class ColorSelectionTest : public ColorFixture
{
protected:
    void SetUp() override
    {
        ColorFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // checked here before Colors() is used.
        if (HasFatalFailure())
            return;
        Colors().WireColorLayer();
        Colors().CreateSwatchRow();
        Frames(1);
    }

    // Collects the children of ColorsLayer in child order, so index j can be compared with palette
    // entry j. The pointers are borrowed from the scene and must not be kept past it.
    std::vector<GameObject*> Swatches()
    {
        std::vector<GameObject*> out;
        Transform* row = Node("ColorsLayer")->GetTransform();
        for (int i = 0; i < row->ChildCount(); ++i)
            out.push_back(row->GetChild(i)->GetGameObject());
        return out;
    }
    // Reads the tint of the ColorPick image, which has to match the scene's SelectedColor after
    // every accepted choice.
    Color PickTint() { return Find<Image>("ColorPick")->GetColor(); }
};
} // namespace

TEST_F(ColorSelectionTest, PaletteKeepsItsRatioSoAFullChannelIsJustBelowOne)
{
    const auto& palette = EditorColorPanel::EditorColors();
    // The ratio is a little under 1/255, so a full channel gives 255 * 0.0039215 = 0.9999825 and
    // not 1. Replacing it with an exact division would change each palette colour that has a
    // non-zero channel.
    EXPECT_FLOAT_EQ(EditorColorPanel::RGBRatio, 0.0039215f);
    EXPECT_FLOAT_EQ(palette[2].r, 0.9999825f);
    EXPECT_NE(palette[2].r, 1.0f);
    // The 1e-7 tolerance is tight enough to tell the two ratios apart: for 192 they differ by
    // about 0.000013.
    ExpectColor(palette[0], {191 * 0.0039215f, 102 * 0.0039215f, 192 * 0.0039215f, 1}, 1e-7f, "entry 0");
    ExpectColor(palette[20], {58 * 0.0039215f, 134 * 0.0039215f, 188 * 0.0039215f, 1}, 1e-7f, "entry 20");
}

TEST_F(ColorSelectionTest, SwatchRowHoldsThePaletteSixtyUnitsApart)
{
    std::vector<GameObject*> row = Swatches();
    ASSERT_EQ(row.size(), 21u);
    for (int j = 0; j < 21; ++j)
    {
        // Multiples of 60 are exact in a float, so the positions can be compared without a
        // tolerance.
        EXPECT_EQ(row[j]->GetRectTransform()->AnchoredPosition(), Vec2(60.0f * j, 0)) << j;
        EXPECT_EQ(row[j]->GetComponent<Image>()->GetColor(), EditorColorPanel::EditorColors()[j]) << j;
        // A swatch is clicked through its pointer-event delegate only.
        auto* button = row[j]->GetComponent<CustomButton>();
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(static_cast<bool>(button->onClickedEvent)) << j;
    }
    EXPECT_EQ(row[20]->GetRectTransform()->AnchoredPosition(), Vec2(1200, 0));
}

TEST_F(ColorSelectionTest, SwatchClickSelectsItsColourAndFillsTheInputsWithWholeChannels)
{
    Tap(Swatches()[2]);
    const Color want = EditorColorPanel::EditorColors()[2];
    EXPECT_EQ(scene->SelectedColor, want);
    EXPECT_EQ(PickTint(), want);
    // The label shows the channel as stored, 0.9999825 * 255 = 254.9955, while the input boxes
    // round it to 255. Cutting off the fraction would put 254 there.
    EXPECT_EQ(Label(), "R:254.9955\nG:159.9972\nB:173.9969");
    EXPECT_EQ(InputText("CPRInput"), "255");
    EXPECT_EQ(InputText("CPGInput"), "160");
    EXPECT_EQ(InputText("CPBInput"), "174");

    // Another swatch replaces it; a tap elsewhere on the row leaves it.
    Tap(Swatches()[18]);
    EXPECT_EQ(scene->SelectedColor, EditorColorPanel::EditorColors()[18]);
    EXPECT_EQ(InputText("CPRInput"), "86");
}

TEST_F(ColorSelectionTest, TypedChannelsAreTakenAsTypedAndBadTextChangesNothing)
{
    // One row of typed text and its outcome. When taken is false, colour and label are never read,
    // which is why those rows leave them empty.
    struct Case
    {
        const char* r;
        const char* g;
        const char* b;
        bool taken;
        Color colour;
        const char* label;
    };
    // Typed channels are divided by 255 exactly and are not clamped: 300 becomes about 1.176 and
    // -20 goes below zero. One unreadable channel refuses all three, even when the other two are
    // good.
    const Case cases[] = {
        {"255", "128", "0", true, {1, 128 / 255.0f, 0, 1}, "R:255\nG:128\nB:0"},
        {"300", "0", "0", true, {300 / 255.0f, 0, 0, 1}, "R:300\nG:0\nB:0"},
        {"-20", "12.5", "1e2", true, {-20 / 255.0f, 12.5f / 255.0f, 100 / 255.0f, 1}, "R:-20\nG:12.5\nB:100"},
        {" 7 ", "8", "+9", true, {7 / 255.0f, 8 / 255.0f, 9 / 255.0f, 1}, "R:7\nG:8\nB:9"},
        {"abc", "0", "0", false, {}, nullptr},
        {"10", "", "0", false, {}, nullptr},
        // Read as every editor input reads a decimal: "," groups digits.
        {"1,000", "20", "3,5", true, {1000 / 255.0f, 20 / 255.0f, 35 / 255.0f, 1}, "R:1000\nG:20\nB:35"},
        {"10", "20", ",5", false, {}, nullptr},
        {"1.2.3", "0", "0", false, {}, nullptr},
        {"10", "20", "1e99", false, {}, nullptr},
        {"nan", "0", "0", false, {}, nullptr},
    };
    for (const Case& c : cases)
    {
        // Each row starts from this known colour, so a refused row is compared with it and not
        // with what the row before left behind.
        const Color before{0.25f, 0.5f, 0.75f, 1};
        Colors().SelectColor(before);
        const std::string labelBefore = Label();
        Type("CPRInput", c.r);
        Type("CPGInput", c.g);
        Type("CPBInput", c.b);
        Tap(Node("ColorLoadBtn"));
        const std::string what = std::string(c.r) + "/" + c.g + "/" + c.b;
        if (c.taken)
        {
            ExpectColor(scene->SelectedColor, c.colour, 1e-6f, what);
            // Compared with the scene's own value and without a tolerance, because the tint and
            // the selection must be the same colour, not merely close.
            EXPECT_EQ(PickTint(), scene->SelectedColor) << what;
            EXPECT_EQ(Label(), c.label) << what;
        }
        else
        {
            EXPECT_EQ(scene->SelectedColor, before) << what;
            EXPECT_EQ(PickTint(), before) << what;
            EXPECT_EQ(Label(), labelBefore) << what;
        }
        // The inputs keep what was typed either way.
        EXPECT_EQ(InputText("CPRInput"), c.r) << what;
    }
}

TEST_F(ColorSelectionTest, LayerStartsParkedOpensOnColorPickAndOkTakesBlackWhenUntouched)
{
    // Closing moves the layer far off screen and does not deactivate it, so it is still active in
    // the hierarchy while parked.
    EXPECT_EQ(LayerPosition(), Vec2(9999, 9999));
    EXPECT_TRUE(Node("ColorLayer")->ActiveInHierarchy());
    Colors().SelectColor({0.2f, 0.4f, 0.6f, 1});

    Tap(Node("ColorPick"));
    EXPECT_EQ(LayerPosition(), Vec2(0, 0));
    // Opening alone changes nothing.
    ExpectColor(scene->SelectedColor, {0.2f, 0.4f, 0.6f, 1}, 0, "opened");

    Tap(Node("ColorSureBtn"));
    EXPECT_EQ(LayerPosition(), Vec2(9999, 9999));
    // Nothing was picked, so OK takes the picker's black and the earlier 0.2, 0.4, 0.6 is lost.
    // Opening does not load the current colour into the picker.
    EXPECT_EQ(scene->SelectedColor, Color::Black());
    EXPECT_EQ(PickTint(), Color::Black());
    EXPECT_EQ(Label(), "R:0\nG:0\nB:0");
}

TEST_F(ColorSelectionTest, CancelParksTheLayerAndKeepsTheColourWhateverWasPicked)
{
    Colors().SelectColor({0.2f, 0.4f, 0.6f, 1});
    const std::string label = Label();
    Tap(Node("ColorPick"));
    Frames(1);
    // Pick white in the square, then cancel.
    Drag(CentreOf(Node("circle")), ScreenOf(Node("ColorPanel"), {-400, 400}));
    // The drop point is beyond the square's top-left corner, which is white. Without this check
    // the cancel assertions could pass even if the drag had picked nothing.
    EXPECT_EQ(Manager()->PickedColor, Color::White());

    Tap(Node("ColorCancelBtn"));
    EXPECT_EQ(LayerPosition(), Vec2(9999, 9999));
    ExpectColor(scene->SelectedColor, {0.2f, 0.4f, 0.6f, 1}, 0, "after cancel");
    EXPECT_EQ(Label(), label);
}

TEST_F(ColorSelectionTest, OkTakesTheColourPickedWithTheKnob)
{
    Tap(Node("ColorPick"));
    Frames(1);
    // Past the top-right corner: the knob stops at (255, 255), the base colour.
    Drag(CentreOf(Node("circle")), ScreenOf(Node("ColorPanel"), {500, 500}));
    // Each axis is limited on its own, so a drop at (500, 500) leaves the knob at (255, 255).
    EXPECT_EQ(Knob()->AnchoredPosition(), Vec2(255, 255));
    EXPECT_EQ(Find<Image>("ColorShow")->GetColor(), Color(1, 0, 0, 1));

    Tap(Node("ColorSureBtn"));
    EXPECT_EQ(scene->SelectedColor, Color(1, 0, 0, 1));
    EXPECT_EQ(Label(), "R:255\nG:0\nB:0");
}

TEST_F(ColorSelectionTest, LabelShowsEachChannelTimes255WithSevenDigits)
{
    EXPECT_EQ(EditorColorPanel::ColorLabel({1, 0, 0.5f, 1}), "R:255\nG:0\nB:127.5");
    // Entry 1 has a red of 118, and 118 * 0.0039215 * 255 = 117.997935, which seven significant
    // digits turn into 117.9979.
    EXPECT_EQ(EditorColorPanel::ColorLabel(EditorColorPanel::EditorColors()[1]),
              "R:117.9979\nG:72.99872\nB:156.9973");
}

TEST_F(ColorSelectionTest, ScreenshotOfTheOpenPickerOverTheSwatchRow)
{
    const std::string shot = "editor-color-layer";
    // A picture left by an earlier run would satisfy the check at the end, so it is removed first.
    std::filesystem::remove(ShotDir() / (shot + ".png"));
    Tap(Swatches()[4]);
    Tap(Node("ColorPick"));
    Find<Slider>("Slider")->SetValue(0.7f);
    Drag(CentreOf(Node("circle")), ScreenOf(Node("ColorPanel"), {60, 70}));
    Frames(1);
    // The request is made before the frame that has to carry it out, and the file is looked for
    // only after that frame.
    Display::Instance().RequestScreenshot(shot);
    Frames(1);
    EXPECT_TRUE(std::filesystem::exists(ShotDir() / (shot + ".png")));
}
