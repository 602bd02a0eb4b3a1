#pragma once

// LineRenderer: a polyline through world (or local) points, always facing the
// camera, with a width and colour blended from start to end and an optional
// texture stretched over the line or tiled once per world unit.

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine
{

enum class LineTextureMode
{
    Stretch,
    Tile,
};

class LineRenderer : public Renderer
{
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    TexturePtr texture;
    std::string texturePath; // resolved on first draw
    LineTextureMode textureMode = LineTextureMode::Stretch;
    BlendMode blend = BlendMode::Alpha;

    void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }
    int PositionCount() const { return int(positions.size()); }
    // The points in world space.
    std::vector<Vec3> WorldPositions() const;

    Vec3 SortPoint() const override;
    void Draw(RenderContext& ctx) override;

    // "positions": [[x, y, z], ...], "useWorldSpace", "startWidth", "endWidth",
    // "startColor", "endColor", "texture" (path), "textureMode" ("Stretch", "Tile"),
    // "blend", "sortingOrder".
    void Deserialize(const nlohmann::json& props);
};

} // namespace engine
