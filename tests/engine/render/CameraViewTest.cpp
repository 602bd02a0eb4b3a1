/*
 * Checks how CameraView maps world points to pixels and viewport fractions and back, once with a
 * tilted perspective camera and once with an orthographic one. Screen y grows downwards while
 * viewport y grows upwards, and the z of a projected point carries its depth in front of the
 * camera, which the way back needs. The cameras keep their default screen size, and the expected
 * pixels rely on that being 768 by 1366.
 */
#include <gtest/gtest.h>

#include "engine/render/CameraView.h"

using namespace engine;

namespace
{

void ExpectNear(const Vec3& a, const Vec3& b, float tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

CameraView Perspective()
{
    CameraView c;
    c.fieldOfView = 50;
    c.position = {1, 12, -30};
    c.rotation = Quat::Euler(15, -10, 5);
    return c;
}

CameraView Ortho()
{
    CameraView c;
    c.orthographic = true;
    // A half height of 6.83 over 1366 pixels gives 100 pixels per world unit.
    c.orthographicSize = 6.83f;
    c.position = {0, 0, -10};
    return c;
}

} // namespace

TEST(CameraView, CentreAndAxesOfAnUnrotatedPerspectiveCamera)
{
    CameraView c;
    c.position = {0, 0, -10};
    Vec3 centre = c.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 384, 1e-3);
    EXPECT_NEAR(centre.y, 683, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    // World +x is right, world +y is up, i.e. a smaller pixel y.
    EXPECT_GT(c.WorldToScreenPoint({1, 0, 0}).x, centre.x);
    EXPECT_LT(c.WorldToScreenPoint({0, 1, 0}).y, centre.y);
    // The top edge of the view at depth d lies at d * tan(fov / 2).
    float top = 10 * std::tan(30 * kDeg2Rad);
    // Needs a default field of view of 60 degrees: at depth 10 the top edge is then at 10 *
    // tan(30), about 5.77.
    EXPECT_NEAR(c.WorldToViewportPoint({0, top, 0}).y, 1.0f, 1e-5);
}

TEST(CameraView, RoundTripsForBothProjections)
{
    for (const CameraView& cam : {Perspective(), Ortho()})
    {
        SCOPED_TRACE(cam.orthographic ? "orthographic" : "perspective");
        const Vec3 worlds[] = {{0, 0, 0}, {3, -4, 2}, {-6, 9, 15}};
        for (const Vec3& w : worlds)
        {
            ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(w)), w, 2e-3f);
            ExpectNear(cam.ViewportToWorldPoint(cam.WorldToViewportPoint(w)), w, 2e-3f);
        }
        const Vec3 screens[] = {{0, 0, 5}, {768, 1366, 20}, {100.5f, 900.25f, 0.5f}};
        for (const Vec3& s : screens)
        {
            // The tolerance is looser here because these values are pixels, not world units.
            ExpectNear(cam.WorldToScreenPoint(cam.ScreenToWorldPoint(s)), s, 2e-2f);
            ExpectNear(cam.ViewportToScreenPoint(cam.ScreenToViewportPoint(s)), s, 1e-3f);
        }
    }
}

TEST(CameraView, ViewportRectMapsToPixelsWithYDown)
{
    CameraView c = Ortho();
    c.viewport = {0.5f, 0.0f, 0.5f, 0.25f}; // bottom-right quarter strip
    Rect px = c.PixelRect();
    EXPECT_FLOAT_EQ(px.x, 384);
    EXPECT_FLOAT_EQ(px.width, 384);
    EXPECT_FLOAT_EQ(px.height, 1366 * 0.25f);
    // Viewport y = 0 is the bottom, so the strip covers pixel rows 1024.5 to 1366.
    EXPECT_FLOAT_EQ(px.YMax(), 1366);
    // Viewport (0, 0) is the bottom-left pixel corner of that strip.
    Vec3 s = c.ViewportToScreenPoint({0, 0, 1});
    EXPECT_FLOAT_EQ(s.x, 384);
    EXPECT_FLOAT_EQ(s.y, 1366);
    EXPECT_NEAR(c.Aspect(), 384 / (1366 * 0.25f), 1e-5);
}

TEST(CameraView, OrthographicSizeIsHalfTheVisibleHeight)
{
    CameraView c = Ortho();
    EXPECT_NEAR(c.WorldToScreenPoint({0, 6.83f, 0}).y, 0, 1e-2);
    EXPECT_NEAR(c.WorldToScreenPoint({0, -6.83f, 0}).y, 1366, 1e-2);
    EXPECT_NEAR(c.WorldUnitsPerPixel(123), 2 * 6.83f / 1366, 1e-6);
    // Depth does not change an orthographic image.
    EXPECT_NEAR(c.WorldToScreenPoint({2, 1, 0}).x, c.WorldToScreenPoint({2, 1, 50}).x, 1e-3);
}

TEST(CameraView, ProjectionMatrixAgreesWithDirectProjection)
{
    for (const CameraView& cam : {Perspective(), Ortho()})
    {
        Mat4 vp = cam.ProjectionMatrix() * cam.WorldToCameraMatrix();
        Vec3 w{2, 3, 4};
        Vec3 ndc = vp.MultiplyPoint(w);
        Vec3 v = cam.WorldToViewportPoint(w);
        // NDC runs from -1 to 1 and the viewport from 0 to 1. Neither axis is flipped, since y
        // points up in both.
        EXPECT_NEAR(ndc.x * 0.5f + 0.5f, v.x, 1e-4);
        EXPECT_NEAR(ndc.y * 0.5f + 0.5f, v.y, 1e-4);
    }
}

TEST(CameraView, CullingMaskByLayer)
{
    CameraView c;
    c.cullingMask = (1u << 5) | 1u;
    EXPECT_TRUE(c.SeesLayer(0));
    EXPECT_TRUE(c.SeesLayer(5));
    EXPECT_FALSE(c.SeesLayer(4));
    // The layer has to be range-checked before any shift: shifting 32 bits by 32 is undefined, and
    // on x86 it wraps round to bit 0, which this mask has set.
    EXPECT_FALSE(c.SeesLayer(32));
    EXPECT_FALSE(c.SeesLayer(-1));
}
