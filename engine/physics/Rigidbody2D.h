#pragma once

// Rigidbody2D: puts its object under the physics world. Its colliders are
// the collider components on the same object. The body is made when the
// component is first enabled (or first needed) and goes away when it is
// disabled or destroyed; settings made before that are kept and applied.
// The loop's physics step moves the body to the object's pose when code
// moved the object (kinematic and static bodies follow it always) and
// writes dynamic bodies' poses back to the object after the step.

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsBody.h"

namespace engine
{

enum class RigidbodyType2D
{
    Dynamic,
    Kinematic,
    Static,
};

class Rigidbody2D : public Component
{
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType() const { return mType; }
    void SetBodyType(RigidbodyType2D type);
    bool IsKinematic() const { return mType == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool kinematic) { SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }

    // World pose of the body (the object's until the body exists).
    Vec2 Position() const;
    void SetPosition(Vec2 position);
    float Rotation() const; // degrees
    void SetRotation(float degrees);
    void MovePosition(Vec2 position);
    void MoveRotation(float degrees);

    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    float AngularVelocity() const; // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 position, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    Vec2 GetPointVelocity(Vec2 worldPoint) const;

    float Mass() const;
    void SetMass(float mass);
    bool UseAutoMass() const { return mDef.useAutoMass; }
    void SetUseAutoMass(bool automatic);
    float GravityScale() const { return mDef.gravityScale; }
    void SetGravityScale(float scale);
    float Drag() const { return mDef.linearDrag; }
    void SetDrag(float drag);
    float AngularDrag() const { return mDef.angularDrag; }
    void SetAngularDrag(float drag);
    bool FreezeRotation() const { return mDef.freezeRotation; }
    void SetFreezeRotation(bool freeze);
    bool IsBullet() const { return mDef.bullet; }
    void SetBullet(bool bullet);
    bool IsAwake() const;
    void WakeUp();
    void Sleep();

    // The body, made now if the component is enabled and active; nullptr
    // otherwise.
    PhysicsBody* Body();
    PhysicsBody* ExistingBody() const { return mBodyWatch.Alive() ? mBody : nullptr; }

    // Template properties: "bodyType" ("Dynamic", "Kinematic", "Static"),
    // "isKinematic", "mass", "useAutoMass", "gravityScale", "drag",
    // "angularDrag", "freezeRotation", "bullet".
    void Deserialize(const nlohmann::json& props);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics2D;

    void ReleaseBody();
    // Before the step: follow the object when code moved it.
    void SyncToBody();
    // After the step: the object follows a dynamic (or moved) body.
    void SyncFromBody();

    RigidbodyType2D mType = RigidbodyType2D::Dynamic;
    BodyDef mDef;
    PhysicsBody* mBody = nullptr;
    Watch mBodyWatch;
    bool mWritten = false;
    bool mMoveRequested = false;
    Vec2 mWrittenPosition;
    float mWrittenAngle = 0;
};

} // namespace engine
