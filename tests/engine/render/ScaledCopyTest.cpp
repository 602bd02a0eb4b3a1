#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "RenderTestUtil.h"
#include "engine/render/Geometry.h"
#include "engine/render/ScaledCopyCache.h"
#include "engine/render/SpriteAtlas.h"

using namespace engine;

class ScaledCopy : public rendertest::HeadlessTest
{
protected:
    // One frame over background, drawn either through the device (which
    // uses the copy cache) or by flushing straight to SDL.
    std::vector<uint8_t> Frame(const Color& background, bool cached, const std::function<void(DrawList&)>& fill)
    {
        device.BeginFrame(background);
        DrawList list;
        fill(list);
        if (cached)
            device.Submit(list);
        else
            list.Flush(device.Renderer());
        return device.ReadPixels();
    }
};

// Scaled sprites drawn through the software renderer's copy cache look like
// the same sprites drawn as plain geometry.
TEST_F(ScaledCopy, CachedCopiesMatchDirectDrawing)
{
    OpenDevice(200, 200);
    auto atlas = SpriteAtlas::Load(device, rendertest::FixtureRoot(), "tiny");
    ASSERT_TRUE(atlas);
    const Sprite* panel = atlas->GetSprite("panel");
    ASSERT_TRUE(panel);
    auto fill = [&](DrawList& list) {
        Geometry g;
        BuildSimple(g, *panel, {10, 10, 96, 64}, Color(1, 1, 1, 0.8f));
        BuildSliced(g, *panel, {110, 20, 80, 150}, Color::White());
        AddGeometry(list, panel->texture, BlendMode::Alpha, g, Affine2D::YUpToScreen({0, 200}));
    };
    auto direct = Frame(Color(0.5f, 0.5f, 0.5f), false, fill);
    auto viaCache = Frame(Color(0.5f, 0.5f, 0.5f), true, fill);
    ASSERT_EQ(direct.size(), viaCache.size());
    int far = 0;
    for (size_t i = 0; i < direct.size(); ++i)
        if (std::abs(int(direct[i]) - int(viaCache[i])) > 24)
            ++far;
    // Only edge pixels where nearest and linear scaling disagree.
    EXPECT_LT(far, int(direct.size() / 50));
    // The centre of the stretched panel is its green middle.
    auto c = rendertest::PixelAt(viaCache, 200, 150, 95);
    EXPECT_GT(c.g, 200);
    EXPECT_LT(c.b, 60);
}

TEST_F(ScaledCopy, CopiesUsedInLaterFramesAreKeptAndPassingSizesDropped)
{
    OpenDevice(16, 16);
    std::vector<uint8_t> px(8 * 8 * 4, 255);
    auto tex = CreateTextureFromPixels(device, px.data(), 8, 8);
    ASSERT_TRUE(tex);
    ScaledCopyCache cache(device.Renderer());
    bool created = false;
    // A size of one frame only (a step of an animation) is dropped after the next frame.
    SDL_Texture* a = cache.Get(tex, 0, 0, 8, 8, 20, 10, created);
    EXPECT_TRUE(a && created);
    EXPECT_EQ(cache.Get(tex, 0, 0, 8, 8, 20, 10, created), a); // again in the same frame
    EXPECT_FALSE(created);
    EXPECT_EQ(cache.Bytes(), size_t(20 * 10 * 4));
    cache.NextFrame(2);
    EXPECT_EQ(cache.Count(), 1u);
    cache.NextFrame(2);
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);

    // One used in a later frame is kept until unused for keepFrames.
    SDL_Texture* b = cache.Get(tex, 0, 0, 8, 8, 24, 12, created);
    cache.NextFrame(2);
    EXPECT_EQ(cache.Get(tex, 0, 0, 8, 8, 24, 12, created), b);
    EXPECT_FALSE(created);
    for (int i = 0; i < 2; ++i)
        cache.NextFrame(2);
    EXPECT_EQ(cache.Count(), 1u);
    cache.NextFrame(2); // unused for three frames
    EXPECT_EQ(cache.Count(), 0u);

    // A copy whose source is gone is never handed out.
    cache.Get(tex, 0, 0, 4, 4, 9, 9, created);
    const Texture* old = tex.get();
    tex.reset();
    auto other = CreateTextureFromPixels(device, px.data(), 8, 8);
    if (other.get() == old) // the same address: the stale copy must not come back
    {
        cache.Get(other, 0, 0, 4, 4, 9, 9, created);
        EXPECT_TRUE(created);
    }
    for (int i = 0; i < 3; ++i)
        cache.NextFrame(2);
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);

    // Over the byte budget the oldest go first.
    ScaledCopyCache tiny(device.Renderer(), 1000);
    auto t2 = CreateTextureFromPixels(device, px.data(), 8, 8);
    tiny.Get(t2, 0, 0, 8, 8, 10, 10, created); // 400 bytes
    tiny.NextFrame();
    tiny.Get(t2, 0, 0, 8, 8, 10, 10, created);
    tiny.Get(t2, 0, 0, 8, 8, 14, 14, created); // 784 more bytes: over budget
    tiny.NextFrame();
    EXPECT_EQ(tiny.Count(), 1u);
    EXPECT_LE(tiny.Bytes(), 1000u);
}

