/*
 * Builds small scenes in the shared World, renders them on a headless 100 x 100 device and judges
 * the result by the pixels read back and the render statistics. The fixture resets the World,
 * opens the device and sets the screen size before a test adds objects; its helpers then create
 * cameras and quads, and Frame() draws whatever the World holds at that moment. Other tests look
 * at sprite geometry, particles, materials and mesh loading directly, without drawing a frame.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using rendertest::PixelAt;

class RenderSystemTest : public rendertest::HeadlessTest
{
protected:
    void SetUp() override
    {
        // The World is one instance for the whole process, so objects left by an earlier test
        // would be drawn and counted here. It is therefore reset both before and after each test.
        World::Instance().Reset();
        OpenDevice(100, 100);
        Screen::SetSize(100, 100);
        RegisterRenderKinds();
    }
    void TearDown() override { World::Instance().Reset(); }

    Camera* MakeCamera(const char* name, Vec3 pos, float depth)
    {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(pos);
        auto* cam = go->AddComponent<Camera>();
        cam->depth = depth;
        return cam;
    }
    MeshRenderer* MakeQuad(const char* name, Vec3 pos, Color color, int layer = 0, float size = 4)
    {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->GetTransform()->SetPosition(pos);
        auto* filter = go->AddComponent<MeshFilter>();
        filter->sharedMesh = std::make_shared<Mesh>(Mesh::Quad(size, size, color));
        auto* r = go->AddComponent<MeshRenderer>();
        auto m = std::make_shared<Material>();
        // Unlit, so that a quad's vertex colour reaches the frame unchanged and tests can expect
        // exactly 255 in a channel.
        m->lit = false;
        r->SetSharedMaterial(m);
        return r;
    }
    // Clears to black, renders through the shared RenderSystem and reads back in the same frame.
    // The result has four bytes per pixel with the top row first, and LastStats() describes this
    // render until the next one.
    std::vector<uint8_t> Frame()
    {
        device.BeginFrame(Color::Black());
        RenderSystem::Instance().Render(device);
        return device.ReadPixels();
    }
};

TEST_F(RenderSystemTest, WorldRenderersDrawBackToFrontAndCamerasClearTheirViewport)
{
    Camera* cam = MakeCamera("Main", {0, 0, -10}, 0);
    cam->backgroundColor = Color(0, 1, 0);
    cam->GetGameObject()->SetTag("MainCamera");
    // The nearer quad is created first, so plain creation order would leave the blue one on top.
    // They span x from -1.5 to 2.5 and from -2.5 to 1.5, so both cover the centre pixel and the
    // depth sort decides its colour.
    MakeQuad("near", {0.5f, 0, -1}, Color(1, 0, 0));
    MakeQuad("far", {-0.5f, 0, 3}, Color(0, 0, 1));
    EXPECT_EQ(Camera::Main(), cam);
    auto px = Frame();
    EXPECT_EQ(PixelAt(px, 100, 50, 50).r, 255); // nearer quad on top
    EXPECT_EQ(PixelAt(px, 100, 2, 2).g, 255);   // background of the camera
    EXPECT_EQ(RenderSystem::Instance().LastStats().renderersDrawn, 2);
}

TEST_F(RenderSystemTest, CullingMaskAndDisabledObjectsAreSkipped)
{
    Camera* cam = MakeCamera("Main", {0, 0, -10}, 0);
    // Only layer 0 passes. The quad on layer 5 fails the mask, while the hidden one is on layer 0
    // and would pass it, so only its inactive state keeps it out.
    cam->cullingMask = 1u << 0;
    MakeQuad("ui", {0, 0, 0}, Color(1, 0, 0), 5);
    MeshRenderer* hidden = MakeQuad("hidden", {0, 0, 0}, Color(0, 0, 1));
    hidden->GetGameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(RenderSystem::Instance().LastStats().renderersDrawn, 0);
    // Lifting both obstacles must bring the count from 0 to 2, which shows that neither quad was
    // left out above for some other reason, such as being out of view.
    cam->cullingMask = 0xFFFFFFFFu;
    hidden->GetGameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(RenderSystem::Instance().LastStats().renderersDrawn, 2);
}

TEST_F(RenderSystemTest, CamerasDrawInDepthOrderIntoTheirViewports)
{
    Camera* top = MakeCamera("Top", {0, 0, -10}, 5);
    // The rect is in fractions of the screen measured from the bottom: y 0.5 with height 0.5 is
    // the upper half, which is rows 0 to 49 of the pixels read back. This camera is created first
    // but has the higher depth, so creation order and draw order differ.
    top->rect = {0, 0.5f, 1, 0.5f};
    top->backgroundColor = Color(1, 0, 0);
    Camera* full = MakeCamera("Full", {0, 0, -10}, -1);
    full->backgroundColor = Color(0, 0, 1);
    std::vector<std::string> order;
    RenderSystem::Instance().AddCameraHook("probe", [&](const Camera& c, const CameraView&, DrawList&) {
        order.push_back(c.Name());
    });
    auto px = Frame();
    // The hook holds a reference to the local vector, and the RenderSystem outlives this test, so
    // it must be removed before the vector goes out of scope.
    RenderSystem::Instance().RemoveCameraHook("probe");
    EXPECT_EQ(order, (std::vector<std::string>{"Full", "Top"}));
    EXPECT_EQ(PixelAt(px, 100, 50, 10).r, 255); // upper half: the later camera
    EXPECT_EQ(PixelAt(px, 100, 50, 90).b, 255); // lower half: the first one's clear
}

TEST_F(RenderSystemTest, TemplatesCreateTheRenderKinds)
{
    nlohmann::json node = nlohmann::json::parse(R"({
      "name": "Scene",
      "children": [
        {"name": "MainCamera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
         "components": [{"kind": "Camera", "fieldOfView": 40, "backgroundColor": [0, 0, 0, 1],
                         "cullingMask": -1, "clearFlags": "SolidColor"}]},
        {"name": "Block", "transform": {"position": [0, 0, 0], "scale": [3, 3, 3]},
         "components": [{"kind": "MeshFilter", "primitive": "Cube"},
                        {"kind": "MeshRenderer", "materials": [{"colors": {"_MainTint": [1, 1, 0, 1]}, "lit": false}]}]},
        {"name": "Line", "components": [{"kind": "LineRenderer", "positions": [[-4, -3, 0], [4, -3, 0]],
                                          "startWidth": 0.5, "endWidth": 0.5, "startColor": [0, 1, 1, 1]}]},
        {"name": "Sparks", "transform": {"position": [30, 30, 0]}, "components": [{"kind": "ParticleSystem", "rate": 0, "burst": 5, "seed": 3}]}
      ]})");
    GameObject* root = Templates::InstantiateJson(node, nullptr, "inline");
    ASSERT_TRUE(root);
    Camera* cam = Camera::Main();
    ASSERT_TRUE(cam);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
    auto* ps = root->GetTransform()->Find("Sparks")->GetGameObject()->GetComponent<ParticleSystem>();
    ASSERT_TRUE(ps);
    // With a rate of 0 the burst is the only source of particles, so the count is exactly 5.
    EXPECT_EQ(ps->ParticleCount(), 5u);
    auto px = Frame();
    auto centre = PixelAt(px, 100, 50, 50);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 255);
    EXPECT_EQ(centre.b, 0);
    // The line at y = -3 lies below the centre: find its cyan.
    Vec3 s = cam->WorldToScreenPoint({0, -3, 0});
    // The y from WorldToScreenPoint serves as a pixel row without flipping. At distance 10 a 40
    // degree view reaches 3.64 units down, so y = -3 lands near row 50 + 50 * 3 / 3.64, about 91.
    // The line is 0.5 units thick, some 7 pixels, so cutting off the fraction still hits it.
    auto line = PixelAt(px, 100, 50, int(s.y));
    EXPECT_EQ(line.g, 255);
    EXPECT_EQ(line.b, 255);
}

TEST_F(RenderSystemTest, SpriteRendererUsesPivotAndPixelsPerUnit)
{
    GameObject* go = GameObject::Create("Dot");
    auto* sr = go->AddComponent<SpriteRenderer>();
    Sprite s;
    s.pixelRect = {0, 0, 50, 20};
    s.pivot = {0, 1};
    sr->SetSprite(&s);
    Geometry g = sr->BuildLocal();
    ASSERT_EQ(g.vertices.size(), 4u);
    float minX = 1e9f, maxY = -1e9f, minY = 1e9f;
    for (const auto& v : g.vertices)
    {
        minX = std::min(minX, v.position.x);
        maxY = std::max(maxY, v.position.y);
        minY = std::min(minY, v.position.y);
    }
    // At the default scale of 100 pixels per unit, 50 x 20 pixels become 0.5 x 0.2 units. Pivot
    // (0, 1) is the top left corner, so the quad extends right from x = 0 and down from y = 0 to
    // -0.2.
    EXPECT_FLOAT_EQ(minX, 0);
    EXPECT_FLOAT_EQ(maxY, 0);
    EXPECT_FLOAT_EQ(minY, -0.2f);
    EXPECT_NEAR(g.Area(), 0.5f * 0.2f, 1e-5);
}

TEST_F(RenderSystemTest, ParticlesAreRepeatableForASeed)
{
    auto run = [](uint32_t seed) {
        ParticleEmitter e(seed);
        e.settings.velocityRandom = {3, 3, 3};
        e.Burst(10);
        for (int i = 0; i < 30; ++i)
            e.Update(1.0f / 60);
        std::vector<float> xs;
        for (const auto& p : e.Particles())
            xs.push_back(p.position.x);
        return xs;
    };
    // Positions are compared for exact equality, so the same seed and the same steps must repeat
    // every random draw in the same order.
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));

    ParticleEmitter e(1);
    e.settings.emissionRate = 50;
    e.settings.lifetime = 0.5f;
    e.settings.maxParticles = 20;
    for (int i = 0; i < 60; ++i)
        e.Update(1.0f / 60);
    // Rate 50/s for 0.5 s lifetimes settles near 25, capped at 20.
    EXPECT_EQ(e.Count(), 20u);
    // 40 steps last about 0.67 s, longer than the 0.5 s lifetime, so even the newest particle has
    // expired.
    e.emitting = false;
    for (int i = 0; i < 40; ++i)
        e.Update(1.0f / 60);
    EXPECT_EQ(e.Count(), 0u);
    // A huge step spawns no more than the cap.
    e.emitting = true;
    // 100 s at 50 per second would ask for 5000 particles.
    e.Update(100.0f);
    EXPECT_LE(e.Count(), 20u);
}

TEST_F(RenderSystemTest, OwnMaterialCopiesLeaveTheSharedOneAlone)
{
    MeshRenderer* a = MakeQuad("a", {0, 0, 0}, Color::White());
    MeshRenderer* b = MakeQuad("b", {0, 0, 0}, Color::White());
    auto shared = std::make_shared<Material>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // GetMaterial() gives this renderer a copy of its own, while SharedMaterial() keeps returning
    // the common one. The red tint must therefore show neither in b nor in the shared material,
    // which stay at the default white.
    a->GetMaterial()->SetColor("_MainTint", Color(1, 0, 0));
    EXPECT_EQ(b->SharedMaterial()->GetColor("_MainTint"), Color::White());
    EXPECT_EQ(a->GetMaterial(), a->GetMaterial()); // one copy, made once
    EXPECT_EQ(shared->GetColor("_MainTint"), Color::White());
}

TEST(MeshJson, ReadsMeshesAndRefusesMalformedOnes)
{
    auto mesh = Mesh::FromJson(nlohmann::json::parse(R"({"positions": [[0,0,0],[0,1,0],[1,1],[1,0,0]],
        "colors": [[1,0,0],[1,0,0],[1,0,0],[1,0,0,0.5]], "indices": [0,1,2,0,2,3,0,1,9],
        "subMeshes": [[0, 3], [3, 30]]})"),
                               "inline");
    ASSERT_TRUE(mesh);
    // The triangle 0, 1, 9 names a vertex past the four given and is dropped, leaving 6 of the 9
    // indices. The second submesh asks for 30 indices from 3 on, and only 3 remain there. The
    // position with two numbers gets z = 0.
    EXPECT_EQ(mesh->TriangleCount(), 2u);
    EXPECT_EQ(mesh->positions[2], (Vec3{1, 1, 0}));
    EXPECT_EQ(mesh->SubMeshCount(), 2);
    EXPECT_EQ(mesh->SubMeshRange(1).count, 3); // clamped to the indices kept
    rendertest::LogCapture log;
    // A coordinate that is not a number, or a missing position list, refuses the whole mesh,
    // unlike the bad index above, which costs only its triangle.
    EXPECT_FALSE(Mesh::FromJson(nlohmann::json::parse(R"({"positions": [[0, "x", 0]], "indices": []})"), "bad"));
    EXPECT_FALSE(Mesh::FromJson(nlohmann::json::parse(R"({"indices": [0]})"), "bad"));
}

TEST_F(RenderSystemTest, OneCameraDrawnOffTheFrameAtItsOwnSize)
{
    Camera* main = MakeCamera("Main", {0, 0, -10}, 0);
    main->backgroundColor = Color(0, 1, 0);
    Camera* other = MakeCamera("Other", {0, 0, -10}, 3);
    other->backgroundColor = Color(0, 0, 1);
    MakeQuad("quad", {0, 0, 0}, Color(1, 0, 0));
    auto frame = Frame();
    ASSERT_EQ(PixelAt(frame, 100, 2, 2).b, 255); // the later camera covers the frame
    // A copy taken before the extra render, so the later comparison is against the numbers of
    // Frame().
    const RenderStats stats = RenderSystem::Instance().LastStats();

    // The other camera has the higher depth and a blue background, so a green corner here shows
    // that only the requested camera was drawn.
    const std::vector<uint8_t> shot = RenderSystem::Instance().RenderCamera(device, *main, 40, 20);
    ASSERT_EQ(shot.size(), 40u * 20u * 4u);
    EXPECT_EQ(PixelAt(shot, 40, 20, 10).r, 255); // the quad, in the middle
    EXPECT_EQ(PixelAt(shot, 40, 20, 10).g, 0);
    EXPECT_EQ(PixelAt(shot, 40, 1, 1).g, 255); // this camera's own clear
    EXPECT_EQ(PixelAt(shot, 40, 1, 1).b, 0);
    EXPECT_EQ(PixelAt(shot, 40, 1, 1).a, 255);
    // The frame in progress and its statistics are as they were.
    EXPECT_EQ(device.ReadPixels(), frame);
    EXPECT_EQ(RenderSystem::Instance().LastStats().renderersDrawn, stats.renderersDrawn);
    // A zero width yields an empty result, not an error.
    EXPECT_TRUE(RenderSystem::Instance().RenderCamera(device, *main, 0, 20).empty());
}
