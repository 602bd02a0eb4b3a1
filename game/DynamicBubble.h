#pragma once

// The stretchy aiming bubble on a mesh: a round head at the launcher, a ball
// at the pull point and a narrowing neck between them, rebuilt as a polygon
// mesh from the pull (offset) and the ball radius (size).

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "game/IDynamicBubble.h"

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
