/*
 * Gathers stateless helpers over the engine's scene, screen, colour and rendering calls. The
 * creation helpers funnel into the full AddChild overload, which alone sets parent and local
 * placement, and the deep name search is built on the direct-child search. Failures that are
 * handled here come back as nullptr or nullopt, so callers have to check results before use.
 */
#include "framework/VornUtils.h"

#include <cmath>

#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Display.h"

using namespace engine;

namespace
{
bool Usable(const GameObject* go) { return go && !go->IsDestroyed(); }
} // namespace

GameObject* VornUtils::Instantiate(const std::string& path) { return Templates::Instantiate(path, nullptr); }

GameObject* VornUtils::Instantiate(const std::string& path, Transform* parent)
{
    return Templates::Instantiate(path, parent);
}

GameObject* VornUtils::Instantiate(const std::string& path, Transform* parent, const Vec3& localPos,
                                   const Quat& localRotation, const Vec3& localScale)
{
    // Created at the scene root first; AddChild then moves it under parent and sets its placement.
    GameObject* go = Instantiate(path);
    return go ? AddChild(go, parent, localPos, localRotation, localScale) : nullptr;
}

GameObject* VornUtils::AddChild(GameObject* child, Transform* parent, const Vec3& localPos, const Quat& localRotation,
                                const Vec3& localScale)
{
    // A null or destroyed child is handed back untouched, so a non-null result is no proof that it
    // was placed.
    if (!Usable(child))
        return child;
    Transform* t = child->GetTransform();
    // The parent is set first because the local values below are relative to it; they replace
    // whatever placement the parent change leaves.
    t->SetParent(parent, true);
    t->SetLocalPosition(localPos);
    t->SetLocalRotation(localRotation);
    t->SetLocalScale(localScale);
    return child;
}

GameObject* VornUtils::AddChild(GameObject* child, Transform* parent)
{
    return AddChild(child, parent, Vec3::Zero(), Quat::Identity(), Vec3::One());
}

GameObject* VornUtils::CreateGameObject(const std::string& name, Transform* parent)
{
    return AddChild(GameObject::Create(name), parent);
}

GameObject* VornUtils::CreateGameObject(const std::string& name, Transform* parent, const Vec3& localPos,
                                        const Quat& localRotation, const Vec3& localScale)
{
    return AddChild(GameObject::Create(name), parent, localPos, localRotation, localScale);
}

Transform* VornUtils::CreateTransform(const std::string& name, Transform* parent)
{
    return CreateGameObject(name, parent)->GetTransform();
}

GameObject* VornUtils::FindGameObjectByName(const GameObject* parent, std::string_view name)
{
    if (!Usable(parent))
        return nullptr;
    for (const auto& child : parent->Children())
        if (child->Name() == name)
            return child.get();
    return nullptr;
}

GameObject* VornUtils::FindGameObjectByNameInAllChildren(const GameObject* parent, std::string_view name)
{
    if (GameObject* direct = FindGameObjectByName(parent, name))
        return direct;
    // The direct search also returns nullptr for an unusable parent, so this check is needed
    // before its children are read.
    if (!Usable(parent))
        return nullptr;
    // With A/C/X and B/X below parent, a search for X returns A/C/X, although B/X is less deep.
    for (const auto& child : parent->Children())
        if (GameObject* found = FindGameObjectByNameInAllChildren(child.get(), name))
            return found;
    return nullptr;
}

Canvas* VornUtils::RootCanvas()
{
    GameObject* go = FindGameObject("Canvas");
    return go ? go->GetComponent<Canvas>() : nullptr;
}

std::optional<std::string> VornUtils::ReadStreamingAssets(const std::string& path)
{
    auto text = Resources::ReadStreamingAsset(path);
    if (!text || text->empty())
        return std::nullopt;
    return text;
}

float VornUtils::safeAreaLeft() { return Screen::SafeArea().x / static_cast<float>(Screen::Width()); }

float VornUtils::safeAreaBottom() { return Screen::SafeArea().y / static_cast<float>(Screen::Height()); }

float VornUtils::safeAreaRight()
{
    Rect a = Screen::SafeArea();
    // With a width of 2000 and a safe area from x = 100 that is 1800 wide, the result is 1 -
    // 1900/2000 = 0.05.
    return 1.0f - (a.x + a.width) / static_cast<float>(Screen::Width());
}

float VornUtils::safeAreaTop()
{
    Rect a = Screen::SafeArea();
    return 1.0f - (a.y + a.height) / static_cast<float>(Screen::Height());
}

