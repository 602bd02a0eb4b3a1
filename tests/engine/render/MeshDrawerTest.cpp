#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "RenderTestUtil.h"
#include "engine/render/MeshDrawer.h"

using namespace engine;
using rendertest::PixelAt;

namespace
{

CameraView LookAtOrigin(int w, int h)
{
    CameraView cam;
    cam.fieldOfView = 60;
    cam.position = {0, 0, -10};
    cam.screenWidth = w;
    cam.screenHeight = h;
    return cam;
}

Material Unlit()
{
    Material m;
    m.lit = false;
    return m;
}

} // namespace

class MeshRender : public rendertest::HeadlessTest
{
protected:
    std::vector<uint8_t> Render(std::span<const MeshDrawItem> items, const CameraView& cam)
    {
        device.BeginFrame(Color::Black());
        DrawList list;
        drawer.Draw(list, cam, items);
        list.Flush(device.Renderer());
        return device.ReadPixels();
    }
    MeshDrawer drawer;
};

TEST_F(MeshRender, NearerMeshCoversFartherWhateverTheSubmissionOrder)
{
    OpenDevice(200, 200);
    CameraView cam = LookAtOrigin(200, 200);
    Mesh red = Mesh::Quad(4, 4, Color(1, 0, 0));
    Mesh blue = Mesh::Quad(4, 4, Color(0, 0, 1));
    Material mat = Unlit();
    // Red is nearer (z = -2) and shifted right; blue behind at z = +2.
    MeshDrawItem nearRed{&red, &mat, Mat4::Translate({1, 0, -2})};
    MeshDrawItem farBlue{&blue, &mat, Mat4::Translate({-1, 0, 2})};
    for (bool redFirst : {true, false})
    {
        SCOPED_TRACE(redFirst ? "red submitted first" : "blue submitted first");
        std::vector<MeshDrawItem> items = redFirst ? std::vector{nearRed, farBlue} : std::vector{farBlue, nearRed};
        auto px = Render(items, cam);
        // Screen centre: both quads overlap there; the nearer one wins.
        auto c = PixelAt(px, 200, 100, 100);
        EXPECT_EQ(c.r, 255);
        EXPECT_EQ(c.b, 0);
        // Far left: only blue.
        Vec3 leftEdge = cam.WorldToScreenPoint({-2.8f, 0, 2});
        auto l = PixelAt(px, 200, int(leftEdge.x), 100);
        EXPECT_EQ(l.b, 255);
        EXPECT_EQ(l.r, 0);
    }
}

TEST_F(MeshRender, SortingOrderOverridesDepth)
{
    OpenDevice(100, 100);
    CameraView cam = LookAtOrigin(100, 100);
    Mesh red = Mesh::Quad(4, 4, Color(1, 0, 0));
    Mesh blue = Mesh::Quad(4, 4, Color(0, 0, 1));
    Material mat = Unlit();
    MeshDrawItem items[] = {{&red, &mat, Mat4::Translate({0, 0, -2}), 0}, {&blue, &mat, Mat4::Translate({0, 0, 2}), 1}};
    auto px = Render(items, cam);
    EXPECT_EQ(PixelAt(px, 100, 50, 50).b, 255);
}

TEST_F(MeshRender, BoxShowsOnlyFrontFacesLitFromAFixedDirection)
{
    OpenDevice(200, 200);
    CameraView cam = LookAtOrigin(200, 200);
    cam.position = {3, 4, -10};
    cam.rotation = Quat::Euler(20, -15, 0); // looking down at the box from the upper right
    Mesh box = Mesh::Box({2, 2, 2}, Color::White());
    Material mat;
    MeshDrawItem item{&box, &mat, Mat4::Identity()};
    DrawList list;
    MeshDrawStats stats = drawer.Draw(list, cam, std::span(&item, 1));
    // Three faces (top, front, right) face the camera.
    EXPECT_EQ(stats.trianglesIn, 12u);
    EXPECT_EQ(stats.trianglesDrawn, 6u);
    // Each face gets one uniform light level; different faces differ.
    std::set<int> levels;
    for (const auto& v : list.Vertices())
        levels.insert(v.color.r);
    EXPECT_EQ(levels.size(), 3u);
    EXPECT_LE(*levels.rbegin(), 255);
    EXPECT_GE(*levels.begin(), int(255 * drawer.light.ambient) - 1);

    Material twoSided;
    twoSided.cullBackFaces = false;
    item.material = &twoSided;
    DrawList all;
    EXPECT_EQ(drawer.Draw(all, cam, std::span(&item, 1)).trianglesDrawn, 12u);
}

