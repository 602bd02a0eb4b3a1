#pragma once

// Canvas: the root of a UI tree. An overlay canvas covers the screen in
// logical pixels and draws above everything; a camera canvas lives in the
// world (usually scaled by 0.01) and is drawn and hit-tested through its
// camera. Canvases draw after the world, lower sort orders first.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine
{

class RectTransform;

enum class CanvasRenderMode
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};

// How a camera canvas meets the screen. The renderer installs one for its
// camera component (Canvas::SetProjectorFactory).
struct CanvasProjector
{
    // World point to logical screen pixels (y down) and view depth.
    std::function<Vec3(const Vec3& world)> worldToScreen;
    // Logical screen pixel to a world ray.
    std::function<void(Vec2 screen, Vec3& origin, Vec3& direction)> screenRay;
    // Draw order of the camera (lower first) and whether it is live.
    std::function<float()> depth;
    std::function<bool()> alive;
};

class Canvas : public Component
{
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // The camera component that draws a camera canvas.
    Handle<Component> worldCamera;

    static int ExecutionOrder() { return -100; }
    void Awake() override;
    void OnDestroy() override;

    RectTransform* GetRectTransform() const;
    // True for the outermost canvas of a tree (nested canvases draw with their root).
    bool IsRootCanvas() const;
    Canvas* RootCanvas();

    // World point to logical screen pixels; x, y in pixels, z view depth.
    Vec3 WorldToScreen(const Vec3& world) const;
    // Hit point of a screen position on the plane of a rect transform, in
    // that transform's local space; false when the ray misses the plane.
    bool ScreenToLocalPoint(const RectTransform& rect, Vec2 screen, Vec2& local) const;
    // Sort key across canvases: camera depth, then sort order; overlays last.
    bool DrawsBefore(const Canvas& other) const;

    // Every live canvas, in creation order.
    static const std::vector<Canvas*>& All();
    // Root canvases sorted in draw order.
    static std::vector<Canvas*> RootsInDrawOrder();

    // Logical screen size for overlay canvases (set by the app at start).
    static void SetScreenSize(Vec2 size);
    static Vec2 ScreenSize();

    using ProjectorFactory = std::function<CanvasProjector(Component* camera)>;
    static void SetProjectorFactory(ProjectorFactory factory);

private:
    CanvasProjector Projector() const;
    void FitOverlayToScreen() const;
};

} // namespace engine
