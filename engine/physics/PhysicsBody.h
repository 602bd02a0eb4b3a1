#pragma once

// A rigid body in a PhysicsWorld, over a Box2D body. The world owns it;
// keep a Watch to learn when it has been destroyed. Changes that Box2D
// forbids during a step (type, colliders, destruction) are deferred until
// the step has finished.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/physics/PhysicsCollider.h"
#include "engine/physics/PhysicsTypes.h"

class b2Body;

namespace engine
{

class PhysicsWorld;

class PhysicsBody
{
public:
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;
    ~PhysicsBody();

    PhysicsWorld* World() const { return mWorld; }
    bool IsDestroyed() const { return mDestroyed; }
    Watch GetWatch() const { return mLifetime.GetWatch(); }

    BodyType Type() const;
    void SetType(BodyType type);

    Vec2 Position() const;
    void SetPosition(Vec2 position);
    float Rotation() const; // degrees
    void SetRotation(float degrees);
    void SetTransform(Vec2 position, float degrees);
    Vec2 WorldCenterOfMass() const;

    Vec2 LinearVelocity() const;
    void SetLinearVelocity(Vec2 velocity);
    float AngularVelocity() const; // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    // Velocity of the body's material at a world point.
    Vec2 PointVelocity(Vec2 worldPoint) const;

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    // Box2D units (N*m, or N*m*s as an impulse).
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    // Moves a (usually kinematic) body to the pose over the next step, so
    // that it pushes what it meets on the way, and leaves it exactly there.
    void MovePosition(Vec2 position);
    void MoveRotation(float degrees);

    float Mass() const;
    void SetMass(float mass);
    bool UseAutoMass() const { return mUseAutoMass; }
    void SetUseAutoMass(bool automatic);
    float Inertia() const;

    float GravityScale() const;
    void SetGravityScale(float scale);
    float LinearDrag() const;
    void SetLinearDrag(float drag);
    float AngularDrag() const;
    void SetAngularDrag(float drag);
    bool FreezeRotation() const;
    void SetFreezeRotation(bool freeze);
    bool IsBullet() const;
    void SetBullet(bool bullet);
    bool IsAwake() const;
    void WakeUp();
    void Sleep();
    bool SleepingAllowed() const;
    void SetSleepingAllowed(bool allowed);

    PhysicsCollider* AddCollider(const ColliderDef& def);
    // Destroys one of this body's colliders (deferred inside a step).
    void DestroyCollider(PhysicsCollider* collider);
    const std::vector<PhysicsCollider*>& Colliders() const { return mColliders; }

    void* UserData() const { return mUserData; }
    void SetUserData(void* data) { mUserData = data; }
    const std::string& Tag() const { return mTag; }
    void SetTag(std::string tag) { mTag = std::move(tag); }

    b2Body* Native() const { return mBody; }

private:
    friend class PhysicsWorld;
    friend class PhysicsCollider;

    PhysicsBody(PhysicsWorld* world, const BodyDef& def);

    void UpdateMass();
    bool HasMove() const { return mMoveTarget || mMoveRotation; }
    void BeginMove(float dt);
    void EndMove();

    PhysicsWorld* mWorld;
    b2Body* mBody = nullptr;
    std::vector<PhysicsCollider*> mColliders;
    std::vector<std::unique_ptr<PhysicsCollider>> mOwnedColliders;
    float mMass = 1;
    bool mUseAutoMass = false;
    bool mDestroyed = false;
    std::optional<Vec2> mMoveTarget;
    std::optional<float> mMoveRotation;
    Vec2 mSavedVelocity;
    float mSavedAngular = 0;
    bool mMoving = false;
    void* mUserData = nullptr;
    std::string mTag;
    Lifetime mLifetime;
};

} // namespace engine
