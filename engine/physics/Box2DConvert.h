#pragma once

// Conversions between the engine's vectors and Box2D's (internal to the
// physics module).

#include <box2d/box2d.h>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine
{

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

inline b2BodyType ToB2(BodyType type)
{
    switch (type)
    {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    default: return b2_dynamicBody;
    }
}

inline BodyType FromB2(b2BodyType type)
{
    switch (type)
    {
    case b2_staticBody: return BodyType::Static;
    case b2_kinematicBody: return BodyType::Kinematic;
    default: return BodyType::Dynamic;
    }
}

} // namespace engine