TEST(OpacityMap, TellsRegionsWhoseEveryTexelIsOpaque)
{
    constexpr int kW = 150, kH = 4;
    std::vector<uint32_t> row(kW, 0xFF102030u);
    OpacityMap map(kW, kH);
    for (int y = 0; y < kH; ++y)
        map.SetRow(y, row.data());
    row[70] = 0x80102030u; // one translucent texel in row 2, past the first word
    map.SetRow(2, row.data());
    struct Case
    {
        int x, y, w, h;
        bool opaque;
    };
    for (const Case& c : {Case{0, 0, kW, 2, true}, Case{0, 0, kW, kH, false}, Case{71, 0, 79, kH, true},
                          Case{64, 2, 7, 1, false}, Case{70, 2, 1, 1, false}, Case{0, 2, 70, 2, true},
                          Case{0, 0, kW + 1, 1, false}, Case{-1, 0, 5, 1, false}, Case{3, 3, 0, 1, false}})
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        EXPECT_EQ(map.AllOpaque(c.x, c.y, c.w, c.h), c.opaque);
    }
}

// SDL's software triangle blit crashes on textures larger than 1024 texels a
// side; a rotated quad of a big atlas is drawn from a copy of its region.
TEST_F(ScaledCopy, RotatedQuadOfALargeTextureDrawsFromARegionCopy)
{
    OpenDevice(400, 400);
    std::vector<uint8_t> pixels(size_t(2048) * 2048 * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = 255;     // red
        pixels[i + 3] = 255; // opaque
    }
    TexturePtr big = CreateTextureFromPixels(device, pixels.data(), 2048, 2048);
    ASSERT_TRUE(big);
    device.BeginFrame(Color(0, 0, 0));
    DrawList list;
    // A square turned by 30 degrees, sampling a 600 x 600 texel region.
    Vertex v[4];
    const float c = std::cos(0.5236f), s = std::sin(0.5236f);
    const Vec2 corner[4] = {{-150, -150}, {150, -150}, {150, 150}, {-150, 150}};
    const Vec2 uv[4] = {{0.1f, 0.1f}, {0.393f, 0.1f}, {0.393f, 0.393f}, {0.1f, 0.393f}};
    for (int i = 0; i < 4; ++i)
        v[i] = {{200 + corner[i].x * c - corner[i].y * s, 200 + corner[i].x * s + corner[i].y * c}, {}, uv[i]};
    const int tris[6] = {0, 1, 2, 0, 2, 3};
    list.AddTriangles(big, BlendMode::Alpha, v, tris);
    device.Submit(list);
    auto px = device.ReadPixels();
    auto centre = rendertest::PixelAt(px, 400, 200, 200);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 40);
    // The corner of the screen stays clear.
    EXPECT_EQ(rendertest::PixelAt(px, 400, 5, 5).r, 0);
}

