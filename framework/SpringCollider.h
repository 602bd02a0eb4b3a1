#pragma once

// A sphere that spring-bone tips are pushed out of.

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

struct SpringCollider
{
    // Centre of the sphere; a collider whose transform is gone is skipped.
    engine::Handle<engine::Transform> transform;
    float Radius = 0.5f;
};
