#pragma once

// Camera math, free of scene objects: a perspective (vertical field of view)
// or orthographic (half-height) projection seen from a position and rotation,
// drawn into a viewport of the screen.
//
// Spaces:
//  - world: +y up; the camera looks along its local +z (Vec3::Forward()),
//    with local +x to the right of the picture and +y up;
//  - viewport: (0, 0) bottom-left to (1, 1) top-right of the camera's
//    viewport; z is the depth along the camera's forward axis;
//  - screen: logical pixels of the whole target, (0, 0) top-left, y down;
//    z is the same depth.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine
{

class CameraView
{
public:
    bool orthographic = false;
    float fieldOfView = 60.0f;     // vertical, degrees
    float orthographicSize = 5.0f; // half of the visible height, world units
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Vec3 position;
    Quat rotation;
    Rect viewport{0, 0, 1, 1}; // fractions of the screen, (x, y) = bottom-left
    float depth = 0;           // draw order among cameras, lower first
    uint32_t cullingMask = 0xFFFFFFFFu;
    int screenWidth = 768;
    int screenHeight = 1366;

    // The viewport in screen pixels ((x, y) = top-left corner).
    Rect PixelRect() const;
    float Aspect() const;

    // World to camera space (x right, y up, z forward).
    Mat4 WorldToCameraMatrix() const;
    Mat4 CameraToWorldMatrix() const;
    // Camera space to clip space (OpenGL conventions, depth -1..1).
    Mat4 ProjectionMatrix() const;

    Vec3 WorldToCamera(const Vec3& world) const;
    Vec3 CameraToWorld(const Vec3& local) const;

    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewportPoint) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screenPoint) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewportPoint) const;
    Vec3 ScreenToViewportPoint(const Vec3& screenPoint) const;

    // Camera-space point to screen pixels (z kept). Points at or behind the
    // camera plane of a perspective camera have no image; callers clip first.
    Vec3 CameraToScreen(const Vec3& local) const;
    // The same map with the camera's constants worked out once, for
    // projecting many points (a frame's meshes); the very same results.
    struct Projector
    {
        Vec2 half;
        Rect pixels;
        bool orthographic = false;
        Vec3 operator()(const Vec3& c) const
        {
            float nx, ny;
            if (orthographic)
            {
                nx = c.x / half.x;
                ny = c.y / half.y;
            }
            else
            {
                const float z = c.z > 1e-6f ? c.z : 1e-6f;
                nx = c.x / (z * half.x);
                ny = c.y / (z * half.y);
            }
            return {pixels.x + (nx * 0.5f + 0.5f) * pixels.width, pixels.YMax() - (ny * 0.5f + 0.5f) * pixels.height,
                    c.z};
        }
    };
    Projector CameraToScreenProjector() const { return {HalfExtents(), PixelRect(), orthographic}; }
    // World units per screen pixel at the given depth (for sizing billboards).
    float WorldUnitsPerPixel(float depth) const;
    // Whether a layer (0..31) is drawn by this camera.
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

private:
    // Half extents of the view at depth 1 (perspective) or absolute (orthographic).
    Vec2 HalfExtents() const;
};

} // namespace engine
