#pragma once

// SpriteRenderer: a sprite on the object's xy plane, in world units
// (pixelsPerUnit sprite pixels per unit), simple, 9-sliced or tiled, tinted
// and optionally mirrored.

#include <optional>

#include "engine/render/Geometry.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine
{

enum class SpriteDrawMode
{
    Simple,
    Sliced,
    Tiled,
};

class SpriteRenderer : public Renderer
{
public:
    std::optional<Sprite> sprite;
    SpriteRef spriteRef; // resolved into `sprite` on first draw
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vec2 size{0, 0}; // world units for Sliced/Tiled; zero = the sprite's own size
    float pixelsPerUnit = 100.0f;
    BlendMode blend = BlendMode::Alpha;

    void SetSprite(const Sprite* s);
    // The quad in local units (before the object's transform), y up.
    Geometry BuildLocal() const;
    void Draw(RenderContext& ctx) override;

    // "sprite": {"atlas", "name"}, "color", "flipX", "flipY", "drawMode"
    // ("Simple", "Sliced", "Tiled"), "size" [w, h], "pixelsPerUnit", "blend", "sortingOrder".
    void Deserialize(const nlohmann::json& props);
};

} // namespace engine
