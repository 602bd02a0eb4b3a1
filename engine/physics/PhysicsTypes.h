#pragma once

// Plain types shared by the physics world, its bodies, colliders and
// joints. Angles are degrees at this API; lengths are metres (world units).

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsLayers.h"

namespace engine
{

class PhysicsBody;
class PhysicsCollider;

enum class BodyType
{
    Static,
    Kinematic,
    Dynamic,
};

enum class ForceMode2D
{
    Force,   // applied over the next step
    Impulse, // applied at once
};

enum class ColliderShape
{
    Box,
    Circle,
    Polygon,
};

struct BodyDef
{
    BodyType type = BodyType::Dynamic;
    Vec2 position;
    float rotation = 0; // degrees
    Vec2 linearVelocity;
    float angularVelocity = 0; // degrees per second
    float gravityScale = 1;
    float linearDrag = 0;
    float angularDrag = 0;
    bool freezeRotation = false;
    bool bullet = false;
    bool sleepingAllowed = true;
    // Mass of a dynamic body. With useAutoMass the colliders' densities
    // decide it instead.
    float mass = 1;
    bool useAutoMass = false;
    void* userData = nullptr;
};

struct ColliderDef
{
    ColliderShape shape = ColliderShape::Box;
    Vec2 size{1, 1};   // box
    float radius = 0.5f; // circle
    // Polygon: one or more closed outlines, each a list of corners.
    std::vector<std::vector<Vec2>> paths;
    Vec2 offset;
    // World scale of the owning object; the shape is built at this scale.
    Vec2 scale{1, 1};
    float friction = 0.4f;
    float bounciness = 0;
    float density = 1;
    bool isTrigger = false;
    bool enabled = true;
    int layer = kDefaultLayer;
    void* userData = nullptr;
};

struct DistanceJointDef
{
    PhysicsBody* body = nullptr;
    // The other end; none anchors the joint to a fixed world point.
    PhysicsBody* connectedBody = nullptr;
    Vec2 anchor;          // local to body
    Vec2 connectedAnchor; // local to connectedBody, or a world point without one
    // Take the rest distance from the anchors' distance at creation.
    bool autoConfigureDistance = true;
    float distance = 1;
    // Spring frequency in Hz; 0 holds the distance rigidly.
    float frequency = 0;
    float dampingRatio = 0;
    // Only the maximum distance is held (a rope).
    bool maxDistanceOnly = false;
    bool enableCollision = false;
};

enum class ContactEventType
{
    CollisionEnter,
    CollisionExit,
    TriggerEnter,
    TriggerExit,
};

// One event between two colliders. Events are per collider pair: a
// collider made of several pieces begins touching once and ends once.
struct ContactEvent
{
    ContactEventType type = ContactEventType::CollisionEnter;
    PhysicsCollider* colliderA = nullptr;
    PhysicsCollider* colliderB = nullptr;
    // From A towards B; zero for triggers and exits.
    Vec2 normal;
    int pointCount = 0;
    std::array<Vec2, 2> points{};
    // Velocity of A relative to B at the first contact point, taken before
    // the solver changed either body's velocity.
    Vec2 relativeVelocity;

    bool IsTrigger() const { return type == ContactEventType::TriggerEnter || type == ContactEventType::TriggerExit; }
    bool IsEnter() const { return type == ContactEventType::CollisionEnter || type == ContactEventType::TriggerEnter; }
};

// Result of a ray or circle cast; collider is null when nothing was met.
struct PhysicsHit
{
    PhysicsCollider* collider = nullptr;
    Vec2 point;    // on the surface of the collider
    Vec2 normal;   // unit surface normal at the point
    Vec2 centroid; // ray: the point; circle: the circle's centre at the hit
    float distance = 0;
    float fraction = 0; // distance / cast length

    explicit operator bool() const { return collider != nullptr; }
};

} // namespace engine
