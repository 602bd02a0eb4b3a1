#pragma once

// Physics2D: the scene-facing face of the physics world. Install() hooks
// the physics step into the main loop: each fixed step brings bodies and
// colliders up to date with their objects, steps the world, writes dynamic
// poses back and then delivers contact and trigger events to the
// components of both objects (OnCollisionEnter2D / OnTriggerEnter2D and the
// exits). Queries first bring the world up to date with objects moved since
// the last step, and answer with the collider components.

#include <vector>

#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine
{

class Collider2D;
class Rigidbody2D;
class Joint2D;
class Transform;

struct RaycastHit2D
{
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr; // the collider's attached body, if any
    Transform* transform = nullptr;   // the collider's object
    Vec2 point;
    Vec2 normal;
    Vec2 centroid;
    float distance = 0;
    float fraction = 0;

    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D
{
public:
    // Registers the loop hooks and the component kinds ("Rigidbody2D",
    // "BoxCollider2D", "CircleCollider2D", "PolygonCollider2D",
    // "DistanceJoint2D", "SpringJoint2D"). Idempotent.
    static void Install();
    static void Uninstall();

    static PhysicsWorld& World();
    // Replaces the world by an empty one; components make their bodies
    // again at the next step (tests).
    static void ResetWorld();

    static Vec2 Gravity() { return PhysicsWorld::Gravity(); }
    static void SetGravity(Vec2 gravity) { PhysicsWorld::SetGravity(gravity); }
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    // One fixed step of dt: sync, step, write back, deliver events.
    static void Simulate(float dt);
    // Brings bodies and colliders up to date with their objects now.
    static void SyncTransforms();

    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int32_t layerMask = kAllLayers,
                                bool hitTriggers = false);
    static RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                                   int32_t layerMask = kAllLayers, bool hitTriggers = false);
    static std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                                   int32_t layerMask = kAllLayers, bool hitTriggers = false);
    static Collider2D* OverlapPoint(Vec2 point, int32_t layerMask = kAllLayers, bool hitTriggers = true);
    static Collider2D* OverlapCircle(Vec2 center, float radius, int32_t layerMask = kAllLayers,
                                     bool hitTriggers = true);
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, int32_t layerMask = kAllLayers,
                                                     bool hitTriggers = true);
    static std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float degrees,
                                                  int32_t layerMask = kAllLayers, bool hitTriggers = true);

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class Joint2D;

    static void Add(Rigidbody2D* body);
    static void Remove(Rigidbody2D* body);
    static void Add(Collider2D* collider);
    static void Remove(Collider2D* collider);
    static void Add(Joint2D* joint);
    static void Remove(Joint2D* joint);
    // False once the system has gone (program exit).
    static bool Available();
    static void MarkDirty();
    static void SyncIfDirty();
    static void Dispatch();
    static RaycastHit2D ToHit(const PhysicsHit& hit);
};

} // namespace engine
