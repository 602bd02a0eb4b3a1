/*
 * Tracks live canvases in one shared list, finds the outermost canvas above any nested one, and
 * converts points between world, screen and rect space. Awake adds a canvas to the list and
 * OnDestroy takes it out, so the raw pointers in it own nothing. The outermost canvas decides the
 * mapping: with a drawing camera, points go through that camera; without one, world units are
 * pixels with y flipped. RootsInDrawOrder filters the list, fits overlays to the screen and sorts
 * what is left.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

namespace engine
{

namespace
{
// A function-local static is built on first use, so the list exists however early the first canvas
// wakes.
std::vector<Canvas*>& Registry()
{
    static std::vector<Canvas*> canvases;
    return canvases;
}
Vec2 ScreenSizeRef() { return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}; }
} // namespace

void Canvas::Awake() { Registry().push_back(this); }

void Canvas::OnDestroy()
{
    // Erase-remove keeps the remaining canvases in creation order, which RootsInDrawOrder relies
    // on for ties.
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

// Fractions are cut off: 1080.9 is stored as 1080.
void Canvas::SetScreenSize(Vec2 size) { Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y)); }
Vec2 Canvas::ScreenSize() { return ScreenSizeRef(); }

RectTransform* Canvas::GetRectTransform() const { return GetGameObject()->GetRectTransform(); }

bool Canvas::IsRootCanvas() const
{
    for (GameObject* g = GetGameObject()->Parent(); g; g = g->Parent())
        if (g->GetComponent<Canvas>())
            return false;
    return true;
}

Canvas* Canvas::RootCanvas()
{
    Canvas* root = this;
    // The walk does not stop at the first canvas found; each later hit overwrites root, so the
    // outermost one wins.
    for (GameObject* g = GetGameObject()->Parent(); g; g = g->Parent())
        if (Canvas* c = g->GetComponent<Canvas>())
            root = c;
    return root;
}

void Canvas::FitOverlayToScreen() const
{
    // An overlay canvas is a screen-sized rect whose world units are logical
    // pixels with y up from the bottom edge.
    RectTransform* rt = GetRectTransform();
    if (!rt || !IsRootCanvas())
        return;
    Vec2 size = ScreenSizeRef();
    // With both anchors on one point, the size delta is the full size. The centred pivot then
    // needs a position of half the size: 1080 x 1920 goes to (540, 960) and spans 0 to 1080 and 0
    // to 1920.
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetLocalPosition({size.x * 0.5f, size.y * 0.5f, 0});
    rt->SetLocalRotation(Quat::Identity());
    rt->SetLocalScale(Vec3::One());
}

// The root's render mode and camera count, not this canvas's own. Null means either an overlay
// root or a camera root whose worldCamera is unset; the point conversions treat both as an
// overlay.
Camera* Canvas::DrawingCamera() const
{
    const Canvas* root = this;
    for (GameObject* g = GetGameObject()->Parent(); g; g = g->Parent())
        if (Canvas* c = g->GetComponent<Canvas>())
            root = c;
    if (root->renderMode == CanvasRenderMode::ScreenSpaceOverlay)
        return nullptr;
    return root->worldCamera.Get();
}

Vec3 Canvas::WorldToScreen(const Vec3& world) const
{
    if (Camera* cam = DrawingCamera())
        return cam->WorldToScreenPoint(world);
    // On a 1920 high screen, world y 1900 becomes screen y 20. ScreenToLocalPoint applies the same
    // flip in reverse.
    return {world.x, ScreenSizeRef().y - world.y, 0};
}

bool Canvas::ScreenToLocalPoint(const RectTransform& rect, Vec2 screen, Vec2& local) const
{
    Vec3 origin, dir;
    if (Camera* cam = DrawingCamera())
    {
        origin = cam->ScreenToWorldPoint({screen.x, screen.y, cam->nearClipPlane});
        dir = cam->ScreenToWorldPoint({screen.x, screen.y, cam->farClipPlane}) - origin;
    }
    else
    {
        origin = {screen.x, ScreenSizeRef().y - screen.y, -1000.0f};
        dir = {0, 0, 1};
    }
    // Intersect the ray with the rect's plane (its local z = 0).
    Mat4 toLocal = rect.WorldToLocalMatrix();
    Vec3 o = toLocal.MultiplyPoint(origin);
    // The direction is a difference of two points, so it must be transformed without translation.
    // It need not be unit length, because t scales with it.
    Vec3 d = toLocal.MultiplyVector(dir);
    // A ray parallel to the plane has no single hit and would divide by almost zero; local is left
    // untouched.
    if (std::fabs(d.z) < 1e-9f)
        return false;
    // Solves o.z + t * d.z = 0: o.z = -1000 and d.z = 1 give t = 1000.
    float t = -o.z / d.z;
    Vec3 hit = o + d * t;
    local = hit.XY();
    return true;
}

bool Canvas::DrawsBefore(const Canvas& other) const
{
    bool overlayA = renderMode == CanvasRenderMode::ScreenSpaceOverlay;
    bool overlayB = other.renderMode == CanvasRenderMode::ScreenSpaceOverlay;
    if (overlayA != overlayB)
        return !overlayA;
    if (!overlayA)
    {
        Camera* ca = DrawingCamera();
        Camera* cb = other.DrawingCamera();
        // A canvas without a camera sorts as depth 0. Equal depths fall through to sortingOrder.
        float da = ca ? ca->depth : 0.0f, db = cb ? cb->depth : 0.0f;
        if (da != db)
            return da < db;
    }
    // Must stay a strict less-than: equal canvases return false both ways, as the sort requires.
    return sortingOrder < other.sortingOrder;
}

// Not a pure query: each active overlay root has its rect transform rewritten on the way.
std::vector<Canvas*> Canvas::RootsInDrawOrder()
{
    std::vector<Canvas*> roots;
    for (Canvas* c : Registry())
        if (c->IsActiveAndEnabled() && c->IsRootCanvas())
        {
            // Overlays follow the screen; fitted here rather than at creation
            // so that a render mode set after AddComponent is honoured.
            if (c->renderMode == CanvasRenderMode::ScreenSpaceOverlay)
                c->FitOverlayToScreen();
            roots.push_back(c);
        }
    // The stable sort leaves canvases with equal keys in creation order.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->DrawsBefore(*b); });
    return roots;
}

} // namespace engine
