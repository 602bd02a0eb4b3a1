/*
 * Opens small headless devices, draws into them and reads the pixels back to check filling,
 * clipping, draw order and texture updates. A frame runs from BeginFrame through a filled DrawList
 * to either Flush on the SDL renderer or Submit on the device, and is read before it ends. Pixels
 * come back as four bytes each, in rows counted from the top. The remaining tests need no device:
 * they cover screen shapes, window fitting and the checks on data paths.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "RenderTestUtil.h"
#include "engine/render/Geometry.h"

using namespace engine;
using rendertest::PixelAt;

TEST(RenderDevice, AspectPresets)
{
    struct Case
    {
        const char* text;
        LogicalSize size;
    };
    // The width stays at 768 and the height follows the ratio: 768 * 19.5 / 9 = 1664. For 9:16 the
    // exact height is 1365.33 and 1366 is expected, so plain rounding to the nearest pixel would
    // not do.
    const Case cases[] = {{"9:16", {768, 1366}}, {"9:19.5", {768, 1664}}, {"3:4", {768, 1024}}, {"3:5", {768, 1280}}};
    for (const auto& c : cases)
    {
        auto preset = ParseAspectPreset(c.text);
        ASSERT_TRUE(preset) << c.text;
        EXPECT_EQ(LogicalSizeFor(*preset), c.size) << c.text;
    }
    // The whole text has to match a preset, so a trailing space or letter is refused too.
    for (const char* bad : {"", "16:9", "9:16 ", "3:5x"})
        EXPECT_FALSE(ParseAspectPreset(bad)) << bad;
}

TEST(RenderDevice, WindowShrinksToFitTheDisplayKeepingTheShape)
{
    // The tighter side sets the scale: 1080 / 1366 is about 0.79, and 768 times that gives 607.
    // The next case shows that a larger display does not enlarge the window, and the last one is
    // limited by its width.
    EXPECT_EQ(FitWindowToDisplay({768, 1366}, 1920, 1080), (LogicalSize{607, 1080}));
    EXPECT_EQ(FitWindowToDisplay({768, 1024}, 3840, 2160), (LogicalSize{768, 1024}));
    EXPECT_EQ(FitWindowToDisplay({768, 1664}, 500, 4000), (LogicalSize{500, 1083}));
}

class HeadlessFrame : public rendertest::HeadlessTest
{
};

TEST_F(HeadlessFrame, FrameReadsBackAndSavesAsPngOfTheLogicalSize)
{
    OpenDevice(768, 1366);
    EXPECT_TRUE(device.IsHeadless());
    device.BeginFrame(Color::FromHex(0x204060));
    DrawList list;
    Geometry g;
    BuildRect(g, {100, 200, 50, 40}, Color(1, 0, 0));
    AddGeometry(list, nullptr, BlendMode::Alpha, g, Affine2D::Identity());
    list.Flush(device.Renderer());

    auto px = device.ReadPixels();
    ASSERT_EQ(px.size(), size_t(768) * 1366 * 4);
    auto bg = PixelAt(px, 768, 5, 5);
    EXPECT_EQ(bg.r, 0x20);
    EXPECT_EQ(bg.g, 0x40);
    EXPECT_EQ(bg.b, 0x60);
    EXPECT_EQ(bg.a, 255);
    auto red = PixelAt(px, 768, 120, 220);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(PixelAt(px, 768, 99, 220).r, 0x20); // just outside the rect

    std::string path = std::string(BREKKA_BINARY_ROOT) + "/render-device-test.png";
    // Removes the file of an earlier run, so that the load below can only succeed with the one
    // written now.
    std::filesystem::remove(path);
    ASSERT_TRUE(device.SavePng(path));
    device.EndFrame();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 768);
    EXPECT_EQ(loaded->h, 1366);
    // IMG_Load hands ownership of the surface to the caller.
    SDL_FreeSurface(loaded);
}

TEST_F(HeadlessFrame, SameFrameGivesIdenticalBytes)
{
    OpenDevice(200, 300);
    auto draw = [&] {
        device.BeginFrame(Color::Black());
        DrawList list;
        Geometry g;
        // The translucent colour makes this depend on BeginFrame clearing the target: blended over
        // the first frame, the second would come out different.
        BuildFilled(g, Sprite{}, {20, 20, 160, 160}, Color(0.2f, 0.9f, 0.4f, 0.7f),
                    {FillMethod::Radial360, 0, 0.63f, true});
        AddGeometry(list, nullptr, BlendMode::Alpha, g, Affine2D::YUpToScreen({0, 300}));
        list.Flush(device.Renderer());
        return device.ReadPixels();
    };
    auto a = draw();
    auto b = draw();
    EXPECT_EQ(a, b);
}

TEST_F(HeadlessFrame, ClipMaskLimitsDrawing)
{
    OpenDevice(100, 100);
    device.BeginFrame(Color::Black());
    DrawList list;
    Geometry g;
    BuildRect(g, {0, 0, 100, 100}, Color::White());
    list.PushClip({10, 10, 50, 50});
    list.PushClip({30, 30, 50, 50});
    AddGeometry(list, nullptr, BlendMode::Alpha, g, Affine2D::Identity());
    list.Flush(device.Renderer());
    auto px = device.ReadPixels();
    // The clips span 10 to 60 and 30 to 80 on both axes, so 30 to 60 remains, with pixel 30 inside
    // and 29 outside.
    EXPECT_EQ(rendertest::CountNot(px, 100, {0, 0, 0, 255}, 0, 0, 100, 100), 30 * 30);
    EXPECT_EQ(PixelAt(px, 100, 30, 30).r, 255);
    EXPECT_EQ(PixelAt(px, 100, 29, 30).r, 0);
}

TEST(RenderDevice, StreamingTextureTakesNewFrames)
{
    RenderDevice device;
    RenderDeviceOptions o;
    o.headless = true;
    o.size = {4, 4};
    ASSERT_TRUE(device.Open(o));
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    auto tex = CreateTextureFromPixels(device, pixels.data(), 4, 4, 0, true);
    ASSERT_TRUE(tex);
    for (size_t i = 0; i < pixels.size(); i += 4)
        pixels[i] = pixels[i + 3] = 255; // opaque red
    // 16 is the length of a row in bytes, four pixels of four bytes. The texture began fully
    // transparent, so red can only appear if this update arrives.
    EXPECT_TRUE(tex->Update(pixels.data(), 16));
    device.BeginFrame(Color::Black());
    DrawList list;
    Vertex q[4] = {{{0, 0}, {}, {0, 0}}, {{4, 0}, {}, {1, 0}}, {{4, 4}, {}, {1, 1}}, {{0, 4}, {}, {0, 1}}};
    list.AddQuad(tex, BlendMode::Alpha, q);
    list.Flush(device.Renderer());
    EXPECT_EQ(PixelAt(device.ReadPixels(), 4, 2, 2).r, 255);
    // Closed while the texture is still held, because SDL destroys a renderer's textures along
    // with it and a later release must not destroy them again.
    device.Close();
    // The renderer has gone: the texture must not touch it on release.
    EXPECT_FALSE(tex->Update(pixels.data(), 16));
    tex.reset();
}

TEST(ResolveDataPath, RefusesEscapes)
{
    // The root and the path are joined by a single slash, whether or not the root ends in one.
    EXPECT_EQ(*ResolveDataPath("/data", "UI/home/play.svg"), "/data/UI/home/play.svg");
    EXPECT_EQ(*ResolveDataPath("/data/", "Entities/Models/Fillet block"), "/data/Entities/Models/Fillet block");
    // Refused forms are empty or absolute paths, empty, "." or ".." segments, backslashes, drive
    // letters and control characters.
    for (const char* bad : {"", "/etc/passwd", "../x", "UI/../../x", "UI//x", "a\\b", "C:x", "./a", "a\nb"})
        EXPECT_FALSE(ResolveDataPath("/data", bad)) << bad;
}

// Direct fills and SDL's own triangles interleave in submission order.
TEST_F(HeadlessFrame, OpaqueDrawsKeepTheirOrderAcrossFillPaths)
{
    OpenDevice(60, 60);
    device.BeginFrame(Color::Black());
    DrawList list;
    Geometry g;
    BuildRect(g, {0, 0, 60, 60}, Color(1, 0, 0)); // flat: filled directly
    const Color ramp[4] = {Color(0, 1, 0), Color(0, 1, 0), Color(0, 0.5f, 0), Color(0, 0.5f, 0)};
    BuildRect(g, {10, 10, 40, 40}, ramp);           // gradient: drawn by SDL
    BuildRect(g, {25, 25, 10, 10}, Color(0, 0, 1)); // flat again, on top
    AddGeometry(list, nullptr, BlendMode::None, g, Affine2D::Identity());
    // All three rects share one command, so the change between the two fill paths happens inside
    // it and not at a command boundary.
    ASSERT_EQ(list.Commands().size(), 1u);
    device.Submit(list);
    auto px = device.ReadPixels();
    EXPECT_EQ(PixelAt(px, 60, 3, 3).r, 255);
    // Green falls from 255 to about 128 across the ramp, so 100 holds wherever it is sampled; red
    // at 0 shows that the first rect was covered.
    EXPECT_GT(PixelAt(px, 60, 15, 15).g, 100);
    EXPECT_EQ(PixelAt(px, 60, 15, 15).r, 0);
    EXPECT_EQ(PixelAt(px, 60, 30, 30).b, 255);
    // No green here means that the ramp was not drawn late, over the blue rect.
    EXPECT_EQ(PixelAt(px, 60, 30, 30).g, 0);
}
