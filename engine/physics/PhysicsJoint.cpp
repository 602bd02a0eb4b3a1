/*
 * Builds a Box2D distance joint from a DistanceJointDef and keeps it in line with the stored
 * settings. The constructor creates the joint and calls Apply; the setters store a value and call
 * it too, and PhysicsWorld::Step calls it before stepping, so mDef stays the source of the joint's
 * settings. The world clears mJoint once the joint is destroyed or loses a body; from then on
 * Apply does nothing and the anchor and length queries return default values.
 */
#include "engine/physics/PhysicsJoint.h"

#include <box2d/box2d.h>

#include <cfloat>

#include "engine/physics/Box2DConvert.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine
{

PhysicsDistanceJoint::PhysicsDistanceJoint(PhysicsWorld* world, const DistanceJointDef& def) : mWorld(world), mDef(def)
{
    b2Body* a = def.body->Native();
    // Without a connected body the world's ground body takes its place. It lies unrotated at the
    // origin, so connectedAnchor reads as a world point.
    b2Body* b = def.connectedBody ? def.connectedBody->Native() : world->GroundBody();
    b2DistanceJointDef jd;
    jd.bodyA = a;
    jd.bodyB = b;
    jd.localAnchorA = ToB2(def.anchor);
    jd.localAnchorB = ToB2(def.connectedAnchor);
    jd.collideConnected = def.enableCollision;
    if (def.autoConfigureDistance)
        mDef.distance = b2Distance(a->GetWorldPoint(jd.localAnchorA), b->GetWorldPoint(jd.localAnchorB));
    jd.length = mDef.distance;
    // The world's destruction listener finds this object through the pointer when Box2D drops the
    // joint along with a body.
    jd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    mJoint = static_cast<b2DistanceJoint*>(world->Native()->CreateJoint(&jd));
    Apply();
}

void PhysicsDistanceJoint::Apply()
{
    if (!mJoint)
        return;
    mJoint->SetLength(mDef.distance);
    // Box2D clamps each limit against the other: open both first.
    mJoint->SetMinLength(0);
    mJoint->SetMaxLength(FLT_MAX);
    if (mDef.maxDistanceOnly)
    {
        mJoint->SetMaxLength(mDef.distance);
        mJoint->SetStiffness(0);
        mJoint->SetDamping(0);
    }
    else if (mDef.frequency > 0)
    {
        // Stiffness follows the bodies' masses, which may change.
        float stiffness = 0, damping = 0;
        b2LinearStiffness(stiffness, damping, mDef.frequency, mDef.dampingRatio, mJoint->GetBodyA(),
                          mJoint->GetBodyB());
        mJoint->SetStiffness(stiffness);
        mJoint->SetDamping(damping);
    }
    else
    {
        // Equal limits leave no play, which makes the joint rigid without any spring.
        mJoint->SetMinLength(mDef.distance);
        mJoint->SetMaxLength(mDef.distance);
        mJoint->SetStiffness(0);
        mJoint->SetDamping(0);
    }
}

void PhysicsDistanceJoint::SetDistance(float distance)
{
    // Written as a negated test so that NaN is refused along with negative distances.
    if (!(distance >= 0))
        return;
    mDef.distance = distance;
    Apply();
}

void PhysicsDistanceJoint::SetFrequency(float hz)
{
    mDef.frequency = hz > 0 ? hz : 0;
    Apply();
}

void PhysicsDistanceJoint::SetDampingRatio(float ratio)
{
    mDef.dampingRatio = ratio > 0 ? ratio : 0;
    Apply();
}

Vec2 PhysicsDistanceJoint::WorldAnchor() const { return mJoint ? FromB2(mJoint->GetAnchorA()) : Vec2{}; }

Vec2 PhysicsDistanceJoint::ConnectedWorldAnchor() const { return mJoint ? FromB2(mJoint->GetAnchorB()) : Vec2{}; }

float PhysicsDistanceJoint::CurrentLength() const { return mJoint ? mJoint->GetCurrentLength() : 0.0f; }

} // namespace engine
