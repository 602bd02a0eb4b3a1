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
class Camera;

enum class CanvasRenderMode
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};

class Canvas : public Component
{
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // The camera that draws a camera canvas.
    Handle<Camera> worldCamera;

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

    // Logical screen size (engine::Screen) that overlay canvases cover.
    static void SetScreenSize(Vec2 size);
    static Vec2 ScreenSize();

    // The camera of a root camera canvas, or none (overlay).
    Camera* DrawingCamera() const;

private:
    void FitOverlayToScreen() const;
};

} // namespace engine
