/*
 * Tests packing, atlases and their caches. ShelfPack is judged by properties of its layout instead
 * of exact positions. The atlas tests load the fixture atlas "tiny" or inline JSON, then check the
 * sprites found, their pixels after drawing, and how often a problem is logged. Each fixture test
 * opens its device first, because atlases and caches are built on it, and starts a LogCapture
 * before the calls whose messages it counts.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/render/Geometry.h"
#include "engine/render/SpriteAtlas.h"

using namespace engine;
using rendertest::PixelAt;

TEST(ShelfPack, RectanglesDoNotOverlapAndStayInside)
{
    std::vector<PackInput> sizes = {{30, 10}, {50, 40}, {20, 20}, {64, 8}, {10, 35}, {100, 5}, {90, 90}};
    PackResult r = ShelfPack(sizes, 128, 2);
    ASSERT_EQ(r.rects.size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        EXPECT_EQ(r.rects[i].w, sizes[i].width);
        EXPECT_EQ(r.rects[i].h, sizes[i].height);
        EXPECT_GE(r.rects[i].x, 2);
        EXPECT_GE(r.rects[i].y, 2);
        // With the lower bounds above, this demands the 2 pixels of padding on all four sides,
        // inside a width that already includes it.
        EXPECT_LE(r.rects[i].x + r.rects[i].w + 2, r.width);
        EXPECT_LE(r.rects[i].y + r.rects[i].h + 2, r.height);
        EXPECT_LE(r.width, 128);
        for (size_t j = 0; j < i; ++j)
        {
            // Padded rectangles are disjoint.
            PixelRect a{r.rects[i].x - 2, r.rects[i].y - 2, r.rects[i].w + 4, r.rects[i].h + 4};
            PixelRect b{r.rects[j].x - 2, r.rects[j].y - 2, r.rects[j].w + 4, r.rects[j].h + 4};
            // Since j stays below i, each pair is compared once: 21 pairs for the seven
            // rectangles.
            EXPECT_TRUE(PixelRect::Intersect(a, b).Empty()) << i << " overlaps " << j;
        }
    }
    // Wider than the limit: own row, atlas grows.
    PackResult wide = ShelfPack({{300, 4}, {10, 10}}, 128, 0);
    // The padding is 0 here, so the width is exactly that of the widest rectangle.
    EXPECT_EQ(wide.width, 300);
}

class AtlasTest : public rendertest::HeadlessTest
{
};

TEST_F(AtlasTest, LoadsPacksAndLooksUpSprites)
{
    OpenDevice(64, 64);
    rendertest::LogCapture log;
    auto atlas = SpriteAtlas::Load(device, rendertest::FixtureRoot(), "tiny");
    ASSERT_TRUE(atlas);
    // The comparison depends on order, so the names have to come back sorted.
    EXPECT_EQ(atlas->Names(), (std::vector<std::string>{"panel", "red"}));
    // Bad entries are reported and left out.
    EXPECT_EQ(log.Count("missingFile"), 1);
    EXPECT_EQ(log.Count("escape"), 1);
    EXPECT_EQ(log.Count("badSize"), 1);

    const Sprite* red = atlas->GetSprite("red");
    const Sprite* panel = atlas->GetSprite("panel");
    ASSERT_TRUE(red && panel);
    EXPECT_EQ(red->Size(), (Vec2{20, 10}));
    EXPECT_EQ(red->pivot, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(panel->pivot, (Vec2{0, 1}));
    EXPECT_EQ(panel->border, (Vec4{8, 8, 8, 8}));
    // Both sprites share one texture, which is why their rectangles must not overlap and why one
    // AddGeometry call can draw both.
    EXPECT_EQ(red->texture, panel->texture);
    EXPECT_FALSE(Rect(red->pixelRect).Overlaps(panel->pixelRect));

    // The sprites' pixels landed where their rects say.
    device.BeginFrame(Color::Black());
    DrawList list;
    Geometry g;
    BuildSimple(g, *red, {0, 0, 20, 10}, Color::White());
    BuildSimple(g, *panel, {0, 20, 32, 32}, Color::White());
    // The geometry is built with y pointing up and flipped about row 64. The red sprite, 0 to 10
    // high, lands on rows 54 to 63, and the panel, 20 to 52 high, starts at row 12.
    AddGeometry(list, red->texture, BlendMode::Alpha, g, Affine2D::YUpToScreen({0, 64}));
    list.Flush(device.Renderer());
    auto px = device.ReadPixels();
    auto r = PixelAt(px, 64, 10, 58);
    EXPECT_EQ(r.r, 255);
    EXPECT_EQ(r.g, 0);
    auto edge = PixelAt(px, 64, 2, 12 + 2);    // panel's blue frame
    auto centre = PixelAt(px, 64, 16, 12 + 16); // panel's green centre
    EXPECT_EQ(edge.b, 255);
    EXPECT_EQ(centre.g, 255);
}

TEST_F(AtlasTest, MissingSpriteIsReportedOnce)
{
    OpenDevice(8, 8);
    auto atlas = SpriteAtlas::Load(device, rendertest::FixtureRoot(), "tiny");
    ASSERT_TRUE(atlas);
    rendertest::LogCapture log;
    EXPECT_EQ(atlas->GetSprite("nope"), nullptr);
    EXPECT_EQ(atlas->GetSprite("nope"), nullptr);
    EXPECT_EQ(log.Count("nope"), 1);
}

TEST_F(AtlasTest, CacheLoadsOnceAndRemembersFailures)
{
    OpenDevice(8, 8);
    AtlasCache cache(device, rendertest::FixtureRoot());
    rendertest::LogCapture log;
    auto a = cache.Get("tiny");
    // Comparing the handles shows that the second call returns the same atlas and not an equal one
    // loaded again.
    EXPECT_EQ(cache.Get("tiny"), a);
    EXPECT_EQ(cache.GetSprite("tiny", "red"), a->GetSprite("red"));
    EXPECT_EQ(cache.Get("absent"), nullptr);
    EXPECT_EQ(cache.Get("absent"), nullptr);
    // The failed load is remembered too: the second request is answered with null without another
    // message.
    EXPECT_EQ(log.Count("absent"), 1);
    EXPECT_EQ(cache.Get("../fixtures/tiny"), nullptr);
}

TEST_F(AtlasTest, MalformedDocumentsGiveAnEmptyAtlas)
{
    OpenDevice(8, 8);
    rendertest::LogCapture log;
    // All four texts are valid JSON, so parse succeeds and it is the loader that meets the wrong
    // shapes: an array as root, a number for sprites, a fractional width and a number as file
    // name.
    for (const char* doc : {R"([1, 2])", R"({"sprites": 3})",
                            R"({"sprites": {"a": {"file": "icons/red.svg", "w": 1.5, "h": 4}}})",
                            R"({"sprites": {"a": {"file": 7, "w": 4, "h": 4}}})"})
    {
        auto atlas = SpriteAtlas::FromJson(device, rendertest::FixtureRoot(), "inline", nlohmann::json::parse(doc));
        // A malformed document still gives an atlas object, just one without sprites.
        ASSERT_TRUE(atlas) << doc;
        EXPECT_EQ(atlas->Count(), 0u) << doc;
    }
}

TEST_F(AtlasTest, TextureCacheReleasesOnlyUnheldEntries)
{
    OpenDevice(8, 8);
    TextureCache cache(device, rendertest::FixtureRoot());
    // This handle lives to the end of the test and is what keeps its entry from being released.
    auto held = cache.Get("icons/red.svg", 8, 8);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->Width(), 8);
    EXPECT_EQ(cache.Get("icons/red.svg", 8, 8), held);
    EXPECT_TRUE(cache.Get("icons/panel", 16, 16)); // extension found by lookup
    {
        rendertest::LogCapture log;
        EXPECT_FALSE(cache.Get("icons/none.png"));
        EXPECT_FALSE(cache.Get("/etc/hostname"));
    }
    // Two pictures and two remembered failures. Releasing drops three: the panel, whose handle was
    // discarded at once, and both failures.
    EXPECT_EQ(cache.Size(), 4u);
    EXPECT_EQ(cache.ReleaseUnused(), 3u);
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(cache.Get("icons/red.svg", 8, 8), held);
}
