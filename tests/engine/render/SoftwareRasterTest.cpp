/*
 * Checks the direct software rasteriser in two ways. The flat-triangle tests call FillFlatTriangle
 * on small blank surfaces and count the pixels it writes. The DirectTriangles tests flush one
 * DrawList twice on a headless RenderDevice, first with a null surface so that SDL draws it, then
 * with the frame's own surface, and demand equal bytes from both readbacks. Random input comes
 * from fixed seeds, so a failing round repeats exactly as long as the order of the draws from the
 * generator is kept.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "engine/render/RenderDevice.h"
#include "engine/render/SoftwareRaster.h"

#include <vector>

using namespace engine;

namespace
{

// Owns a 32-bit SDL surface through a plain pointer, so use it as a local and do not copy it. It
// starts at 0 everywhere, which lets any non-zero pixel count as written.
struct Surface
{
    Surface(int w, int h) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888))
    {
        SDL_FillRect(s, nullptr, 0);
    }
    ~Surface() { SDL_FreeSurface(s); }
    // The pitch is in bytes and the pixels are 4 bytes wide, hence the division. With a pitch of
    // 192 a row is 48 pixels, and (3, 2) reads index 99.
    uint32_t At(int x, int y) const { return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]; }
    SDL_Surface* s;
};

} // namespace

TEST(SoftwareRaster, TrianglesSharingAnEdgeCoverEachPixelOnce)
{
    // A quad with fractional corners split along its diagonal, in both ways.
    const Vec2 q[4] = {{3.3f, 2.7f}, {40.6f, 5.2f}, {37.9f, 30.1f}, {1.2f, 28.4f}};
    for (int split = 0; split < 2; ++split)
    {
        // Each half gets its own surface: on a shared one, a pixel drawn twice would look the same
        // as a pixel drawn once.
        Surface first(48, 36), second(48, 36);
        PixelRect all{0, 0, 48, 36};
        int n1, n2;
        if (split == 0)
        {
            // The return value is the number of pixels filled, which is held against the surfaces
            // below.
            n1 = FillFlatTriangle(first.s, all, q[0], q[1], q[2], 1);
            n2 = FillFlatTriangle(second.s, all, q[0], q[2], q[3], 1);
        }
        else
        {
            n1 = FillFlatTriangle(first.s, all, q[0], q[1], q[3], 1);
            n2 = FillFlatTriangle(second.s, all, q[1], q[2], q[3], 1);
        }
        int both = 0, any = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 48; ++x)
            {
                // Each condition adds 0 or 1: both counts pixels that the two halves share, any
                // counts pixels that at least one of them wrote.
                both += first.At(x, y) && second.At(x, y);
                any += first.At(x, y) || second.At(x, y);
            }
        EXPECT_EQ(both, 0) << split;
        // Also tests the return values: a triangle that reported more or fewer pixels than it
        // wrote would fail here even with no overlap.
        EXPECT_EQ(any, n1 + n2) << split;
        // Quad area by the shoelace formula; pixel counts match it to an edge's worth.
        float area = 0;
        for (int i = 0; i < 4; ++i)
            area += Vec2::Cross(q[i], q[(i + 1) % 4]);
        // The sign of the area depends on the winding, so fabs drops it. This quad has an area of
        // about 941, so the slack of 40 is a little over four percent.
        EXPECT_NEAR(float(any), std::fabs(area) / 2, 40.0f) << split;
    }
}

TEST(SoftwareRaster, RespectsClipAndIgnoresDegenerateInput)
{
    Surface s(20, 20);
    // The triangle covers the whole clip rectangle, so the count is its area: columns 5 to 8 times
    // rows 5 to 7 is 12. The reads at x 9 and x 4 are the first columns outside it.
    EXPECT_EQ(FillFlatTriangle(s.s, {5, 5, 4, 3}, {-10, -10}, {50, -10}, {0, 50}, 7), 12);
    EXPECT_EQ(s.At(5, 5), 7u);
    EXPECT_EQ(s.At(9, 5), 0u);
    EXPECT_EQ(s.At(4, 5), 0u);
    EXPECT_EQ(FillFlatTriangle(s.s, {0, 0, 20, 20}, {1, 1}, {10, 1}, {19, 1}, 9), 0); // no height
    // Converting NaN to an integer is undefined in C++, so a corner like this has to end in no
    // pixels at all.
    EXPECT_EQ(FillFlatTriangle(s.s, {0, 0, 20, 20}, {1, 1}, {NAN, 1}, {19, 9}, 9), 0);
    EXPECT_EQ(FillFlatTriangle(s.s, {0, 0, 20, 20}, {-100, -100}, {-50, -100}, {-60, -40}, 9), 0); // off-surface
}

// Textured triangles drawn straight into the frame give exactly SDL's own
// pixels: turned, scaled, mirrored, tinted, translucent, vertex-coloured,
// clipped, over a busy background, from small textures and from textures
// past SDL's 1024-texel triangle limit (drawn from a region as SDL is given it).
TEST(DirectTriangles, MatchSdlsSoftwareRendererExactly)
{
    constexpr int kW = 160, kH = 120;
    engine::RenderDevice device;
    engine::RenderDeviceOptions o;
    o.headless = true;
    o.size = {kW, kH};
    ASSERT_TRUE(device.Open(o));
    // Without a frame surface the direct pass would hand over a null pointer, and the test would
    // compare SDL with itself.
    ASSERT_TRUE(device.FrameSurface());
    uint32_t seed = 12345;
    // A linear congruential generator modulo 2^32. Its lowest bits repeat after very few steps,
    // the last one simply alternating, so they are shifted out before callers take remainders by
    // 2, 3 or 4.
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    auto makeTexture = [&](int w, int h) {
        std::vector<uint8_t> px(size_t(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4)
        {
            const uint32_t r = next();
            px[i] = uint8_t(r);
            px[i + 1] = uint8_t(r >> 8);
            px[i + 2] = uint8_t(r >> 16);
            // Opaque, clear and everything between.
            const uint32_t a = next() % 4;
            // On average one texel in four has alpha 0, one in four has 255, and the other half
            // take a fresh random value.
            px[i + 3] = a == 0 ? 0 : a == 1 ? 255 : uint8_t(next());
        }
        return engine::CreateTextureFromPixels(device, px.data(), w, h);
    };
    engine::TexturePtr small = makeTexture(37, 23);
    // Wider than 1024 texels on purpose. The u values used with it are squeezed into 0.3 to 0.7,
    // so a triangle spans at most 520 of the 1300 columns.
    engine::TexturePtr big = makeTexture(1300, 40);
    ASSERT_TRUE(small && big);
    const uint32_t* texels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(small->ReadTexels(texels, pitch)) << "picture textures of the software renderer are readable";
    engine::TexturePtr background = makeTexture(kW, kH);

    // Draws one complete frame and reads it back. The background is flushed first and through SDL
    // in both modes, so the list under test blends over identical pixels and only its own flush
    // can differ.
    auto frame = [&](const engine::DrawList& list, bool direct) {
        device.BeginFrame(engine::Color(0.2f, 0.4f, 0.6f));
        engine::DrawList under;
        engine::Vertex corners[4] = {{{0, 0}, {}, {0, 0}}, {{float(kW), 0}, {}, {1, 0}},
                                     {{float(kW), float(kH)}, {}, {1, 1}}, {{0, float(kH)}, {}, {0, 1}}};
        under.AddQuad(background, engine::BlendMode::Alpha, corners);
        under.Flush(device.Renderer());
        list.Flush(device.Renderer(), device.Copies(), direct ? device.FrameSurface() : nullptr, false);
        return device.ReadPixels();
    };
    // Steps through 10000 values with both ends included: a remainder of 0 gives lo and 9999 gives
    // hi.
    auto frand = [&](float lo, float hi) { return lo + (hi - lo) * float(next() % 10000) / 9999.0f; };
    int cases = 0;
    for (int round = 0; round < 60; ++round)
    {
        engine::DrawList list;
        if (round % 3 == 1)
            list.PushClip({frand(0, 60), frand(0, 40), frand(20, 120), frand(20, 90)});
        for (int t = 0; t < 6; ++t, ++cases)
        {
            const engine::TexturePtr& tex = (t % 2) ? big : small;
            engine::Vertex v[3];
            // About half the triangles have one colour at all three corners, the others a separate
            // colour at each.
            const bool uniform = next() % 2;
            const engine::Rgba8 tint{uint8_t(next()), uint8_t(next()), uint8_t(next()),
                                     uint8_t(next() % 3 == 0 ? 255 : next())};
            for (engine::Vertex& p : v)
            {
                // Positions reach 20 pixels past the frame on every side, so triangles are also
                // cut by its borders. Braced initialisers are evaluated left to right, which keeps
                // the random sequence the same on every compiler.
                p.position = {frand(-20, kW + 20), frand(-20, kH + 20)};
                p.uv = {frand(0, 1), (t % 2) ? frand(0, 1) : frand(0, 1)};
                p.color = uniform ? tint
                                  : engine::Rgba8{uint8_t(next()), uint8_t(next()), uint8_t(next()), uint8_t(next())};
            }
            if (round % 5 == 0)
                for (engine::Vertex& p : v)
                    p.color = {255, 255, 255, 255};
            // Narrow uv spans on the big texture keep its region under SDL's limit.
            if (t % 2)
                for (engine::Vertex& p : v)
                    p.uv.x = 0.3f + p.uv.x * 0.4f;
            const int idx[3] = {0, 1, 2};
            list.AddTriangles(tex, (next() % 4 == 0) ? engine::BlendMode::None : engine::BlendMode::Alpha, v, idx);
        }
        const auto viaSdl = frame(list, false);
        const auto direct = frame(list, true);
        ASSERT_EQ(viaSdl.size(), direct.size());
        size_t differing = 0;
        // Differences are counted instead of asserted one by one, so a bad round gives a single
        // message. The size check above must come first, since the loop indexes both buffers.
        for (size_t i = 0; i < viaSdl.size(); ++i)
            differing += viaSdl[i] != direct[i];
        EXPECT_EQ(differing, 0u) << "round " << round;
    }
    EXPECT_EQ(cases, 360);
}

// A tinted white picture stretched over the frame (a veil), and a plain
// blended rectangle, are filled straight into it with exactly the pixels of
// SDL's tinted blit and blended fill: any tint, any alpha, clipped or not.
TEST(DirectTriangles, TintedWhiteRectanglesMatchSdlExactly)
{
    constexpr int kW = 120, kH = 90;
    engine::RenderDevice device;
    engine::RenderDeviceOptions o;
    o.headless = true;
    o.size = {kW, kH};
    ASSERT_TRUE(device.Open(o));
    // With every texel at 255, tinting leaves exactly the tint, so the stretched picture amounts
    // to a fill with one colour.
    std::vector<uint8_t> white(8 * 8 * 4, 255), busy(size_t(kW) * kH * 4);
    uint32_t seed = 99;
    for (uint8_t& b : busy)
    {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    auto whiteTex = engine::CreateTextureFromPixels(device, white.data(), 8, 8);
    auto busyTex = engine::CreateTextureFromPixels(device, busy.data(), kW, kH);
    ASSERT_TRUE(whiteTex && busyTex);
    auto frame = [&](const engine::DrawList& list, bool direct) {
        device.BeginFrame(engine::Color(0.1f, 0.7f, 0.3f));
        engine::DrawList under;
        engine::Vertex corners[4] = {{{0, 0}, {}, {0, 0}}, {{float(kW), 0}, {}, {1, 0}},
                                     {{float(kW), float(kH)}, {}, {1, 1}}, {{0, float(kH)}, {}, {0, 1}}};
        // Drawn without blending, so the random bytes replace the clear colour whatever their
        // alpha.
        under.AddQuad(busyTex, engine::BlendMode::None, corners);
        under.Flush(device.Renderer());
        list.Flush(device.Renderer(), device.Copies(), direct ? device.FrameSurface() : nullptr, false);
        return device.ReadPixels();
    };
    for (int round = 0; round < 40; ++round)
    {
        engine::DrawList list;
        if (round % 2)
            list.PushClip({float(round % 7), float(round % 5 + 3), 70, 50});
        seed = seed * 1664525u + 1013904223u;
        const engine::Rgba8 tint{uint8_t(seed >> 8), uint8_t(seed >> 16), uint8_t(seed >> 24),
                                 uint8_t(round % 4 == 0 ? 255 : (seed >> 4))};
        // x0 runs from -3 to 5 and y0 from -2 to 3, so some rounds hang over the left or top edge.
        // The right and bottom edges stay inside the 120 by 90 frame.
        const float x0 = float(round % 9) - 3, y0 = float(round % 6) - 2;
        engine::Vertex q[4] = {{{x0, y0}, tint, {0, 0}}, {{x0 + 100, y0}, tint, {1, 0}},
                               {{x0 + 100, y0 + 70}, tint, {1, 1}}, {{x0, y0 + 70}, tint, {0, 1}}};
        list.AddQuad(whiteTex, engine::BlendMode::Alpha, q);
        // A plain rectangle of the same tint, on whole pixels and off them.
        const float shift = (round % 3 == 0) ? 0.0f : 0.37f;
        engine::Vertex plain[4] = {{{x0 + 20 + shift, y0 + 10}, tint, {}}, {{x0 + 90, y0 + 10}, tint, {}},
                                   {{x0 + 90, y0 + 60 + shift}, tint, {}}, {{x0 + 20 + shift, y0 + 60 + shift}, tint, {}}};
        // Added to the same list after the veil, so it blends over the veil's result and an error
        // in either one shows.
        list.AddQuad(nullptr, engine::BlendMode::Alpha, plain);
        // Twice: the second frame takes the copy kept from the first.
        for (int pass = 0; pass < 2; ++pass)
        {
            const auto viaSdl = frame(list, false);
            const auto direct = frame(list, true);
            size_t differing = 0;
            for (size_t i = 0; i < viaSdl.size(); ++i)
                differing += viaSdl[i] != direct[i];
            EXPECT_EQ(differing, 0u) << "round " << round << " pass " << pass;
        }
    }
}
