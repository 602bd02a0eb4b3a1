#pragma once

// Contact records handed to OnCollisionEnter2D/Exit2D and OnTriggerEnter2D/Exit2D.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine
{

class GameObject;
class Component;

struct ContactPoint2D
{
    Vec2 point;
    Vec2 normal;
};

struct Collision2D
{
    Handle<GameObject> gameObject; // the other object
    Handle<Component> collider;    // the other collider
    Handle<Component> otherCollider; // our own collider
    Vec2 relativeVelocity;
    std::vector<ContactPoint2D> contacts;
};

struct Collider2DHit
{
    Handle<GameObject> gameObject; // the other object
    Handle<Component> collider;    // the other collider
};

} // namespace engine
