/*
 * Turns a sprite or a raw texture into a mesh for the inherited Draw. Image first settles its
 * target rectangle in DrawRect, then picks a builder by type; RawImage wraps its texture in a
 * temporary sprite to reuse the simple builder. Both fall back to an untextured shape in their
 * colour when they have no texture.
 */
#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace engine
{

void Image::SetNativeSize()
{
    if (!sprite)
        return;
    if (RectTransform* rt = GetRectTransform())
        rt->SetSizeDelta(sprite->Size());
}

Rect Image::DrawRect() const
{
    RectTransform* rt = GetRectTransform();
    Rect r = rt ? rt->GetRect() : Rect{};
    // Zero or negative sizes leave here, so neither aspect below divides by zero.
    if (!preserveAspect || !sprite || sprite->Size().x <= 0 || sprite->Size().y <= 0 || r.width <= 0 ||
        r.height <= 0)
        return r;
    // Fit the sprite's aspect inside the rect, centred on the pivot's share.
    float spriteAspect = sprite->Size().x / sprite->Size().y;
    float rectAspect = r.width / r.height;
    Vec2 pivot = rt->Pivot();
    // The sprite is relatively wider, so width stays and height shrinks. A 200x100 sprite in a
    // 100x100 rect gets height 50, and a pivot of 0.5 shifts y by 25.
    if (spriteAspect > rectAspect)
    {
        float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    else
    {
        float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::PopulateMesh(Geometry& geometry, TexturePtr& texture)
{
    Rect r = DrawRect();
    // The texture stays unset on this path, yet a filled image still honours its fill settings, so
    // a progress bar works without art.
    if (!sprite || !sprite->texture)
    {
        if (type == Type::Filled)
        {
            // A plain filled rectangle: fill a white unit sprite's geometry.
            Sprite blank;
            blank.pixelRect = {0, 0, 1, 1};
            BuildFilled(geometry, blank, r, color, {fillMethod, fillOrigin, fillAmount, fillClockwise});
        }
        else
        {
            BuildRect(geometry, r, color);
        }
        return;
    }
    texture = sprite->texture;
    switch (type)
    {
    case Type::Simple:
        BuildSimple(geometry, *sprite, r, color);
        break;
    case Type::Sliced:
        // Without borders there is nothing to slice, so the sprite is stretched whole.
        if (sprite->HasBorder())
            BuildSliced(geometry, *sprite, r, color, fillCenter);
        else
            BuildSimple(geometry, *sprite, r, color);
        break;
    case Type::Tiled:
        BuildTiled(geometry, *sprite, r, color);
        break;
    case Type::Filled:
        BuildFilled(geometry, *sprite, r, color, {fillMethod, fillOrigin, fillAmount, fillClockwise});
        break;
    }
}

void RawImage::PopulateMesh(Geometry& geometry, TexturePtr& tex)
{
    RectTransform* rt = GetRectTransform();
    if (!rt)
        return;
    Rect r = rt->GetRect();
    if (!texture)
    {
        BuildRect(geometry, r, color);
        return;
    }
    tex = texture;
    Sprite whole;
    whole.texture = texture;
    // Converts uv fractions to pixels: x 0.5 and width 0.5 on a 256-pixel-wide texture give x 128
    // and width 128.
    whole.pixelRect = {uvRect.x * texture->Width(), uvRect.y * texture->Height(), uvRect.width * texture->Width(),
                       uvRect.height * texture->Height()};
    BuildSimple(geometry, whole, r, color);
}

} // namespace engine
