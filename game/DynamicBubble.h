#pragma once

// The stretchy aiming bubble: a round head at the launcher, a ball at the
// pull point and a narrowing neck between them, rebuilt as a polygon mesh
// from the pull (offset) and the ball radius (size).

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine
{
class Mesh;
}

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
