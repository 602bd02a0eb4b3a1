#pragma once

// The stretchy aiming bubble: a round head at the launcher, a ball at the
// pull point and a narrowing neck between them, rebuilt as a polygon mesh
// from the pull (offset) and the ball radius (size).

#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Graphic.h"

namespace engine
{
class CanvasGroup;
class GameObject;
class RectTransform;
class TemplateContext;
} // namespace engine

class IDynamicBubble
{
public:
    virtual ~IDynamicBubble() = default;
    virtual float size() const = 0;
    virtual void size(float value) = 0;
    virtual engine::Vec2 offset() const = 0;
    virtual void offset(engine::Vec2 value) = 0;
};

struct DynamicBubbleHelper
{
    static constexpr float pullFactor = 0.5f;
    // Height of the stretched neck, as a fraction of size.
    static constexpr float neckHeight = 0.15f;

    // The outline before smoothing, upper half then its mirror: 28 points
    // while head and ball overlap, 30 once they separate.
    static std::vector<engine::Vec3> Outline(engine::Vec2 offset, float size);
    // Clears the mesh and fills it with the smoothed, triangulated outline
    // turned so that the ball end points along offset.
    static void RebuildMesh(engine::Mesh& mesh, engine::Vec2 offset, float size, const engine::Color& color);

    static engine::Vec3 calcPoint(engine::Vec2 offset, float angle, float r);
    static engine::Vec3 calcPoint(float angle, float r) { return calcPoint({}, angle, r); }
};

// Mesh variant: writes the bubble into the mesh of its object's mesh filter.
class DynamicBubble : public engine::Component, public IDynamicBubble
{
public:
    float size() const override { return mSize; }
    void size(float value) override
    {
        mSize = value;
        mIsDirty = true;
    }
    engine::Vec2 offset() const override { return mOffset; }
    void offset(engine::Vec2 value) override
    {
        mOffset = value;
        mIsDirty = true;
    }

    const engine::Mesh* GetMesh() const { return mMesh.get(); }
    bool IsDirty() const { return mIsDirty; }

    void Awake() override;
    // After the frame: rebuild when something was set.
    void LateUpdate() override;

private:
    std::shared_ptr<engine::Mesh> mMesh;
    bool mIsDirty = true;
    engine::Vec2 mOffset;
    float mSize = 32;
};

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

    float size() const override { return mSize; }
    void size(float value) override
    {
        mSize = value;
        mIsDirty = true;
    }
    engine::Vec2 offset() const override { return mOffset; }
    void offset(engine::Vec2 value) override
    {
        mOffset = value;
        mIsDirty = true;
    }
    engine::TexturePtr texture() const { return mTexture; }
    void texture(engine::TexturePtr value);

    bool IsDirty() const { return mIsDirty; }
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
    bool mIsDirty = true;
    engine::Vec2 mOffset;
    float mSize = 32;
};
