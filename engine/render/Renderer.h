#pragma once

// Renderer: base of the components that draw into the world (meshes,
// sprites, lines, particles). The render system asks every enabled renderer
// on an active object whose layer the camera sees for its depth, sorts them
// back to front (lower sortingOrder first), and lets each add its geometry.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshDrawer.h"

namespace engine
{

class TextureCache;
class AtlasCache;
struct Sprite;

struct RenderContext
{
    DrawList& list;
    const CameraView& camera;
    MeshDrawer& meshes;
    TextureCache* textures = nullptr; // for materials with texture paths
    AtlasCache* atlases = nullptr;    // for sprites named by atlas and name
};

// A sprite named in a template ("sprite": {"atlas": "UI/game", "name": "LineDot"}),
// looked up on first use.
struct SpriteRef
{
    std::string atlas;
    std::string name;
    bool Empty() const { return atlas.empty() || name.empty(); }
    bool Read(const nlohmann::json& props, const char* key);
};

class Renderer : public Component
{
public:
    int sortingOrder = 0;

    // World point whose camera depth orders this renderer.
    virtual Vec3 SortPoint() const;
    virtual void Draw(RenderContext& ctx) = 0;

    // Enabled renderers on active objects, in enable order.
    static const std::vector<Renderer*>& All();

    void OnEnable() override;
    void OnDisable() override;

protected:
    bool TakesFrameCallbacks() const override { return false; }
    // "sortingOrder" and the like shared by every renderer.
    void ReadCommon(const nlohmann::json& props);
};

} // namespace engine