TEST_F(MeshRender, TrianglesCrossingTheNearPlaneAreClipped)
{
    CameraView cam = LookAtOrigin(100, 100);
    cam.nearClip = 1;
    // A floor quad reaching from behind the camera to far in front.
    Mesh floor;
    floor.positions = {{-5, -1, -20}, {-5, -1, 20}, {5, -1, 20}, {5, -1, -20}};
    floor.indices = {0, 1, 2, 0, 2, 3};
    floor.SetColor(Color::White());
    Material mat = Unlit();
    mat.cullBackFaces = false;
    MeshDrawItem item{&floor, &mat, Mat4::Identity()};
    DrawList list;
    drawer.Draw(list, cam, std::span(&item, 1));
    ASSERT_FALSE(list.Vertices().empty());
    for (const auto& v : list.Vertices())
    {
        // Every projected corner lies on the camera's side of the near plane:
        // nothing can flip over to the top half of the screen.
        EXPECT_GE(v.position.y, 50.0f - 1e-3f);
        EXPECT_TRUE(std::isfinite(v.position.x));
    }
    // Behind the camera entirely: nothing is drawn.
    cam.rotation = Quat::Euler(0, 180, 0);
    cam.position = {0, 0, -25};
    DrawList none;
    EXPECT_EQ(drawer.Draw(none, cam, std::span(&item, 1)).trianglesDrawn, 0u);
}

TEST(Material, TintCombinesVertexColourAndNamedProperties)
{
    Mesh quad = Mesh::Quad(2, 2, Color(1, 0.5f, 1, 1));
    Material mat;
    mat.lit = false;
    mat.SetColor("_Color", Color(0.5f, 1, 1, 1));
    mat.SetColor("_MainTint", Color(1, 1, 0.2f, 1));
    mat.SetColor("_TintColor", Color(1, 1, 1, 0.5f));
    EXPECT_EQ(mat.GetColor("_Unknown"), Color::White());
    CameraView cam = LookAtOrigin(100, 100);
    MeshDrawItem item{&quad, &mat, Mat4::Identity()};
    DrawList list;
    MeshDrawer drawer;
    drawer.Draw(list, cam, std::span(&item, 1));
    ASSERT_FALSE(list.Vertices().empty());
    EXPECT_EQ(list.Vertices()[0].color, (Rgba8{128, 128, 51, 128}));
}

TEST(Mesh, ValidateDropsBrokenTriangles)
{
    Mesh m = Mesh::Quad(1, 1);
    m.indices.insert(m.indices.end(), {0, 1, 9, 2});
    m.colors.pop_back();
    EXPECT_FALSE(m.Validate());
    EXPECT_EQ(m.TriangleCount(), 2u);
    EXPECT_EQ(m.colors.size(), m.positions.size());
}

// The headless device fills flat opaque faces itself (sampling pixel centres,
// as GPUs do); the picture must match SDL's own triangles up to edge pixels.
TEST_F(MeshRender, DirectFillsMatchSdlTriangles)
{
    OpenDevice(200, 200);
    CameraView cam = LookAtOrigin(200, 200);
    cam.position = {1, 2, -5};
    cam.rotation = Quat::Euler(18, -12, 0);
    std::vector<Mesh> boxes;
    for (int i = 0; i < 6; ++i)
        boxes.push_back(Mesh::Box({1, 1, 1}, Color::FromHex(0x29adff + 0x300000 * i)));
    Material mat;
    std::vector<MeshDrawItem> items;
    for (int i = 0; i < 6; ++i)
        items.push_back({&boxes[i], &mat, Mat4::Translate({float(i % 3) - 1, float(i / 3), float(i % 2)})});
    auto frame = [&](bool direct) {
        device.BeginFrame(Color::Black());
        DrawList list;
        drawer.Draw(list, cam, items);
        if (direct)
            device.Submit(list);
        else
            list.Flush(device.Renderer());
        return device.ReadPixels();
    };
    auto sdl = frame(false);
    auto own = frame(true);
    int differ = 0, lit = 0;
    for (size_t i = 0; i < sdl.size(); i += 4)
    {
        differ += sdl[i] != own[i] || sdl[i + 1] != own[i + 1] || sdl[i + 2] != own[i + 2];
        lit += own[i] || own[i + 1] || own[i + 2];
    }
    EXPECT_GT(lit, 5000);
    EXPECT_LT(differ, lit / 10);
}