// A copy knows whether it is wholly opaque, and a scaled quad drawn from it
// looks the same as drawn directly, opaque or not, whatever its colour's alpha.
TEST_F(ScaledCopy, OpaqueCopiesBlitPlainAndOthersStillBlend)
{
    OpenDevice(100, 100);
    struct Case
    {
        const char* name;
        bool holeInTexture; // one transparent texel
        uint8_t vertexAlpha;
        bool opaqueCopy;
    };
    for (const Case& c : {Case{"opaque", false, 255, true}, Case{"hole", true, 255, false},
                          Case{"faded", false, 128, true}})
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> px(8 * 8 * 4);
        for (size_t i = 0; i < px.size(); i += 4)
        {
            px[i] = 0;       // r
            px[i + 1] = 200; // g
            px[i + 2] = 0;   // b
            px[i + 3] = 255;
        }
        if (c.holeInTexture)
            px[(3 * 8 + 3) * 4 + 3] = 0;
        TexturePtr tex = CreateTextureFromPixels(device, px.data(), 8, 8);
        ASSERT_TRUE(tex);
        ScaledCopyCache cache(device.Renderer());
        bool created = false, opaque = !c.opaqueCopy;
        ASSERT_NE(cache.Get(tex, 0, 0, 8, 8, 64, 64, created, &opaque), nullptr);
        EXPECT_EQ(opaque, c.opaqueCopy);
        opaque = !c.opaqueCopy;
        cache.Get(tex, 0, 0, 8, 8, 64, 64, created, &opaque);
        EXPECT_FALSE(created);
        EXPECT_EQ(opaque, c.opaqueCopy);

        auto fill = [&](DrawList& list) {
            Vertex corners[4] = {{{10, 10}, {}, {0, 0}}, {{74, 10}, {}, {1, 0}}, {{74, 74}, {}, {1, 1}},
                                 {{10, 74}, {}, {0, 1}}};
            for (Vertex& v : corners)
                v.color.a = c.vertexAlpha;
            list.AddQuad(tex, BlendMode::Alpha, corners);
        };
        auto direct = Frame(Color(1, 0, 0), false, fill);
        auto viaCache = Frame(Color(1, 0, 0), true, fill);
        // Mid-quad away from the hole: the texture, or red through it when faded.
        auto mid = rendertest::PixelAt(viaCache, 100, 60, 60);
        EXPECT_NEAR(mid.r, c.vertexAlpha == 255 ? 0 : 127, 3);
        // The hole (texel 3, 3 scaled eight times) shows the background.
        auto hole = rendertest::PixelAt(viaCache, 100, 10 + 3 * 8 + 4, 10 + 3 * 8 + 4);
        auto holeDirect = rendertest::PixelAt(direct, 100, 10 + 3 * 8 + 4, 10 + 3 * 8 + 4);
        EXPECT_NEAR(hole.r, holeDirect.r, 24);
        EXPECT_NEAR(hole.g, holeDirect.g, 24);
    }
}

