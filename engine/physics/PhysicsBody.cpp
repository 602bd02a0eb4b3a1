/*
 * Wraps one Box2D body, turning degrees into radians and back at the border. Simple setters act at
 * once, while changes to type, pose, mass and colliders go through the world's RunOrDefer and
 * check the state again when they run. A requested move is stored, turned into a velocity by
 * BeginMove, and finished by EndMove after the step. Changes that disturb the mass end in
 * UpdateMass, which puts the chosen mass back over the one Box2D derives from the shapes.
 */
#include "engine/physics/PhysicsBody.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Box2DConvert.h"
#include "engine/physics/PhysicsCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine
{

// A mass that is zero, negative, infinite or not a number becomes 1. Box2D cannot create bodies
// while it is stepping, and nothing here defers the call, so construct only outside a step.
PhysicsBody::PhysicsBody(PhysicsWorld* world, const BodyDef& def)
    : mWorld(world), mMass(def.mass > 0 && std::isfinite(def.mass) ? def.mass : 1.0f), mUseAutoMass(def.useAutoMass),
      mUserData(def.userData)
{
    b2BodyDef bd;
    bd.type = ToB2(def.type);
    bd.position = ToB2(def.position);
    bd.angle = def.rotation * kDeg2Rad;
    bd.linearVelocity = ToB2(def.linearVelocity);
    bd.angularVelocity = def.angularVelocity * kDeg2Rad;
    bd.gravityScale = def.gravityScale;
    bd.linearDamping = def.linearDrag;
    bd.angularDamping = def.angularDrag;
    bd.fixedRotation = def.freezeRotation;
    bd.bullet = def.bullet;
    bd.allowSleep = def.sleepingAllowed;
    // Leads from the Box2D body back to this object, which therefore has to stay at one address.
    bd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    mBody = world->mWorld->CreateBody(&bd);
    UpdateMass();
}

// Frees the owned collider objects but does not destroy the Box2D body.
PhysicsBody::~PhysicsBody() = default;

// Like the other getters, gives a neutral value when there is no Box2D body: here Static,
// elsewhere zero or false.
BodyType PhysicsBody::Type() const { return mBody ? FromB2(mBody->GetType()) : BodyType::Static; }

void PhysicsBody::SetType(BodyType type)
{
    if (mDestroyed)
        return;
    mWorld->RunOrDefer([this, type] {
        // Tested again because a deferred call may run after the body was destroyed or already has
        // the type.
        if (mDestroyed || !mBody || FromB2(mBody->GetType()) == type)
            return;
        // Box2D destroys the body's contacts when its type changes and reports their end, so the
        // hold has to cover that call.
        PhysicsWorld::HoldScope hold(*mWorld);
        mBody->SetType(ToB2(type));
        // SetType makes Box2D derive the mass from the shapes again, which would lose a mass set
        // by hand.
        UpdateMass();
    });
}

Vec2 PhysicsBody::Position() const { return mBody ? FromB2(mBody->GetPosition()) : Vec2{}; }

// The angle is read now, not when a deferred change runs. SetTransform gives both halves of the
// pose together.
void PhysicsBody::SetPosition(Vec2 position) { SetTransform(position, Rotation()); }

float PhysicsBody::Rotation() const { return mBody ? mBody->GetAngle() * kRad2Deg : 0.0f; }

void PhysicsBody::SetRotation(float degrees) { SetTransform(Position(), degrees); }

void PhysicsBody::SetTransform(Vec2 position, float degrees)
{
    if (mDestroyed)
        return;
    mWorld->RunOrDefer([this, position, degrees] {
        if (mBody)
            mBody->SetTransform(ToB2(position), degrees * kDeg2Rad);
    });
}

Vec2 PhysicsBody::WorldCenterOfMass() const { return mBody ? FromB2(mBody->GetWorldCenter()) : Vec2{}; }

Vec2 PhysicsBody::LinearVelocity() const { return mBody ? FromB2(mBody->GetLinearVelocity()) : Vec2{}; }

void PhysicsBody::SetLinearVelocity(Vec2 velocity)
{
    if (mBody)
        mBody->SetLinearVelocity(ToB2(velocity));
}

float PhysicsBody::AngularVelocity() const { return mBody ? mBody->GetAngularVelocity() * kRad2Deg : 0.0f; }

void PhysicsBody::SetAngularVelocity(float degreesPerSecond)
{
    if (mBody)
        mBody->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

Vec2 PhysicsBody::PointVelocity(Vec2 worldPoint) const
{
    return mBody ? FromB2(mBody->GetLinearVelocityFromWorldPoint(ToB2(worldPoint))) : Vec2{};
}

void PhysicsBody::AddForce(Vec2 force, ForceMode2D mode)
{
    if (!mBody)
        return;
    // An impulse changes velocity at once, a force acts over the next step. For a dynamic body of
    // mass 2, an impulse of 6 adds 3 units per second, while a force of 6 over a 0.02 s step adds
    // 0.06.
    if (mode == ForceMode2D::Impulse)
        mBody->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
        mBody->ApplyForceToCenter(ToB2(force), true);
}

void PhysicsBody::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode)
{
    if (!mBody)
        return;
    // Off the centre of mass, this also changes the spin.
    if (mode == ForceMode2D::Impulse)
        mBody->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
    else
        mBody->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}

void PhysicsBody::AddTorque(float torque, ForceMode2D mode)
{
    if (!mBody)
        return;
    if (mode == ForceMode2D::Impulse)
        mBody->ApplyAngularImpulse(torque, true);
    else
        mBody->ApplyTorque(torque, true);
}

void PhysicsBody::MovePosition(Vec2 position)
{
    // Only stored here; a second call before the next step replaces the first.
    if (!mDestroyed)
        mMoveTarget = position;
}

void PhysicsBody::MoveRotation(float degrees)
{
    if (!mDestroyed)
        mMoveRotation = degrees;
}

void PhysicsBody::BeginMove(float dt)
{
    // Also rejects a dt that is not a number. mMoving then stays false, so EndMove does nothing
    // and the targets wait for a later step.
    if (!mBody || !(dt > 0))
        return;
    mSavedVelocity = LinearVelocity();
    mSavedAngular = mBody->GetAngularVelocity();
    // The velocity that covers the distance in one step: from x = 1 to x = 1.5 with dt 0.02 gives
    // 25.
    if (mMoveTarget)
        mBody->SetLinearVelocity(ToB2((*mMoveTarget - Position()) * (1.0f / dt)));
    // The difference is not wrapped, so going from 350 to 10 degrees turns back through 340.
    if (mMoveRotation)
        mBody->SetAngularVelocity((*mMoveRotation * kDeg2Rad - mBody->GetAngle()) / dt);
    mMoving = true;
}

void PhysicsBody::EndMove()
{
    if (!mMoving)
        return;
    mMoving = false;
    if (mBody)
    {
        // Contacts or rounding may have stopped the body short, so it is set exactly on the
        // target. A part without a target keeps what the step gave it.
        Vec2 p = mMoveTarget ? *mMoveTarget : Position();
        float a = mMoveRotation ? *mMoveRotation * kDeg2Rad : mBody->GetAngle();
        mBody->SetTransform(ToB2(p), a);
        // Both velocities are put back, even if only one target was set, so the move leaves no
        // momentum behind.
        mBody->SetLinearVelocity(ToB2(mSavedVelocity));
        mBody->SetAngularVelocity(mSavedAngular);
    }
    mMoveTarget.reset();
    mMoveRotation.reset();
}

float PhysicsBody::Mass() const { return mBody ? mBody->GetMass() : 0.0f; }

void PhysicsBody::SetMass(float mass)
{
    // A bad value is ignored and the old mass stays.
    if (!(mass > 0) || !std::isfinite(mass))
        return;
    mMass = mass;
    // The deferred call reads mMass when it runs, so the last value set wins. With auto mass on,
    // the value is kept but has no effect yet.
    mWorld->RunOrDefer([this] { UpdateMass(); });
}

void PhysicsBody::SetUseAutoMass(bool automatic)
{
    mUseAutoMass = automatic;
    mWorld->RunOrDefer([this] { UpdateMass(); });
}

float PhysicsBody::Inertia() const { return mBody ? mBody->GetInertia() : 0.0f; }

void PhysicsBody::UpdateMass()
{
    if (!mBody || mDestroyed)
        return;
    // Starts again from the shapes and their densities, so repeated calls do not build on an
    // earlier scaled result.
    mBody->ResetMassData();
    if (mBody->GetType() != b2_dynamicBody || mUseAutoMass)
        return;
    b2MassData md;
    mBody->GetMassData(&md);
    // Keep the shape's distribution (centre and inertia) but at the set mass.
    float autoMass = md.mass;
    float cc = b2Dot(md.center, md.center);
    // Box2D gives inertia about the body's origin, but only the part about the centre of mass
    // scales with mass. With shape mass 2, cc 1 and I 5, the central part is 3; a set mass of 4
    // doubles it to 6, and adding 4 * 1 gives 10.
    float centralI = md.I - autoMass * cc;
    // With no colliders, or only zero density, there is no shape mass to scale; the body gets its
    // set mass but no inertia.
    float ratio = autoMass > 0 ? mMass / autoMass : 0.0f;
    md.mass = mMass;
    md.I = centralI > 0 ? centralI * ratio + mMass * cc : 0.0f;
    // Box2D aborts unless the inertia it derives about the centre is
    // positive; without a usable one the body simply does not turn.
    if (md.I > 0 && !(md.I - md.mass * b2Dot(md.center, md.center) > 0.0f))
        md.I = 0;
    mBody->SetMassData(&md);
}

float PhysicsBody::GravityScale() const { return mBody ? mBody->GetGravityScale() : 0.0f; }
void PhysicsBody::SetGravityScale(float scale)
{
    if (mBody)
        mBody->SetGravityScale(scale);
}
float PhysicsBody::LinearDrag() const { return mBody ? mBody->GetLinearDamping() : 0.0f; }
void PhysicsBody::SetLinearDrag(float drag)
{
    // Negative damping would speed the body up. With the arguments in this order, a value that is
    // not a number also becomes 0.
    if (mBody)
        mBody->SetLinearDamping(std::max(0.0f, drag));
}
float PhysicsBody::AngularDrag() const { return mBody ? mBody->GetAngularDamping() : 0.0f; }
void PhysicsBody::SetAngularDrag(float drag)
{
    if (mBody)
        mBody->SetAngularDamping(std::max(0.0f, drag));
}
bool PhysicsBody::FreezeRotation() const { return mBody && mBody->IsFixedRotation(); }
void PhysicsBody::SetFreezeRotation(bool freeze)
{
    if (mDestroyed)
        return;
    mWorld->RunOrDefer([this, freeze] {
        if (!mBody)
            return;
        mBody->SetFixedRotation(freeze);
        // SetFixedRotation makes Box2D derive the mass again, so the set mass has to be put back.
        UpdateMass();
    });
}
bool PhysicsBody::IsBullet() const { return mBody && mBody->IsBullet(); }
void PhysicsBody::SetBullet(bool bullet)
{
    if (mBody)
        mBody->SetBullet(bullet);
}
bool PhysicsBody::IsAwake() const { return mBody && mBody->IsAwake(); }
void PhysicsBody::WakeUp()
{
    if (mBody)
        mBody->SetAwake(true);
}
void PhysicsBody::Sleep()
{
    // Box2D also clears the velocities and pending forces when a body is put to sleep.
    if (mBody)
        mBody->SetAwake(false);
}
bool PhysicsBody::SleepingAllowed() const { return mBody && mBody->IsSleepingAllowed(); }
void PhysicsBody::SetSleepingAllowed(bool allowed)
{
    if (mBody)
        mBody->SetSleepingAllowed(allowed);
}

PhysicsCollider* PhysicsBody::AddCollider(const ColliderDef& def)
{
    if (mDestroyed)
        return nullptr;
    // The collider is owned and listed at once, so the returned pointer can be used even if its
    // fixtures are built only after the step.
    auto owned = std::unique_ptr<PhysicsCollider>(new PhysicsCollider(this, def));
    PhysicsCollider* c = owned.get();
    mOwnedColliders.push_back(std::move(owned));
    mColliders.push_back(c);
    mWorld->RunOrDefer([this, c] {
        // It may have been destroyed between the request and this call.
        if (c->mDestroyed)
            return;
        c->BuildFixtures();
        UpdateMass();
    });
    return c;
}

void PhysicsBody::DestroyCollider(PhysicsCollider* collider)
{
    if (!collider || collider->mBody != this || collider->mDestroyed)
        return;
    mWorld->RunOrDefer([this, collider] {
        // Two requests in one step both get this far; the second finds the flag set and stops.
        if (collider->mDestroyed)
            return;
        // Marked dead before its fixtures go, because removing them ends contacts and code reached
        // from there must see it as destroyed.
        collider->mDestroyed = true;
        collider->mLifetime.Expire();
        collider->DestroyFixtures();
        mWorld->ForgetCollider(collider);
        mColliders.erase(std::remove(mColliders.begin(), mColliders.end(), collider), mColliders.end());
        for (auto it = mOwnedColliders.begin(); it != mOwnedColliders.end(); ++it)
        {
            if (it->get() == collider)
            {
                // Handed to the world instead of freed here, since deferred calls may still hold
                // the raw pointer and read mDestroyed through it.
                mWorld->mDeadColliders.push_back(std::move(*it));
                mOwnedColliders.erase(it);
                break;
            }
        }
        UpdateMass();
    });
}

} // namespace engine

