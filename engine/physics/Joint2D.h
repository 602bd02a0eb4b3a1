#pragma once

// Distance joints between the object's Rigidbody2D and a connected one (or
// a fixed world point when none is set). The joint is made at the first
// physics step after it is configured; it breaks for good when the
// connected body is destroyed.

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/PhysicsJoint.h"

namespace engine
{

class Rigidbody2D;
class TemplateContext;

class Joint2D : public Component
{
public:
    ~Joint2D() override;

    Rigidbody2D* ConnectedBody() const { return mConnected.Get(); }
    void SetConnectedBody(Rigidbody2D* body);
    Vec2 Anchor() const { return mAnchor; }
    void SetAnchor(Vec2 anchor);
    Vec2 ConnectedAnchor() const { return mConnectedAnchor; }
    void SetConnectedAnchor(Vec2 anchor);
    bool AutoConfigureDistance() const { return mAutoConfigure; }
    void SetAutoConfigureDistance(bool automatic);
    float Distance() const { return mDistance; }
    void SetDistance(float distance);
    bool EnableCollision() const { return mEnableCollision; }
    void SetEnableCollision(bool enable);

    // True once the connected body has gone.
    bool IsBroken() const { return mBroken; }
    PhysicsDistanceJoint* Native() const { return mJointWatch.Alive() ? mJoint : nullptr; }
    // Makes or remakes the joint now if it is due.
    void Refresh();

    // Template properties: "connectedBody" (a node path from the template
    // root), "anchor", "connectedAnchor", "autoConfigureDistance",
    // "distance", "enableCollision", and each kind's own.
    void Deserialize(const nlohmann::json& props, TemplateContext& ctx);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Awake() override;

protected:
    Joint2D() = default;
    virtual void Fill(DistanceJointDef& def) const = 0;
    virtual void DeserializeKind(const nlohmann::json&) {}
    void Changed() { mDirty = true; }

private:
    friend class Physics2D;
    void Release();

    Handle<Rigidbody2D> mConnected;
    bool mHasConnected = false;
    Vec2 mAnchor;
    Vec2 mConnectedAnchor;
    bool mAutoConfigure = true;
    float mDistance = 1;
    bool mEnableCollision = false;
    bool mDirty = true;
    bool mBroken = false;
    PhysicsDistanceJoint* mJoint = nullptr;
    Watch mJointWatch;
};

// Holds the distance rigidly, or only as a maximum (a rope).
class DistanceJoint2D : public Joint2D
{
public:
    bool MaxDistanceOnly() const { return mMaxDistanceOnly; }
    void SetMaxDistanceOnly(bool maxOnly);

protected:
    void Fill(DistanceJointDef& def) const override;
    void DeserializeKind(const nlohmann::json& props) override; // "maxDistanceOnly"

private:
    bool mMaxDistanceOnly = false;
};

// A spring towards the distance.
class SpringJoint2D : public Joint2D
{
public:
    float Frequency() const { return mFrequency; }
    void SetFrequency(float hz);
    float DampingRatio() const { return mDampingRatio; }
    void SetDampingRatio(float ratio);

protected:
    void Fill(DistanceJointDef& def) const override;
    void DeserializeKind(const nlohmann::json& props) override; // "frequency", "dampingRatio"

private:
    float mFrequency = 3;
    float mDampingRatio = 0.3f;
};

} // namespace engine
