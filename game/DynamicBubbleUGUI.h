#pragma once

// The stretchy aiming bubble as a UI graphic (the level screen's launcher).

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Graphic.h"
#include "game/IDynamicBubble.h"

namespace engine
{
class CanvasGroup;
class GameObject;
class RectTransform;
class TemplateContext;
} // namespace engine

// UI variant: a graphic drawn in its rect's local space that tints itself
// with the pull, places the ball sprite at the pull point and fades in a
// glow behind it. It takes no touches.
class DynamicBubbleUGUI : public engine::Graphic, public IDynamicBubble
{
public:
    engine::Color BeginColor{0.96f, 0.9f, 0.37f, 1};
    engine::Color EndColor{1, 1, 1, 1};
    engine::Color ColorRatio{0.00045f, 0.001f, 0.0075f, 1};
    engine::Color CurColor{1, 1, 1, 1};
    engine::Handle<engine::GameObject> BallReady;
    engine::Handle<engine::GameObject> BallBounceBg;
    float BallBounceAlphaRatio = 1.0f / 140.0f;
    float BallBounceScaleRatio = 1.0f / 70.0f;

    engine::TexturePtr texture() const { return mTexture; }
    void texture(engine::TexturePtr value);

    // The outline of the last rebuild, in the rect's local units.
    const engine::Mesh& WorkMesh() const { return mWork; }
    // Rebuilds colour, ball, glow and outline now.
    void RebuildGeometry();

    // Template properties: "ballReady", "ballBounceBg" (node paths from the
    // template root; by default the children of those names).
    void Deserialize(const nlohmann::json& props, engine::TemplateContext& ctx);

    void Awake() override;
    void LateUpdate() override;
    void PopulateMesh(engine::Geometry& geometry, engine::TexturePtr& texture) override;

private:
    void FindParts();

    engine::TexturePtr mTexture;
    engine::Handle<engine::CanvasGroup> mBgGroup;
    engine::Handle<engine::RectTransform> mBgRect;
    engine::Mesh mWork;
};
