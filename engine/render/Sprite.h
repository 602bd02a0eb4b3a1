#pragma once

// A sprite: a pixel rectangle of a texture with its size, pivot and optional
// 9-slice borders.

#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine
{

struct Sprite
{
    std::string name;
    TexturePtr texture;
    Rect pixelRect;        // in texture pixels, (x, y) = top-left corner
    Vec2 pivot{0.5f, 0.5f}; // fraction of the size, (0, 0) = bottom-left
    Vec4 border;           // 9-slice borders in pixels: x = left, y = bottom, z = right, w = top

    Vec2 Size() const { return {pixelRect.width, pixelRect.height}; }
    bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
    // Texture coordinates of the rectangle (u0, v0 = top-left; u1, v1 = bottom-right).
    Rect UvRect() const
    {
        if (!texture || texture->Width() <= 0 || texture->Height() <= 0)
            return {0, 0, 1, 1};
        float tw = float(texture->Width()), th = float(texture->Height());
        return {pixelRect.x / tw, pixelRect.y / th, pixelRect.width / tw, pixelRect.height / th};
    }
};

} // namespace engine
