/*
 * Turns a sprite into local-space geometry and appends it to the context's draw list through the
 * object's transform. Deserialize stores settings and a named reference; Draw resolves that
 * reference once an atlas cache is at hand, then has BuildLocal size, place and mirror the shape.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/RenderJson.h"
#include "engine/render/SpriteAtlas.h"

namespace engine
{

void SpriteRenderer::SetSprite(const Sprite* s)
{
    if (s)
        sprite = *s;
    else
        sprite.reset();
    // Without this, clearing the sprite with null would let the next Draw bring the old reference
    // back.
    spriteRef = {};
}

Geometry SpriteRenderer::BuildLocal() const
{
    Geometry g;
    // The negated comparison also rejects a NaN scale, not just zero and negatives.
    if (!sprite || !(pixelsPerUnit > 0))
        return g;
    Vec2 natural = sprite->Size() / pixelsPerUnit;
    // Both components must be positive, so a size of {3, 0} falls back to the natural one.
    Vec2 s = (drawMode != SpriteDrawMode::Simple && size.x > 0 && size.y > 0) ? size : natural;
    // Puts the pivot at the local origin: pivot {0.5, 0.5} with size 2x1 starts the rect at {-1,
    // -0.5}. Mirroring below therefore turns the sprite about its pivot.
    Rect r{-sprite->pivot.x * s.x, -sprite->pivot.y * s.y, s.x, s.y};
    switch (drawMode)
    {
    case SpriteDrawMode::Simple: BuildSimple(g, *sprite, r, color); break;
    case SpriteDrawMode::Sliced: BuildSliced(g, *sprite, r, color, true, 1.0f / pixelsPerUnit); break;
    case SpriteDrawMode::Tiled: BuildTiled(g, *sprite, r, color, 1.0f / pixelsPerUnit); break;
    }
    if (flipX || flipY)
        for (auto& v : g.vertices)
        {
            if (flipX)
                v.position.x = -v.position.x;
            if (flipY)
                v.position.y = -v.position.y;
        }
    return g;
}

void SpriteRenderer::Draw(RenderContext& ctx)
{
    if (!sprite && !spriteRef.Empty() && ctx.atlases)
    {
        SetSprite(ctx.atlases->GetSprite(spriteRef.atlas, spriteRef.name));
        spriteRef = {}; // a missing sprite was logged once; not asked for again
    }
    Transform* t = GetTransform();
    if (!sprite || !t)
        return;
    AddWorldGeometry(ctx.list, sprite->texture, blend, BuildLocal(), t->LocalToWorldMatrix(), ctx.camera);
}

void SpriteRenderer::Deserialize(const nlohmann::json& p)
{
    using namespace renderjson;
    ReadCommon(p);
    spriteRef.Read(p, "sprite");
    ReadColor(p, "color", color);
    ReadBool(p, "flipX", flipX);
    ReadBool(p, "flipY", flipY);
    if (auto it = p.find("drawMode"); it != p.end() && it->is_string())
    {
        std::string m = it->get<std::string>();
        // Unknown names select Simple, while a missing or non-string value keeps the current mode.
        drawMode = m == "Sliced" ? SpriteDrawMode::Sliced : m == "Tiled" ? SpriteDrawMode::Tiled : SpriteDrawMode::Simple;
    }
    ReadVec2(p, "size", size);
    ReadFloat(p, "pixelsPerUnit", pixelsPerUnit);
    ReadBlend(p, "blend", blend);
}

} // namespace engine
