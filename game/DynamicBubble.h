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
    const engine::Mesh* GetMesh() const { return mMesh.get(); }

    void Awake() override;
    // After the frame: rebuild when something was set.
    void LateUpdate() override;

private:
    std::shared_ptr<engine::Mesh> mMesh;
};
