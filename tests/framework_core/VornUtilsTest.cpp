/*
 * Checks the VornUtils helpers on small scenes and files that each test builds for itself: search
 * by name in the object tree, placement, templates, data files, safe area, colours, layer masks
 * and a camera snapshot. Objects, the data root, the screen and the display are shared by the
 * whole process, so the order of set-up and clean-up matters. The fixture resets the Engine around
 * its tests, while the plain tests have no such help. Those that change the data root, the safe
 * area or the display put it back themselves.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Display.h"
#include "framework/Helpers.h"
#include "framework/VornUtils.h"

using namespace engine;

namespace
{
class VornUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Log::SetStderrEnabled(false);
        Engine::Instance().ResetForTests();
    }
    void TearDown() override { Engine::Instance().ResetForTests(); }
    // Passing null for the parent makes a root object.
    static GameObject* Node(const char* name, GameObject* parent)
    {
        return GameObject::Create(name, parent ? parent->GetTransform() : nullptr);
    }
};

// An empty component that gives FindComponent a kind to look for.
class Marker : public Component
{
};

TEST_F(VornUtilsTest, ChildSearchComparesChildrenBeforeDescendingDepthFirst)
{
    // P -> {A -> X -> T(deep), B -> T(late), B2}
    GameObject* p = Node("P", nullptr);
    GameObject* a = Node("A", p);
    GameObject* x = Node("X", a);
    GameObject* deep = Node("T", x);
    GameObject* b = Node("B", p);
    Node("T", b);
    GameObject* shallowB = Node("B", x); // a "B" deeper under A must lose to P's own child B

    // None of P's own children is named T, so the search goes down into A and on through X before
    // it tries B. The T under X therefore wins, although the one under B is nearer to P.
    EXPECT_EQ(VornUtils::FindGameObjectByNameInAllChildren(p, "T"), deep);
    EXPECT_EQ(VornUtils::FindGameObjectByNameInAllChildren(p, "B"), b);
    EXPECT_NE(VornUtils::FindGameObjectByNameInAllChildren(p, "B"), shallowB);
    // The starting object is not a candidate itself, only what lies below it.
    EXPECT_EQ(VornUtils::FindGameObjectByNameInAllChildren(p, "P"), nullptr);
    EXPECT_EQ(VornUtils::FindGameObjectByNameInAllChildren(p, "t"), nullptr); // exact case
    EXPECT_EQ(VornUtils::FindGameObjectByNameInAllChildren(p, "T "), nullptr);
    EXPECT_EQ(VornUtils::FindGameObjectByNameInAllChildren(nullptr, "T"), nullptr);
    EXPECT_EQ(VornUtils::FindGameObjectByName(p, "X"), nullptr); // direct children only
    EXPECT_EQ(VornUtils::FindGameObjectByName(p, "A"), a);
}

TEST_F(VornUtilsTest, ChildSearchTakesTheFirstOfTwinsAndInactiveNodes)
{
    GameObject* p = Node("P", nullptr);
    // Two siblings share this name; the one created first comes first among the children and must
    // be the one found.
    GameObject* first = Node("Twin", p);
    Node("Twin", p);
    GameObject* hidden = Node("Hidden", first);
    // This also makes Hidden inactive through its parent, yet the search and the component lookup
    // must still reach both.
    first->SetActive(false);
    hidden->AddComponent<Marker>();
    EXPECT_EQ(VornUtils::FindGameObjectByNameInAllChildren(p, "Twin"), first);
    EXPECT_EQ(VornUtils::FindGameObjectByNameInAllChildren(p, "Hidden"), hidden);
    EXPECT_NE(VornUtils::FindComponent<Marker>(p, "Hidden"), nullptr);
    EXPECT_EQ(VornUtils::FindComponent<Marker>(p, "Twin"), nullptr); // node exists, kind missing
    EXPECT_EQ(VornUtils::FindComponent<Marker>(p, "Nowhere"), nullptr);

    Destroy(p);
    // The variable still holds the old address. Both searches must treat a destroyed parent like
    // no parent and return null.
    EXPECT_EQ(VornUtils::FindGameObjectByNameInAllChildren(p, "Twin"), nullptr); // destroyed parent
    EXPECT_EQ(VornUtils::FindGameObjectByName(p, "Twin"), nullptr);
}

TEST_F(VornUtilsTest, PlacementHelpersSetParentThenLocalValues)
{
    GameObject* parent = Node("parent", nullptr);
    parent->GetTransform()->SetLocalPosition({100, 0, 0});
    parent->GetTransform()->SetLocalScale({2, 2, 2});
    GameObject* child = Node("child", nullptr);
    // A starting position other than zero shows that AddChild resets the local values instead of
    // keeping them.
    child->GetTransform()->SetLocalPosition({5, 5, 5});
    VornUtils::AddChild(child, parent->GetTransform());
    EXPECT_EQ(child->Parent(), parent);
    EXPECT_EQ(child->GetTransform()->LocalPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(child->GetTransform()->LocalScale(), Vec3(1, 1, 1));

    GameObject* made = VornUtils::CreateGameObject("made", parent->GetTransform(), {1, 2, 3}, Quat::Identity(),
                                                   {3, 3, 3});
    // The parent's scale applies to the local position before its own position is added: 100 + 2 *
    // 1 = 102, 2 * 2 = 4, 2 * 3 = 6. The object's own scale of 3 plays no part in where it sits.
    EXPECT_EQ(made->GetTransform()->Position(), Vec3(102, 4, 6));
    EXPECT_EQ(VornUtils::CreateTransform("t", nullptr)->Parent(), nullptr);
}

TEST_F(VornUtilsTest, InstantiateKeepsTheTemplatePlacementOrOverridesIt)
{
    auto dir = std::filesystem::temp_directory_path() / ("brekka-vorn-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Prefabs");
    // The stream is a temporary, so the file is written and closed before the first Instantiate
    // reads it. The template is later named by its path under the data root, without the
    // extension.
    std::ofstream(dir / "Prefabs" / "dot.json") << R"({"name": "Dot", "transform": {"position": [1, 2, 0]}})";
    Resources::SetDataRoot(dir);
    GameObject* parent = Node("parent", nullptr);
    parent->GetTransform()->SetLocalPosition({10, 0, 0});

    GameObject* kept = VornUtils::Instantiate("Prefabs/dot", parent->GetTransform());
    ASSERT_NE(kept, nullptr);
    // Without placement arguments the position from the template stays as the local one, so the
    // parent at x = 10 puts the object at x = 11.
    EXPECT_EQ(kept->GetTransform()->LocalPosition(), Vec3(1, 2, 0));
    EXPECT_EQ(kept->GetTransform()->Position(), Vec3(11, 2, 0));
    // With placement arguments the given values replace the template's position of (1, 2, 0)
    // instead of adding to it.
    GameObject* placed =
        VornUtils::Instantiate("Prefabs/dot", parent->GetTransform(), {0, 5, 0}, Quat::Identity(), {1, 1, 1});
    EXPECT_EQ(placed->Parent(), parent);
    EXPECT_EQ(placed->GetTransform()->LocalPosition(), Vec3(0, 5, 0));
    EXPECT_EQ(VornUtils::Instantiate("Prefabs/dot")->Parent(), nullptr);
    // A missing template throws; it does not come back as a null object.
    EXPECT_THROW(VornUtils::Instantiate("Prefabs/none"), TemplateError);

    // The data root is cleared before its folder is deleted, so it never points to a folder that
    // is gone.
    Resources::SetDataRoot({});
    std::filesystem::remove_all(dir);
}

TEST_F(VornUtilsTest, RootCanvasIsTheCanvasOfTheActiveObjectNamedCanvas)
{
    EXPECT_EQ(VornUtils::RootCanvas(), nullptr);
    GameObject* off = GameObject::CreateUI("Canvas");
    off->AddComponent<Canvas>();
    // The name and the component both fit, so only being inactive keeps this object from being
    // chosen. It stays in the scene to show that the second one is found past it.
    off->SetActive(false);
    EXPECT_EQ(VornUtils::RootCanvas(), nullptr);
    GameObject* on = GameObject::CreateUI("Canvas");
    Canvas* canvas = on->AddComponent<Canvas>();
    EXPECT_EQ(VornUtils::RootCanvas(), canvas);
}

TEST_F(VornUtilsTest, ReadStreamingAssetsGivesNothingForEmptyOrMissingFiles)
{
    auto dir = std::filesystem::temp_directory_path() / ("brekka-sa-" + std::to_string(::getpid()));
    // Paths given to ReadStreamingAssets start below the StreamingAssets folder of the data root.
    std::filesystem::create_directories(dir / "StreamingAssets" / "ChannelProfile");
    std::ofstream(dir / "StreamingAssets" / "empty.json") << "";
    std::ofstream(dir / "StreamingAssets" / "ChannelProfile" / "info.json") << "{\"a\":1}";
    Resources::SetDataRoot(dir);
    EXPECT_EQ(VornUtils::ReadStreamingAssets("ChannelProfile/info.json"), "{\"a\":1}");
    // An empty file gives the same answer as a missing one, so a caller needs just one check.
    EXPECT_EQ(VornUtils::ReadStreamingAssets("empty.json"), std::nullopt);
    EXPECT_EQ(VornUtils::ReadStreamingAssets("missing.json"), std::nullopt);
    Resources::SetDataRoot({});
    std::filesystem::remove_all(dir);
}

TEST(VornUtilsPure, SafeAreaFractions)
{
    struct Case
    {
        Rect area;
        float left, right, top, bottom;
    };
    // Offsets are in pixels on a screen of 1000 x 2000, and y counts up from the bottom. An area
    // with y = 0 and height 1920 leaves 80 px at the top, and 80 / 2000 = 0.04. The last row
    // leaves 50 px on each side and 100 px above and below, 0.05 everywhere.
    const Case cases[] = {
        {Rect(), 0, 0, 0, 0},                              // no inset: the whole screen
        {Rect(0, 0, 1000, 1920), 0, 0, 0.04f, 0},          // an 80 px notch at the top
        {Rect(50, 100, 900, 1800), 0.05f, 0.05f, 0.05f, 0.05f},
    };
    Screen::SetSize(1000, 2000);
    for (const auto& c : cases)
    {
        Screen::SetSafeArea(c.area);
        EXPECT_NEAR(VornUtils::safeAreaLeft(), c.left, 1e-6);
        EXPECT_NEAR(VornUtils::safeAreaRight(), c.right, 1e-6);
        EXPECT_NEAR(VornUtils::safeAreaTop(), c.top, 1e-6);
        EXPECT_NEAR(VornUtils::safeAreaBottom(), c.bottom, 1e-6);
    }
    // The safe area is shared state, so the default is put back for later tests.
    Screen::SetSafeArea(Rect());
}

TEST(VornUtilsPure, ColourConversions)
{
    struct Hsv
    {
        Color rgb;
        float h, s, v;
    };
    // Hue is in degrees, the other two run from 0 to 1. Black has no hue and reports -1, while
    // grey reports 0. The last row is almost grey: its channels differ by only 0.0005, so the hue
    // reads 0 and not the 120 of green, though the saturation is still 0.0005 / 0.5005, about
    // 0.001.
    const Hsv toHsv[] = {
        {{1, 0, 0}, 0, 1, 1},    {{0, 0, 1}, 240, 1, 1}, {{0, 1, 0}, 120, 1, 1}, {{1, 0, 1}, 300, 1, 1},
        {{0, 0, 0}, -1, 0, 0},   {{0.5f, 0.5f, 0.5f}, 0, 0, 0.5f}, {{0.5f, 0.5005f, 0.5f}, 0, 0.001f, 0.5005f},
    };
    for (const auto& c : toHsv)
    {
        float h, s, v;
        VornUtils::RGB2HSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-3) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
        EXPECT_NEAR(s, c.s, 1e-3);
        EXPECT_NEAR(v, c.v, 1e-6);
    }
    struct Rgb
    {
        float h, s, v;
        Color rgb;
    };
    // A hue of 480 wraps to 120. The hue -120 also gives the green of 120, not the blue of 240. A
    // saturation of 2 counts as 1, and a hue that is not a number gives red, like 0. At 359.5 blue
    // has nearly faded out: 0.5 / 60 = 1/120.
    const Rgb toRgb[] = {
        {120, 1, 1, {0, 1, 0, 1}},    {480, 1, 1, {0, 1, 0, 1}},   {-120, 1, 1, {0, 1, 0, 1}},
        {0, 0, 0.3f, {0.3f, 0.3f, 0.3f, 1}}, {60, 2, 1, {1, 1, 0, 1}}, {359.5f, 1, 1, {1, 0, 1.0f / 120, 1}},
        {std::nanf(""), 1, 1, {1, 0, 0, 1}},
    };
    for (const auto& c : toRgb)
    {
        Color got = VornUtils::HSV2RGB(c.h, c.s, c.v, 1);
        EXPECT_NEAR(got.r, c.rgb.r, 1e-3) << c.h;
        EXPECT_NEAR(got.g, c.rgb.g, 1e-3) << c.h;
        EXPECT_NEAR(got.b, c.rgb.b, 1e-3) << c.h;
        EXPECT_EQ(got.a, 1);
    }
    EXPECT_EQ(VornUtils::HSV2RGB(200, 0.5f, 0.5f, 0.25f).a, 0.25f);
    // A hue beyond any integer still gives a colour (no overflow on the way).
    Color huge = VornUtils::HSV2RGB(1e30f, 1, 1, 1);
    // The exact colour does not matter here, only the range. The test is written so that a channel
    // that is not a number fails it as well.
    for (float ch : {huge.r, huge.g, huge.b})
        EXPECT_TRUE(ch >= 0 && ch <= 1);
}

TEST(VornUtilsPure, LayerMasksAndPointArrays)
{
    EXPECT_EQ(VornUtils::NameToLayer({}), 0);
    // Each name sets the bit of its layer number, so layers 0 and 5 together give 1 + 32 = 33.
    EXPECT_EQ(VornUtils::NameToLayer({"Default", "UI"}), (1 << 0) | (1 << 5));
    // An unknown name sets bit 31, the sign bit of an int, so the result is compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(VornUtils::NameToLayer({"NoSuchLayer"})), 1u << 31);
    auto v2 = VornUtils::V3sToV2s({{1, 2, 3}, {4, 5, 6}});
    ASSERT_EQ(v2.size(), 2u);
    EXPECT_EQ(v2[1], Vec2(4, 5));
    // The z of 3 was lost on the way to two dimensions and comes back as 0.
    EXPECT_EQ(VornUtils::V2sToV3s(v2)[0], Vec3(1, 2, 0));
}

TEST(VornUtilsSnapshot, APictureOfWhatTheCameraSeesReadBackFromTheRenderer)
{
    World::Instance().Reset();
    RegisterRenderKinds();
    GameObject* camObject = GameObject::Create("Camera");
    // The quad stays at the origin, so the camera stands back from it along z.
    camObject->GetTransform()->SetPosition({0, 0, -10});
    auto* cam = camObject->AddComponent<Camera>();
    cam->backgroundColor = Color(0, 0, 1);
    // Asking before the display is opened must give null and leave the camera usable for the real
    // picture below.
    EXPECT_EQ(VornUtils::Snapshoot(cam, 8, 8), nullptr); // no display to draw with

    DisplayOptions options;
    options.headless = true;
    ASSERT_TRUE(Display::Instance().Open(options));
    GameObject* quad = GameObject::Create("Quad");
    quad->AddComponent<MeshFilter>()->sharedMesh = std::make_shared<Mesh>(Mesh::Quad(4, 4, Color(1, 1, 0)));
    auto material = std::make_shared<Material>();
    // Without lighting the quad keeps its exact yellow, so the texel can be compared for equality.
    material->lit = false;
    quad->AddComponent<MeshRenderer>()->SetSharedMaterial(material);

    std::shared_ptr<Texture> shot = VornUtils::Snapshoot(cam, 64, 48);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->Width(), 64);
    EXPECT_EQ(shot->Height(), 48);
    const uint32_t* texels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(shot->ReadTexels(texels, pitch));
    // Rows are pitch texels apart, which need not equal the width, so the index is row * pitch +
    // column. Row 24 and column 32 are the centre of a 64 x 48 picture.
    EXPECT_EQ(texels[24 * pitch + 32], 0xFFFFFF00u); // the yellow quad in the middle (ARGB)
    EXPECT_EQ(texels[1 * pitch + 1], 0xFF0000FFu);   // the camera's blue clear in a corner

    // Zero, a negative side and one step over the limit are each refused, even though the display
    // is open and the other side is fine.
    for (auto [w, h] : {std::pair{0, 8}, std::pair{8, -1}, std::pair{VornUtils::kMaxSnapshotSide + 1, 8}})
        EXPECT_EQ(VornUtils::Snapshoot(cam, w, h), nullptr) << w << " x " << h;
    EXPECT_EQ(VornUtils::Snapshoot(nullptr, 4, 4), nullptr);
    // The texture is let go while the display that made it is still open; only then is the display
    // closed.
    shot.reset();
    Display::Instance().Close();
    World::Instance().Reset();
}
} // namespace