TEST(SphereMesh, FacesPointOutwardAndTheFrontHalfIsWhatACameraSees)
{
    Mesh sphere = Mesh::Sphere(0.5f, 24, 12);
    ASSERT_TRUE(sphere.Validate());
    ASSERT_GT(sphere.TriangleCount(), 0u);
    for (size_t t = 0; t < sphere.TriangleCount(); ++t)
    {
        const Vec3 a = sphere.positions[sphere.indices[3 * t]], b = sphere.positions[sphere.indices[3 * t + 1]],
                   c = sphere.positions[sphere.indices[3 * t + 2]];
        ASSERT_GT(Vec3::Dot(Vec3::Cross(b - a, c - a), a + b + c), 0) << "triangle " << t;
    }
    for (const Vec2& uv : sphere.uvs)
    {
        ASSERT_GE(uv.x, 0);
        ASSERT_LE(uv.x, 1);
        ASSERT_GE(uv.y, 0);
        ASSERT_LE(uv.y, 1);
    }
    // The middle of the wrap (u = 0.5 on the equator) faces -z, towards a
    // camera in front of the board.
    bool found = false;
    for (size_t i = 0; i < sphere.VertexCount(); ++i)
        if (std::abs(sphere.uvs[i].x - 0.5f) < 1e-4f && std::abs(sphere.uvs[i].y - 0.5f) < 1e-4f)
        {
            found = true;
            EXPECT_NEAR(sphere.positions[i].z, -0.5f, 1e-5f);
        }
    EXPECT_TRUE(found);

    // Seen from the front, about half the faces are drawn and they cover a
    // disc of the sphere's radius.
    MeshDrawer drawer;
    CameraView cam = LookAtOrigin(200, 200);
    Material mat = Unlit();
    MeshDrawItem item{&sphere, &mat, Mat4::Identity()};
    DrawList list;
    MeshDrawStats stats = drawer.Draw(list, cam, std::span(&item, 1));
    EXPECT_GT(stats.trianglesDrawn, stats.trianglesIn * 4 / 10);
    EXPECT_LT(stats.trianglesDrawn, stats.trianglesIn * 6 / 10);
}

// A textured rectangle facing the camera reaches the draw list as one quad
// (four shared corners), which the software renderer blits; a tilted one
// stays two separate triangles.
TEST_F(MeshRender, CameraFacingTexturedRectangleBecomesOneQuad)
{
    OpenDevice(100, 100);
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    TexturePtr tex = CreateTextureFromPixels(device, px.data(), 4, 4);
    ASSERT_TRUE(tex);
    Mesh quad = Mesh::Quad(4, 4);
    Material mat = Unlit();
    mat.SetMainTexture(tex);
    CameraView cam = LookAtOrigin(100, 100);
    struct Case
    {
        const char* name;
        Mat4 model;
        size_t vertices;
    };
    for (const Case& c : {Case{"facing", Mat4::Identity(), 4u},
                          Case{"tilted", Mat4::Rotate(Quat::Euler(0, 30, 0)), 6u}})
    {
        SCOPED_TRACE(c.name);
        MeshDrawItem item{&quad, &mat, c.model};
        DrawList list;
        drawer.Draw(list, cam, std::span(&item, 1));
        ASSERT_EQ(list.Indices().size(), 6u);
        EXPECT_EQ(list.Vertices().size(), c.vertices);
        if (c.vertices == 4u)
        {
            EXPECT_EQ(list.Indices(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
        }
    }
}