// A rectangle far larger than the frame (a mesh right in front of the
// camera) is cut to what the frame shows, on whole texels: its picture stays
// where it belongs and no copy of its full size is made. No copy is made
// either that would exceed the cache's whole budget.
TEST_F(ScaledCopy, RectanglesFarLargerThanTheFrameAreCutToIt)
{
    OpenDevice(100, 100);
    // Texel (column c, row r) has red 30 c and green 30 r.
    std::vector<uint8_t> px(8 * 8 * 4);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
        {
            uint8_t* p = &px[size_t(r * 8 + c) * 4];
            p[0] = uint8_t(30 * c);
            p[1] = uint8_t(30 * r);
            p[2] = 0;
            p[3] = 255;
        }
    TexturePtr tex = CreateTextureFromPixels(device, px.data(), 8, 8);
    ASSERT_TRUE(tex);
    struct Case
    {
        float side;    // of the square; each texel is side / 8 pixels
        float originX; // left edge
        float originY; // top edge
    };
    // The frame's pixel (50, 50) lies in the middle of texel (3, 5) every time.
    auto origin = [](float side, int texel) { return 50.0f - (float(texel) + 0.5f) * side / 8.0f; };
    for (float side : {80.0f, 400.0f, 10000.0f, 60000.0f})
    {
        const Case c{side, origin(side, 3), origin(side, 5)};
        SCOPED_TRACE(side);
        ScaledCopyCache cache(device.Renderer());
        device.BeginFrame(Color(0, 0, 1));
        DrawList list;
        Vertex corners[4] = {{{c.originX, c.originY}, {}, {0, 0}},
                             {{c.originX + side, c.originY}, {}, {1, 0}},
                             {{c.originX + side, c.originY + side}, {}, {1, 1}},
                             {{c.originX, c.originY + side}, {}, {0, 1}}};
        list.AddQuad(tex, BlendMode::Alpha, corners);
        list.Flush(device.Renderer(), &cache);
        auto frame = device.ReadPixels();
        auto centre = rendertest::PixelAt(frame, 100, 50, 50);
        EXPECT_NEAR(centre.r, 90, 8);
        EXPECT_NEAR(centre.g, 150, 8);
        // Whatever was copied is the frame plus at most a texel each side.
        const size_t most = size_t(100 + 2 * std::ceil(side / 8) + 2);
        EXPECT_LE(cache.Bytes(), 4 * most * most);
        if (side > 1000)
        {
            // Every pixel of the frame is covered by the square.
            EXPECT_EQ(rendertest::CountNot(frame, 100, {0, 0, 255, 255}, 0, 0, 100, 100), 100 * 100);
        }
    }
    ScaledCopyCache tiny(device.Renderer(), 1000);
    bool created = true;
    EXPECT_EQ(tiny.Get(tex, 0, 0, 8, 8, 20, 20, created), nullptr); // 1600 bytes
    EXPECT_FALSE(created);
    EXPECT_EQ(tiny.Count(), 0u);
}

// A 9-slice whose middle band is a single row, drawn at its own height from
// a packed atlas past 1024 texels a side: that row shows the sprite as it is
// (clear beside the pill's rounded end), never a stray white line.
TEST_F(ScaledCopy, OneRowMiddleOfALargeAtlasSpriteShowsItsTexels)
{
    OpenDevice(400, 200);
    auto atlas = SpriteAtlas::Load(device, BREKKA_DEFAULT_DATA_ROOT, "UI/common");
    ASSERT_TRUE(atlas);
    const Sprite* packed = atlas->GetSprite("btn_orange");
    ASSERT_TRUE(packed);
    ASSERT_GT(packed->texture->Width(), 1024);
    Sprite pill = *packed;
    // 128 texels high: 57 + 70 leave one middle row.
    ASSERT_EQ(pill.Size().y, 128.0f);
    pill.border = {64, 70, 64, 57};
    auto px = Frame(Color(0, 0, 1), true, [&](DrawList& list) {
        Geometry g;
        BuildSliced(g, pill, {20, 20, 320, 128}, Color::White());
        AddGeometry(list, pill.texture, BlendMode::Alpha, g, Affine2D::YUpToScreen({0, 200}));
    });
    // Screen row 109 is the middle band; x = 25 lies left of the pill's end.
    for (int y : {108, 109, 110})
    {
        SCOPED_TRACE(y);
        auto p = rendertest::PixelAt(px, 400, 25, y);
        EXPECT_LT(p.r, 40);
        EXPECT_GT(p.b, 200);
    }
    // Inside the pill the middle row is the orange face like its neighbours.
    auto mid = rendertest::PixelAt(px, 400, 180, 109);
    auto below = rendertest::PixelAt(px, 400, 180, 111);
    EXPECT_NEAR(mid.r, below.r, 12);
    EXPECT_NEAR(mid.g, below.g, 12);
    EXPECT_NEAR(mid.b, below.b, 12);
}
