/*
 * Maps points between world, camera, viewport and screen space. World points go through
 * WorldToCamera, are divided by HalfExtents into -1..1, become viewport fractions and are then
 * placed in PixelRect; the reverse path undoes these steps in the opposite order. Depth travels
 * along in z unchanged, and a perspective view needs it to get back to the world.
 */
#include "engine/render/CameraView.h"

#include <cmath>

namespace engine
{

Rect CameraView::PixelRect() const
{
    float x = viewport.x * screenWidth;
    float w = viewport.width * screenWidth;
    float h = viewport.height * screenHeight;
    // Turns the bottom-left origin into a top-left one: on a 1000-pixel-high screen, y 0 and
    // height 0.25 give a top edge at 750.
    float y = (1.0f - viewport.y - viewport.height) * screenHeight;
    return {x, y, w, h};
}

float CameraView::Aspect() const
{
    Rect r = PixelRect();
    // An empty viewport counts as square, which avoids dividing by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Vec2 CameraView::HalfExtents() const
{
    float aspect = Aspect();
    if (orthographic)
        return {orthographicSize * aspect, orthographicSize};
    // With a 90 degree field of view this is tan(45°) = 1, so a point 10 units ahead is visible up
    // to 10 units above the axis.
    float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    return {t * aspect, t};
}

Mat4 CameraView::WorldToCameraMatrix() const
{
    // The rightmost matrix acts first: move the camera to the origin, then undo its rotation.
    return Mat4::Rotate(rotation.Inverse()) * Mat4::Translate(-position);
}

Mat4 CameraView::CameraToWorldMatrix() const { return Mat4::Translate(position) * Mat4::Rotate(rotation); }

Mat4 CameraView::ProjectionMatrix() const
{
    // Camera space looks along +z; the GL-style matrices look along -z.
    Mat4 flip = Mat4::Scale({1, 1, -1});
    if (orthographic)
        return Mat4::Orthographic(orthographicSize, Aspect(), nearClip, farClip) * flip;
    return Mat4::Perspective(fieldOfView, Aspect(), nearClip, farClip) * flip;
}

Vec3 CameraView::WorldToCamera(const Vec3& world) const { return rotation.Inverse() * (world - position); }

Vec3 CameraView::CameraToWorld(const Vec3& local) const { return position + rotation * local; }

Vec3 CameraView::WorldToViewportPoint(const Vec3& world) const
{
    Vec3 c = WorldToCamera(world);
    Vec2 half = HalfExtents();
    float nx, ny;
    if (orthographic)
    {
        nx = c.x / half.x;
        ny = c.y / half.y;
    }
    else
    {
        // Keeps z away from zero without changing its sign, so points behind the camera come out
        // mirrored. Projector instead raises such depths to 1e-6, so the two differ there.
        float z = std::fabs(c.z) < 1e-6f ? (c.z < 0 ? -1e-6f : 1e-6f) : c.z;
        nx = c.x / (z * half.x);
        ny = c.y / (z * half.y);
    }
    return {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, c.z};
}

Vec3 CameraView::ViewportToWorldPoint(const Vec3& v) const
{
    Vec2 half = HalfExtents();
    float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    // Multiplying by depth undoes the perspective divide; at depth 0 every viewport point lands on
    // the camera's position.
    Vec3 local = orthographic ? Vec3{nx * half.x, ny * half.y, v.z} : Vec3{nx * half.x * v.z, ny * half.y * v.z, v.z};
    return CameraToWorld(local);
}

Vec3 CameraView::ViewportToScreenPoint(const Vec3& v) const
{
    Rect r = PixelRect();
    // Subtracting from the bottom edge flips y: in a viewport covering 1000 pixels, v.y = 0.25
    // lands at 750.
    return {r.x + v.x * r.width, r.YMax() - v.y * r.height, v.z};
}

Vec3 CameraView::ScreenToViewportPoint(const Vec3& s) const
{
    Rect r = PixelRect();
    float vx = r.width != 0 ? (s.x - r.x) / r.width : 0;
    float vy = r.height != 0 ? (r.YMax() - s.y) / r.height : 0;
    return {vx, vy, s.z};
}

Vec3 CameraView::WorldToScreenPoint(const Vec3& world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 CameraView::ScreenToWorldPoint(const Vec3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Vec3 CameraView::CameraToScreen(const Vec3& c) const { return CameraToScreenProjector()(c); }

float CameraView::WorldUnitsPerPixel(float depth) const
{
    Rect r = PixelRect();
    if (r.height <= 0)
        return 0;
    // Orthographic size 5 over 1000 pixels gives 0.01 at any depth; a 90 degree perspective view
    // at depth 10 gives 20 / 1000 = 0.02.
    float visibleHeight = orthographic ? 2.0f * orthographicSize : 2.0f * HalfExtents().y * std::fabs(depth);
    return visibleHeight / r.height;
}

} // namespace engine
