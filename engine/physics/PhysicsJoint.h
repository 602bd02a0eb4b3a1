#pragma once

// A distance joint between two bodies (or a body and a fixed world point):
// rigid, a rope (maximum distance only) or a spring given by frequency and
// damping ratio. It breaks when either body is destroyed.

#include "engine/core/Lifetime.h"
#include "engine/physics/PhysicsTypes.h"

class b2DistanceJoint;

namespace engine
{

class PhysicsWorld;

class PhysicsDistanceJoint
{
public:
    PhysicsDistanceJoint(const PhysicsDistanceJoint&) = delete;
    PhysicsDistanceJoint& operator=(const PhysicsDistanceJoint&) = delete;

    // True once destroyed or broken by the loss of a body.
    bool IsBroken() const { return mJoint == nullptr; }
    Watch GetWatch() const { return mLifetime.GetWatch(); }

    PhysicsBody* Body() const { return mDef.body; }
    PhysicsBody* ConnectedBody() const { return mDef.connectedBody; }
    float Distance() const { return mDef.distance; }
    void SetDistance(float distance);
    float Frequency() const { return mDef.frequency; }
    void SetFrequency(float hz);
    float DampingRatio() const { return mDef.dampingRatio; }
    void SetDampingRatio(float ratio);

    Vec2 WorldAnchor() const;
    Vec2 ConnectedWorldAnchor() const;
    // Distance between the two anchors now.
    float CurrentLength() const;

private:
    friend class PhysicsWorld;
    PhysicsDistanceJoint(PhysicsWorld* world, const DistanceJointDef& def);
    void Apply();

    PhysicsWorld* mWorld;
    DistanceJointDef mDef;
    b2DistanceJoint* mJoint = nullptr;
    Lifetime mLifetime;
};

} // namespace engine
