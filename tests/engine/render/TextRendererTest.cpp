/*
 * Tests text from face choice and layout to drawn pixels. Exact glyph shapes are not compared: the
 * drawing tests count pixels that differ from opaque black, and the layout tests check line
 * breaks, bounds and the chosen size. The fixture gives each test its own font library and text
 * renderer on a 400 by 200 headless device, so no cached line passes from one test to the next.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/render/TextRenderer.h"

using namespace engine;
using rendertest::CountNot;

class TextTest : public rendertest::HeadlessTest
{
protected:
    void SetUp() override
    {
        OpenDevice(400, 200);
        fonts = std::make_unique<FontLibrary>(FontSettings{});
        text = std::make_unique<TextRenderer>(device, *fonts, 64);
    }
    void TearDown() override
    {
        // The renderer was built on the font library, so it is destroyed first.
        text.reset();
        fonts.reset();
    }
    // Runs the whole path for one string: clear to black, lay out into a list, flush, read back.
    // Any pixel that is not opaque black therefore belongs to the text.
    std::vector<uint8_t> DrawAndRead(std::string_view s, const TextStyle& style, const Rect& rect)
    {
        device.BeginFrame(Color::Black());
        DrawList list;
        text->Draw(list, s, style, rect);
        list.Flush(device.Renderer());
        return device.ReadPixels();
    }
    std::unique_ptr<FontLibrary> fonts;
    std::unique_ptr<TextRenderer> text;
};

TEST_F(TextTest, LatinAndChineseBothRenderWithTheRightFace)
{
    struct Case
    {
        const char* text;
        bool bold;
        FontFace face;
    };
    // One Chinese character is enough to move the whole string to the CJK face, as in "Level 关卡",
    // while accented letters stay with the Latin one.
    const Case cases[] = {{"Level 12", false, FontFace::Latin},
                          {"Score", true, FontFace::LatinBold},
                          {"关卡 12", false, FontFace::Cjk},
                          {"Level 关卡", true, FontFace::CjkBold},
                          {"Café ñ", false, FontFace::Latin}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fonts->Choose(c.text, c.bold), c.face);
        TextStyle style;
        style.bold = c.bold;
        style.fontSize = 32;
        auto px = DrawAndRead(c.text, style, {0, 0, 400, 200});
        EXPECT_GT(CountNot(px, 400, {0, 0, 0, 255}, 0, 0, 400, 200), 100);
    }
}

// The CJK font has no bold of its own: bold Chinese is emboldened, so it
// carries more ink than the regular face, as bold Latin does.
TEST_F(TextTest, BoldChineseIsHeavierThanRegularChinese)
{
    // Counts touched pixels, not their brightness, so faint edge pixels weigh as much as solid
    // ones.
    auto ink = [&](const char* s, bool bold)
    {
        TextStyle style;
        style.fontSize = 40;
        style.bold = bold;
        return CountNot(DrawAndRead(s, style, {0, 0, 400, 200}), 400, {0, 0, 0, 255}, 0, 0, 400, 200);
    };
    const int regular = ink("下一关", false), bold = ink("下一关", true);
    // Asks for more than a tenth extra, so that a few stray edge pixels cannot pass for bold: 1000
    // regular pixels need at least 1101 bold ones.
    EXPECT_GT(bold, regular + regular / 10);
    EXPECT_GT(ink("Next", true), ink("Next", false));
}

TEST_F(TextTest, ChineseGlyphsAreNotEmptyBoxes)
{
    // Drawn in the Latin face the two characters would be two hollow boxes
    // with far fewer lit pixels than the real glyphs.
    TextStyle style;
    style.fontSize = 48;
    auto px = DrawAndRead("照亮", style, {0, 0, 400, 200});
    int lit = CountNot(px, 400, {0, 0, 0, 255}, 0, 0, 400, 200);
    device.BeginFrame(Color::Black());
    DrawList list;
    Vec2 size = text->Measure("照亮", FontFace::Latin, 48);
    // Naming the face directly goes round Choose, which would pick the CJK face for this text.
    auto tofu = text->LineTexture("照亮", FontFace::Latin, 48);
    ASSERT_TRUE(tofu);
    Vertex q[4] = {{{0, 0}, {}, {0, 0}}, {{size.x, 0}, {}, {1, 0}}, {{size.x, size.y}, {}, {1, 1}}, {{0, size.y}, {}, {0, 1}}};
    list.AddQuad(tofu, BlendMode::Alpha, q);
    list.Flush(device.Renderer());
    int boxes = CountNot(device.ReadPixels(), 400, {0, 0, 0, 255}, 0, 0, 400, 200);
    // Half as many again is required: 200 pixels of boxes would call for more than 300 of glyphs.
    EXPECT_GT(lit, boxes + boxes / 2);
}

TEST_F(TextTest, NineAnchorsPlaceTheTextInTheRect)
{
    Rect rect{20, 10, 300, 160};
    TextStyle style;
    style.fontSize = 24;
    for (int a = 0; a < 9; ++a)
    {
        // The anchors are numbered row by row from the top left, so the remainder by 3 is the
        // column and the quotient the row: 5 is the right column of the middle row.
        style.anchor = TextAnchor(a);
        TextLayout l = text->Layout("Hi there", style, rect);
        ASSERT_EQ(l.lines.size(), 1u);
        int col = a % 3, row = a / 3;
        float cx = l.bounds.Center().x, cy = l.bounds.Center().y;
        // The text's width depends on the font, so the expected centre is worked out from the
        // measured bounds. With a width of 80 in this rectangle the centres would be 60, 170 and
        // 280.
        float expectX = col == 0 ? rect.x + l.bounds.width / 2 : col == 1 ? rect.Center().x : rect.XMax() - l.bounds.width / 2;
        float expectY = row == 0 ? rect.y + l.bounds.height / 2 : row == 1 ? rect.Center().y : rect.YMax() - l.bounds.height / 2;
        EXPECT_NEAR(cx, expectX, 1.0f) << a;
        EXPECT_NEAR(cy, expectY, 1.0f) << a;
    }
}

TEST_F(TextTest, WrapsAtSpacesAndBetweenChineseCharacters)
{
    TextStyle style;
    style.fontSize = 20;
    Rect narrow{0, 0, 120, 400};
    TextLayout latin = text->Layout("one two three four five six", style, narrow);
    EXPECT_GT(latin.lines.size(), 1u);
    std::string joined;
    for (const auto& line : latin.lines)
    {
        EXPECT_LE(line.width, narrow.width);
        EXPECT_NE(line.text.front(), ' ');
        joined += (joined.empty() ? "" : " ") + line.text;
    }
    // Joining the lines with single spaces gives back the sentence, so wrapping drops only the
    // space at each break and neither loses nor splits a word.
    EXPECT_EQ(joined, "one two three four five six");

    // There is no space in this text, so every break has to fall between two characters.
    TextLayout cjk = text->Layout("今天我们一起去玩一个新的关卡吧", style, narrow);
    EXPECT_GT(cjk.lines.size(), 1u);
    for (const auto& line : cjk.lines)
        EXPECT_LE(line.width, narrow.width);

    TextLayout hard = text->Layout("a\n\nb", style, narrow);
    ASSERT_EQ(hard.lines.size(), 3u);
    // Two line breaks in a row keep an empty line between them.
    EXPECT_EQ(hard.lines[1].text, "");
    EXPECT_GT(hard.lines[2].origin.y, hard.lines[0].origin.y);

    // With horizontal overflow allowed, the sentence that wrapped above stays on one line in the
    // same rectangle.
    style.horizontalOverflow = HorizontalOverflow::Overflow;
    EXPECT_EQ(text->Layout("one two three four five six", style, narrow).lines.size(), 1u);
}

TEST_F(TextTest, VerticalTruncateAndBestFit)
{
    TextStyle style;
    style.fontSize = 30;
    style.verticalOverflow = VerticalOverflow::Truncate;
    Rect small{0, 0, 150, 70};
    TextLayout t = text->Layout("alpha beta gamma delta epsilon", style, small);
    // Lines that do not fit are cut, so the bounds stay inside the rectangle, and fits tells the
    // caller that something is missing.
    EXPECT_FALSE(t.fits);
    EXPECT_LE(t.bounds.height, small.height);

    // Truncation is switched off again so that the text has to fit by its size and not by losing
    // lines.
    style.verticalOverflow = VerticalOverflow::Overflow;
    style.bestFit = true;
    style.bestFitMinSize = 8;
    style.bestFitMaxSize = 60;
    TextLayout fit = text->Layout("alpha beta gamma delta epsilon", style, small);
    EXPECT_TRUE(fit.fits);
    // Size 30 was just shown not to fit, so the search has to end below it.
    EXPECT_LT(fit.fontSize, 30);
    EXPECT_GE(fit.fontSize, 8);
    // One size up no longer fits.
    style.bestFit = false;
    style.fontSize = fit.fontSize + 1;
    EXPECT_FALSE(text->Layout("alpha beta gamma delta epsilon", style, small).fits);

    // Short text grows to the maximum.
    style.bestFit = true;
    // The best-fit maximum of 60 decides here, not the fontSize left over from the step above.
    EXPECT_EQ(text->Layout("Hi", style, {0, 0, 400, 200}).fontSize, 60);
}

TEST_F(TextTest, LineTexturesAreCachedIndependentlyOfColourAndEvicted)
{
    TextStyle style;
    DrawList list;
    text->Draw(list, "cached", style, {0, 0, 400, 100});
    size_t afterFirst = text->CacheSize();
    // The colour is carried by the vertices, so a new colour must reuse the cached line.
    style.color = Color(1, 0, 0);
    text->Draw(list, "cached", style, {0, 0, 400, 100});
    EXPECT_EQ(text->CacheSize(), afterFirst);
    // Taken before the 200 other labels fill the cache, so that this handle outlives its entry.
    auto first = text->LineTexture("cached", FontFace::Latin, style.fontSize);
    for (int i = 0; i < 200; ++i)
        text->LineTexture("label " + std::to_string(i), FontFace::Latin, 16);
    EXPECT_EQ(text->CacheSize(), text->CacheCapacity());
    // The evicted texture stays valid for whoever still holds it.
    EXPECT_GT(first->Width(), 0);
}

TEST_F(TextTest, OutlineAndShadowDrawExtraQuadsBehindTheText)
{
    TextStyle style;
    style.outline = true;
    style.shadow = true;
    DrawList list;
    text->Draw(list, "Win", style, {0, 0, 400, 100});
    // Shadow, outline and text are one quad each, and a quad is two triangles.
    ASSERT_EQ(list.TriangleCount(), 6u);
    // Drawn last, the text itself carries the main colour.
    EXPECT_EQ(list.Vertices().back().color, (Rgba8{255, 255, 255, 255}));
    // The first vertex has the shadow's alpha, so the shadow lies at the very bottom.
    EXPECT_EQ(list.Vertices()[0].color.a, Color::To8(style.shadowColor.a));
}

TEST(Utf8, MalformedInputReadsAsReplacement)
{
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9"), (std::vector<char32_t>{U'a', 0xE9}));
    // The first two bytes of a three-byte character whose last byte is absent. Each stray byte
    // gives a replacement of its own, not one for the pair.
    EXPECT_EQ(DecodeUtf8("\xE5\x85"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
    EXPECT_EQ(DecodeUtf8("\xC0\x80"), (std::vector<char32_t>{0xFFFD, 0xFFFD})); // overlong
    EXPECT_EQ(EncodeUtf8(U"关卡"), "关卡");
}
