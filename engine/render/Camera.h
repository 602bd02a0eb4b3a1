#pragma once

// Camera component: the camera math of CameraView placed by its object's
// transform (it looks along the transform's forward, +z), with clear flags,
// a background colour, a draw order (depth) and a culling mask of layers.
// Screen points are logical pixels, (0, 0) top-left, y down; the screen size
// comes from engine::Screen.

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/CameraView.h"

namespace engine
{

enum class CameraClearFlags
{
    SolidColor, // fill the viewport with the background colour
    DepthOnly,  // draw over what earlier cameras drew
    Nothing,
};

class Camera : public Component
{
public:
    bool orthographic = false;
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect{0, 0, 1, 1}; // viewport, fractions of the screen from the bottom-left
    float depth = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor = Color::FromHex(0x1d2b53);

    // The math for the current placement and screen size.
    CameraView View() const;

    Vec3 WorldToScreenPoint(const Vec3& world) const { return View().WorldToScreenPoint(world); }
    Vec3 ScreenToWorldPoint(const Vec3& screen) const { return View().ScreenToWorldPoint(screen); }
    Vec3 WorldToViewportPoint(const Vec3& world) const { return View().WorldToViewportPoint(world); }
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const { return View().ViewportToWorldPoint(viewport); }
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const { return View().ViewportToScreenPoint(viewport); }
    Vec3 ScreenToViewportPoint(const Vec3& screen) const { return View().ScreenToViewportPoint(screen); }
    float Aspect() const { return View().Aspect(); }

    // Enabled cameras on active objects, in depth order (ties: enable order).
    static std::vector<Camera*> AllCameras();
    // The first of AllCameras tagged "MainCamera", else null.
    static Camera* Main();

    // Template properties: "orthographic", "fieldOfView", "orthographicSize",
    // "nearClipPlane", "farClipPlane", "rect" [x, y, w, h], "depth",
    // "cullingMask" (integer bit mask), "clearFlags" ("SolidColor",
    // "DepthOnly", "Nothing"), "backgroundColor" [r, g, b, a].
    void Deserialize(const nlohmann::json& props);

    void OnEnable() override;
    void OnDisable() override;

protected:
    bool TakesFrameCallbacks() const override { return false; }
};

} // namespace engine
