#pragma once

// Image: a sprite drawn over its rect, simple, 9-sliced, tiled or filled.
// Without a sprite it is a plain rectangle of its colour. RawImage draws a
// whole texture (or a uv rectangle of it), e.g. a video frame.

#include <memory>

#include "engine/render/Geometry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine
{

// Sprites live in their atlas, which stays loaded for the whole run.
using SpritePtr = const Sprite*;

class Image : public Graphic
{
public:
    enum class Type
    {
        Simple = 0,
        Sliced = 1,
        Tiled = 2,
        Filled = 3,
    };

    SpritePtr sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;

    const SpritePtr& GetSprite() const { return sprite; }
    void SetSprite(SpritePtr s) { sprite = s; }
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float amount) { fillAmount = Clamp01(amount); }
    // Sizes the rect to the sprite's pixel size.
    void SetNativeSize();

    void PopulateMesh(Geometry& geometry, TexturePtr& texture) override;

private:
    Rect DrawRect() const;
};

class RawImage : public Graphic
{
public:
    TexturePtr texture;
    // Texture coordinates drawn, (0, 0) = top-left.
    Rect uvRect{0, 0, 1, 1};

    void PopulateMesh(Geometry& geometry, TexturePtr& tex) override;
};

} // namespace engine
