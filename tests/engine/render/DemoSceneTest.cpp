/*
 * Collects cubes, particles, UI shapes and text in one DrawList and submits it once, so the order
 * of the calls decides what covers what. The cubes and particles go through a perspective camera,
 * the UI shapes are laid out with y up and flipped by an affine transform, and the text rects are
 * given with y down. The finished frame is saved and read back before it ends, and three regions
 * are then checked for enough pixels that differ from the background.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TextRenderer.h"

using namespace engine;

// Renders one frame of everything the renderer offers and keeps it as
// <build>/render-demo.png for people to look at.
class DemoScene : public rendertest::HeadlessTest
{
};

TEST_F(DemoScene, HeadlessFrameWithEveryPrimitive)
{
    const int W = 768, H = 1366;
    OpenDevice(W, H);
    FontLibrary fonts;
    TextRenderer text(device, fonts);
    AtlasCache atlases(device, DefaultDataRoot());
    DrawList list;
    device.BeginFrame(Color::FromHex(0x1d2b53));

    // A small board of lit cubes on a desk under a perspective camera.
    CameraView cam;
    cam.fieldOfView = 60;
    cam.position = {0, 7, -20};
    cam.rotation = Quat::Euler(14, 0, 0);
    cam.screenWidth = W;
    cam.screenHeight = H;
    Mesh desk = Mesh::Box({14, 0.6f, 4}, Color::FromHex(0x8a5a3c));
    Mesh cube = Mesh::Box({0.9f, 0.9f, 0.9f});
    Material lit;
    std::vector<Mesh> cubes;
    std::vector<MeshDrawItem> items;
    items.push_back({&desk, &lit, Mat4::Translate({0, -0.3f, 0})});
    const uint32_t palette[] = {0xff004d, 0xffa300, 0xffec27, 0x00e436, 0x29adff, 0x83769c};
    // The draw items keep pointers into this vector, so it must not reallocate while it fills. The
    // 6 by 9 board needs at most 54 entries, which fit in the 64 reserved.
    cubes.reserve(64);
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 9; ++col)
        {
            // Leaves gaps along the diagonals where row + col is 3 or 10: 8 of the 54 cells, so 46
            // cubes remain.
            if ((row + col) % 7 == 3)
                continue;
            cubes.push_back(Mesh::Box({0.9f, 0.9f, 0.9f}, Color::FromHex(palette[(row * 2 + col) % 6])));
            Mat4 m = Mat4::Translate({-4.0f + col, 0.5f + row, 0});
            // The rotation stands on the right of the translation, so the cube turns about its own
            // centre and stays in its cell.
            if (row == 5 && col == 4)
                m = m * Mat4::Rotate(Quat::Euler(0, 0, 45));
            items.push_back({&cubes.back(), &lit, m});
        }
    MeshDrawStats stats = MeshDrawer{}.Draw(list, cam, items);
    EXPECT_GT(stats.trianglesDrawn, 100u);

    // Particles above the board.
    ParticleEmitter sparks(42);
    sparks.position = {2.5f, 6.5f, -1.5f};
    sparks.settings.startVelocity = {0, 4, 0};
    sparks.settings.velocityRandom = {4, 2, 1};
    sparks.settings.startColor = Color::FromHex(0xffec27);
    sparks.settings.endColor = Color(1, 0.3f, 0.6f, 0.2f);
    sparks.settings.startSize = 0.35f;
    sparks.settings.endSize = 0.15f;
    sparks.settings.startRotationRandom = 45;
    sparks.Burst(80);
    // Twenty steps of 1/60 s let the burst spread for a third of a second before it is drawn.
    for (int i = 0; i < 20; ++i)
        sparks.Update(1.0f / 60);
    sparks.Draw(list, cam, nullptr);

    // UI on top: a 9-slice panel, a radial fill, a line and text.
    Affine2D ui = Affine2D::YUpToScreen({0, float(H)});
    const Sprite* panel = atlases.GetSprite("UI/common", "popup_panel");
    const Sprite* ring = atlases.GetSprite("UI/common", "panel_white");
    // Both sprites are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(panel && ring);
    Geometry g;
    BuildSliced(g, *panel, {60, 60, 648, 420}, Color::White());
    AddGeometry(list, panel->texture, BlendMode::Alpha, g, ui);
    // The buffer is reused; without this the panel's triangles would be drawn again with the
    // ring's texture.
    g.Clear();
    // Origin 2 is the top, so this sweeps 252 of 360 degrees clockwise from there.
    BuildFilled(g, *ring, {110, 250, 180, 180}, Color::FromHex(0x00e436), {FillMethod::Radial360, 2, 0.7f, true});
    AddGeometry(list, ring->texture, BlendMode::Alpha, g, ui);
    g.Clear();
    LinePoint pts[] = {{{330, 270}, Color::FromHex(0xff004d)},
                       {{420, 390}, Color::FromHex(0xffa300)},
                       {{520, 290}, Color::FromHex(0x29adff)},
                       {{640, 410}, Color::FromHex(0x00e436)}};
    BuildLine(g, pts, 10);
    AddGeometry(list, nullptr, BlendMode::Alpha, g, ui);

    TextStyle title;
    title.fontSize = 44;
    title.bold = true;
    title.anchor = TextAnchor::MiddleCenter;
    title.outline = true;
    title.outlineColor = Color::FromHex(0x7e2553);
    title.shadow = true;
    text.Draw(list, "Level 12  Score 3450", title, {60, 40, 648, 80});
    TextStyle zh = title;
    zh.color = Color::FromHex(0xffec27);
    text.Draw(list, "关卡 12  得分 3450", zh, {60, 120, 648, 80});
    TextStyle body;
    body.fontSize = 28;
    body.color = Color::FromHex(0x1d2b53);
    body.anchor = TextAnchor::UpperLeft;
    // The translation puts the text block at y 1136 to 1286, inside the panel, which spans 886 to
    // 1306 on screen.
    text.Draw(list, "Break every block on the desk before your balls run out. 打破桌上所有的方块！", body,
              {0, 0, 548, 150}, Affine2D::Translate({110, float(H) - 230}));

    device.Submit(list);
    std::string path = std::string(BREKKA_BINARY_ROOT) + "/render-demo.png";
    ASSERT_TRUE(device.SavePng(path));
    auto px = device.ReadPixels();
    device.EndFrame();
    // Title text, the board and the panel all left marks.
    rendertest::Rgba bg{0x1d, 0x2b, 0x53, 255};
    EXPECT_GT(rendertest::CountNot(px, W, bg, 60, 40, 708, 200), 2000);
    EXPECT_GT(rendertest::CountNot(px, W, bg, 100, 450, 668, 800), 50000);
    // The panel covers 648 * 420 = 272160 pixels, so the limit leaves room for transparent corners
    // and for whatever matches the background colour.
    EXPECT_GT(rendertest::CountNot(px, W, bg, 60, H - 480, 708, H - 60), 200000);
}
