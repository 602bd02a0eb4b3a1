#pragma once

// The 2D physics world over Box2D. One fixed-step world owns bodies,
// colliders and joints; contacts found during a step are queued and handed
// out by DispatchEvents after it, so handlers may change body types,
// layers or destroy things freely. Gravity is one setting for the whole
// program.

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsCollider.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsTypes.h"

class b2World;
class b2Body;
class b2Fixture;

namespace engine
{

class PhysicsWorld
{
public:
    static constexpr Vec2 kDefaultGravity{0, -60};

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Program-wide gravity, read by every world at each step.
    static Vec2 Gravity();
    static void SetGravity(Vec2 gravity);

    void SetIterations(int velocityIterations, int positionIterations);
    int VelocityIterations() const { return mVelocityIterations; }
    int PositionIterations() const { return mPositionIterations; }
    // Off by default: kinematic teleports must not leave bodies asleep in
    // the air.
    void SetAllowSleeping(bool allow);

    // Advances the world by dt (the loop calls it with the fixed step).
    void Step(float dt);
    bool InStep() const;

    // Hands the queued contact and trigger events to the callback, oldest
    // first, skipping those whose colliders have been destroyed meanwhile.
    // A callback that throws ends only its own event (logged). Events
    // raised by the callbacks wait for the next dispatch.
    void DispatchEvents(const std::function<void(const ContactEvent&)>& callback);
    size_t PendingEventCount() const { return mEvents.size(); }

    PhysicsBody* CreateBody(const BodyDef& def);
    // Destroys the body, its colliders and its joints (deferred inside a
    // step). The object stays readable, as destroyed, until the next step
    // or the end of the current dispatch.
    void DestroyBody(PhysicsBody* body);
    const std::vector<std::unique_ptr<PhysicsBody>>& Bodies() const { return mBodies; }

    PhysicsDistanceJoint* CreateDistanceJoint(const DistanceJointDef& def);
    void DestroyJoint(PhysicsDistanceJoint* joint);

    // Layer-pair matrix (starts as the project's matrix).
    const CollisionMatrix& Matrix() const { return mMatrix; }
    void SetMatrix(const CollisionMatrix& matrix);
    bool GetIgnoreLayerCollision(int a, int b) const { return !mMatrix.Get(a, b); }
    void IgnoreLayerCollision(int a, int b, bool ignore = true);

    // Queries. Layer masks select colliders by layer; triggers are met
    // only when hitTriggers is true. Touching counts as overlapping for
    // points, not for circles and boxes.
    PhysicsCollider* OverlapPoint(Vec2 point, int32_t layerMask = kAllLayers, bool hitTriggers = true) const;
    std::vector<PhysicsCollider*> OverlapPointAll(Vec2 point, int32_t layerMask = kAllLayers,
                                                  bool hitTriggers = true) const;
    PhysicsCollider* OverlapCircle(Vec2 center, float radius, int32_t layerMask = kAllLayers,
                                   bool hitTriggers = true) const;
    std::vector<PhysicsCollider*> OverlapCircleAll(Vec2 center, float radius, int32_t layerMask = kAllLayers,
                                                   bool hitTriggers = true) const;
    std::vector<PhysicsCollider*> OverlapBoxAll(Vec2 center, Vec2 size, float degrees,
                                                int32_t layerMask = kAllLayers, bool hitTriggers = true) const;

    // First collider along a ray of the given length; a zero direction, a
    // length that is not positive and finite, meet nothing. A ray that
    // starts inside a collider does not meet it.
    PhysicsHit Raycast(Vec2 origin, Vec2 direction, float distance, int32_t layerMask = kAllLayers,
                       bool hitTriggers = false) const;

    // Swept circle: the first collider the moving circle touches. Colliders
    // that the circle already overlaps at its origin are ignored; a
    // zero-length or zero-direction cast meets nothing; a graze is not a
    // hit.
    PhysicsHit CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                          int32_t layerMask = kAllLayers, bool hitTriggers = false) const;
    // Every collider met, nearest first (one hit per collider).
    std::vector<PhysicsHit> CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                          int32_t layerMask = kAllLayers, bool hitTriggers = false) const;

    b2World* Native() const { return mWorld.get(); }
    Watch GetWatch() const { return mLifetime.GetWatch(); }

private:
    friend class PhysicsBody;
    friend class PhysicsCollider;
    friend class PhysicsDistanceJoint;
    struct Listener;
    struct PairKey
    {
        PhysicsCollider* a;
        PhysicsCollider* b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairKeyHash
    {
        size_t operator()(const PairKey& k) const;
    };
    struct PairState
    {
        int touching = 0;
        bool trigger = false;
        // Contacts dropped by a rebuild or type change; the pair is kept
        // for a couple of steps so that touching again is not a new enter.
        int heldSteps = 0;
    };

    // Runs now, or after the step when Box2D is locked.
    void RunOrDefer(std::function<void()> fn);
    bool Locked() const;
    // Contacts dropped while this is set are held rather than ended.
    struct HoldScope
    {
        PhysicsWorld& world;
        explicit HoldScope(PhysicsWorld& w) : world(w) { ++world.mHolding; }
        ~HoldScope() { --world.mHolding; }
    };

    void OnBegin(b2Fixture* fa, b2Fixture* fb, const ContactEvent& proto);
    void OnEnd(b2Fixture* fa, b2Fixture* fb);
    void ForgetCollider(PhysicsCollider* collider);
    void ReleaseGraveyard();
    void RefilterAll();
    b2Body* GroundBody();
    bool Accepts(const PhysicsCollider* c, int32_t mask, bool hitTriggers) const;
    void OnJointLost(PhysicsDistanceJoint* joint);
    void ResolveHeldPairs();
    void RunDeferred();
    void CastCircle(Vec2 origin, float radius, Vec2 direction, float distance, int32_t layerMask, bool hitTriggers,
                    bool all, std::vector<PhysicsHit>& out) const;

    std::unique_ptr<b2World> mWorld;
    std::unique_ptr<Listener> mListener;
    CollisionMatrix mMatrix;
    int mVelocityIterations = 8;
    int mPositionIterations = 3;
    std::vector<std::unique_ptr<PhysicsBody>> mBodies;
    std::vector<std::unique_ptr<PhysicsDistanceJoint>> mJoints;
    std::vector<std::unique_ptr<PhysicsBody>> mDeadBodies;
    std::vector<std::unique_ptr<PhysicsCollider>> mDeadColliders;
    std::vector<std::unique_ptr<PhysicsDistanceJoint>> mDeadJoints;
    std::vector<std::function<void()>> mDeferred;
    std::vector<ContactEvent> mEvents;
    std::unordered_map<PairKey, PairState, PairKeyHash> mPairs;
    int mHolding = 0;
    int mDispatching = 0;
    b2Body* mGround = nullptr;
    mutable std::vector<std::pair<b2Fixture*, PhysicsCollider*>> mScratchFixtures;
    mutable std::vector<PhysicsCollider*> mScratchColliders;
    Lifetime mLifetime;
};

} // namespace engine
