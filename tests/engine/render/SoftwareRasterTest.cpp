#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "engine/render/SoftwareRaster.h"

using namespace engine;

namespace
{

struct Surface
{
    Surface(int w, int h) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888))
    {
        SDL_FillRect(s, nullptr, 0);
    }
    ~Surface() { SDL_FreeSurface(s); }
    uint32_t At(int x, int y) const { return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]; }
    SDL_Surface* s;
};

} // namespace

TEST(SoftwareRaster, TrianglesSharingAnEdgeCoverEachPixelOnce)
{
    // A quad with fractional corners split along its diagonal, in both ways.
    const Vec2 q[4] = {{3.3f, 2.7f}, {40.6f, 5.2f}, {37.9f, 30.1f}, {1.2f, 28.4f}};
    for (int split = 0; split < 2; ++split)
    {
        Surface first(48, 36), second(48, 36);
        PixelRect all{0, 0, 48, 36};
        int n1, n2;
        if (split == 0)
        {
            n1 = FillFlatTriangle(first.s, all, q[0], q[1], q[2], 1);
            n2 = FillFlatTriangle(second.s, all, q[0], q[2], q[3], 1);
        }
        else
        {
            n1 = FillFlatTriangle(first.s, all, q[0], q[1], q[3], 1);
            n2 = FillFlatTriangle(second.s, all, q[1], q[2], q[3], 1);
        }
        int both = 0, any = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 48; ++x)
            {
                both += first.At(x, y) && second.At(x, y);
                any += first.At(x, y) || second.At(x, y);
            }
        EXPECT_EQ(both, 0) << split;
        EXPECT_EQ(any, n1 + n2) << split;
        // Quad area by the shoelace formula; pixel counts match it to an edge's worth.
        float area = 0;
        for (int i = 0; i < 4; ++i)
            area += Vec2::Cross(q[i], q[(i + 1) % 4]);
        EXPECT_NEAR(float(any), std::fabs(area) / 2, 40.0f) << split;
    }
}

TEST(SoftwareRaster, RespectsClipAndIgnoresDegenerateInput)
{
    Surface s(20, 20);
    EXPECT_EQ(FillFlatTriangle(s.s, {5, 5, 4, 3}, {-10, -10}, {50, -10}, {0, 50}, 7), 12);
    EXPECT_EQ(s.At(5, 5), 7u);
    EXPECT_EQ(s.At(9, 5), 0u);
    EXPECT_EQ(s.At(4, 5), 0u);
    EXPECT_EQ(FillFlatTriangle(s.s, {0, 0, 20, 20}, {1, 1}, {10, 1}, {19, 1}, 9), 0); // no height
    EXPECT_EQ(FillFlatTriangle(s.s, {0, 0, 20, 20}, {1, 1}, {NAN, 1}, {19, 9}, 9), 0);
    EXPECT_EQ(FillFlatTriangle(s.s, {0, 0, 20, 20}, {-100, -100}, {-50, -100}, {-60, -40}, 9), 0); // off-surface
}