void VornUtils::RGB2HSV(const Color& rgb, float& h, float& s, float& v)
{
    float max = std::max({rgb.r, rgb.g, rgb.b});
    float min = std::min({rgb.r, rgb.g, rgb.b});
    v = max;
    // Black has no hue, and returning here also avoids dividing by a zero max.
    if (max == 0)
    {
        s = 0;
        h = -1;
        return;
    }
    float delta = max - min;
    s = delta / max;
    // Near-greys get hue 0, as a tiny delta would make the hue unstable; s keeps its small value.
    if (std::fabs(delta) > 0.001f)
    {
        // The hue is counted in sixths of the circle, offset by the strongest channel: 0 for red,
        // 2 for green, 4 for blue. For (0, 0.5, 1) it is (0 - 0.5) / 1 + 4 = 3.5, which becomes
        // 210 degrees.
        if (rgb.r == max)
            h = (rgb.g - rgb.b) / delta;
        else if (rgb.g == max)
            h = (rgb.b - rgb.r) / delta + 2;
        else
            h = (rgb.r - rgb.g) / delta + 4;
    }
    else
    {
        h = 0;
    }
    h *= 60;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -30, stored as 330.
    if (h < 0)
        h += 360;
}

Color VornUtils::HSV2RGB(float h, float s, float v, float alpha)
{
    s = Clamp01(s);
    v = Clamp01(v);
    Color result(v, v, v, alpha);
    // Without saturation the hue has no effect, and the result is the grey of value v.
    if (s == 0)
        return result;
    // Wrapping in double keeps huge hues defined (no float-to-int overflow).
    double hue = std::isfinite(h) ? std::fabs(static_cast<double>(h)) : 0.0;
    double whole = std::floor(hue);
    // Only the whole part is wrapped and the fraction is added back: 400.5 becomes 40.5 degrees,
    // or 0.675 sextants. The result stays below 6, so i is 0 to 5.
    hue = (hue - whole + std::fmod(whole, 360.0)) / 60.0;
    int i = static_cast<int>(std::floor(hue));
    float f = static_cast<float>(hue - i);
    float p = v * (1 - s);
    float q = v * (1 - s * f);
    float t = v * (1 - s * (1 - f));
    // In each sextant one channel holds v, one holds p, and the third moves between them through q
    // (falling) or t (rising). Hue 90 with s = v = 1 gives i = 1 and f = 0.5, hence (0.5, 1, 0).
    switch (i)
    {
    case 0: return {v, t, p, alpha};
    case 1: return {q, v, p, alpha};
    case 2: return {p, v, t, alpha};
    case 3: return {p, q, v, alpha};
    case 4: return {t, p, v, alpha};
    default: return {v, p, q, alpha};
    }
}

std::vector<Vec2> VornUtils::V3sToV2s(const std::vector<Vec3>& points)
{
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (const Vec3& p : points)
        out.push_back(p.XY());
    return out;
}

std::vector<Vec3> VornUtils::V2sToV3s(const std::vector<Vec2>& points)
{
    std::vector<Vec3> out;
    out.reserve(points.size());
    // z is set to 0, so a round trip through V3sToV2s loses the original depth.
    for (const Vec2& p : points)
        out.emplace_back(p, 0.0f);
    return out;
}

std::shared_ptr<Texture> VornUtils::Snapshoot(Camera* camera, int w, int h)
{
    // Checked before the display is touched, so a dead camera or a bad size never reaches the
    // renderer.
    if (!camera || !camera->IsAlive() || w <= 0 || h <= 0 || w > kMaxSnapshotSide || h > kMaxSnapshotSide)
        return nullptr;
    Display& display = Display::Instance();
    if (!display.IsOpen())
        return nullptr;
    // The pixels pass through main memory, and an empty result means that there is no picture to
    // upload.
    const std::vector<uint8_t> pixels = RenderSystem::Instance().RenderCamera(display.Device(), *camera, w, h);
    if (pixels.empty())
        return nullptr;
    return CreateTextureFromPixels(display.Device(), pixels.data(), w, h);
}

int VornUtils::NameToLayer(const std::vector<std::string>& layerNames)
{
    uint32_t mask = 0;
    // Masking with 31 keeps the shift within the 32-bit range: a layer index of -1 becomes 31. An
    // empty list gives mask 0.
    for (const std::string& name : layerNames)
        mask |= 1u << (static_cast<unsigned>(Layers::NameToLayer(name)) & 31u);
    return static_cast<int>(mask);
}
