/*
 * Runs a b2World together with its bodies, distance joints, contact events and spatial queries.
 * Step passes gravity, joint settings and body moves to Box2D; meanwhile the Listener turns
 * contacts between pieces into enter and exit events per collider pair, which wait in mEvents
 * until DispatchEvents hands them out. Destruction and refiltering asked for while Box2D is locked
 * are deferred to the end of the step. Destroyed objects are marked and parked in the mDead lists
 * until ReleaseGraveyard, so that queued events can still read them. Overlap and circle queries
 * gather fixtures by bounding box, filter them with Accepts, then test the exact shapes.
 */
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/physics/Box2DConvert.h"
#include "engine/physics/SweptCircle.h"

namespace engine
{

namespace
{

// One gravity shared by all worlds. Step copies it into Box2D each time, so a change takes effect
// at a world's next step.
Vec2 gGravity = PhysicsWorld::kDefaultGravity;

// Maps a fixture back to its collider through the user data pointer. Null comes back for a fixture
// without one, and callers must allow for that.
PhysicsCollider* ColliderOf(b2Fixture* f)
{
    return f ? reinterpret_cast<PhysicsCollider*>(f->GetUserData().pointer) : nullptr;
}

// Adapts a lambda to Box2D's query callback. The lambda returns true to go on with the search and
// false to stop it.
template <typename F> struct QueryFn final : b2QueryCallback
{
    F fn;
    explicit QueryFn(F f) : fn(std::move(f)) {}
    bool ReportFixture(b2Fixture* fixture) override { return fn(fixture); }
};

// Visits fixtures whose broad-phase boxes meet lo..hi. Box2D pads those boxes, so a visit does not
// prove an overlap and callers still test the shape. A collider with several pieces can turn up
// several times.
template <typename F> void Query(b2World* world, Vec2 lo, Vec2 hi, F fn)
{
    QueryFn<F> cb(std::move(fn));
    b2AABB box;
    box.lowerBound = ToB2(lo);
    box.upperBound = ToB2(hi);
    world->QueryAABB(&cb, box);
}

// Corners of a polygon fixture in world coordinates.
int WorldCorners(const b2Fixture* f, Vec2* out)
{
    // The cast holds only for polygon fixtures, so callers sort out circles first. The out array
    // needs room for b2_maxPolygonVertices points.
    const auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
    const b2Transform& xf = f->GetBody()->GetTransform();
    for (int i = 0; i < poly->m_count; ++i)
        out[i] = FromB2(b2Mul(xf, poly->m_vertices[i]));
    return poly->m_count;
}

Vec2 WorldCircleCenter(const b2Fixture* f)
{
    const auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
    return FromB2(b2Mul(f->GetBody()->GetTransform(), circle->m_p));
}

// Separating-axis test of two convex polygons; touching is not overlapping.
bool ConvexOverlap(const Vec2* a, int na, const Vec2* b, int nb)
{
    auto separated = [](const Vec2* p, int np, const Vec2* q, int nq) {
        for (int i = 0; i < np; ++i)
        {
            Vec2 e = p[(i + 1) % np] - p[i];
            // For corners in counter-clockwise order, as Box2D stores them, this normal points
            // outwards. It is not unit length, which is harmless because both projections share
            // the same scale.
            Vec2 n{e.y, -e.x};
            float maxP = -INFINITY, minQ = INFINITY;
            for (int k = 0; k < np; ++k)
                maxP = std::max(maxP, Vec2::Dot(n, p[k] - p[i]));
            for (int k = 0; k < nq; ++k)
                minQ = std::min(minQ, Vec2::Dot(n, q[k] - p[i]));
            // The polygons are apart along this normal when the nearest corner of q is no nearer
            // than the farthest corner of p. Equality counts as apart, so shared edges do not
            // overlap.
            if (minQ >= maxP)
                return true;
        }
        return false;
    };
    // Both polygons must supply axes: the separating edge may belong to either one.
    return !separated(a, na, b, nb) && !separated(b, nb, a, na);
}

// Whether the centre's path passes within radius of the box (slab test on
// the box grown by the radius): a cheap filter before the exact sweep.
bool SegmentNearBox(const b2AABB& box, Vec2 o, Vec2 d, float length, float radius)
{
    // tmin..tmax is the part of the path inside the slabs tested so far. For a box spanning x
    // 2..3, radius 0.5, origin x 0 and direction (1, 0), the x slab gives 1.5..3.5; with length 1
    // that leaves 1.5 > 1, so the box is rejected.
    float tmin = 0, tmax = length;
    const float lo[2] = {box.lowerBound.x - radius, box.lowerBound.y - radius};
    const float hi[2] = {box.upperBound.x + radius, box.upperBound.y + radius};
    const float org[2] = {o.x, o.y};
    const float dir[2] = {d.x, d.y};
    for (int i = 0; i < 2; ++i)
    {
        // A path parallel to this slab never crosses its sides, so it is either inside throughout
        // or misses. Handling it here also avoids dividing by nearly zero.
        if (std::fabs(dir[i]) < 1e-12f)
        {
            if (org[i] < lo[i] || org[i] > hi[i])
                return false;
            continue;
        }
        float inv = 1.0f / dir[i];
        float t1 = (lo[i] - org[i]) * inv, t2 = (hi[i] - org[i]) * inv;
        if (t1 > t2)
            std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax)
            return false;
    }
    return true;
}

// Keeps one entry per collider however many of its pieces match. The search is linear, and the
// order of first discovery is preserved.
void AddUnique(std::vector<PhysicsCollider*>& list, PhysicsCollider* c)
{
    if (std::find(list.begin(), list.end(), c) == list.end())
        list.push_back(c);
}

} // namespace

// Receives Box2D's callbacks and passes them to the world. They arrive while the world is stepping
// or destroying something, so they only update records and queue events; no user handler runs from
// here.
struct PhysicsWorld::Listener final : b2ContactListener, b2ContactFilter, b2DestructionListener
{
    PhysicsWorld& world;
    explicit Listener(PhysicsWorld& w) : world(w) {}

    // Replaces Box2D's default filter, so the layer matrix decides instead of the fixtures' own
    // filter bits. A fixture with no collider behind it collides with nothing.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override
    {
        PhysicsCollider* ca = ColliderOf(a);
        PhysicsCollider* cb = ColliderOf(b);
        if (!ca || !cb || ca->IsDestroyed() || cb->IsDestroyed())
            return false;
        return world.mMatrix.Get(ca->Layer(), cb->Layer());
    }

    void BeginContact(b2Contact* contact) override
    {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        ContactEvent e;
        bool trigger = fa->IsSensor() || fb->IsSensor();
        e.type = trigger ? ContactEventType::TriggerEnter : ContactEventType::CollisionEnter;
        b2Body* ba = fa->GetBody();
        b2Body* bb = fb->GetBody();
        // Triggers have no contact points, so their relative velocity is measured at the centre of
        // mass of body A. Solid contacts move this to the first contact point below.
        b2Vec2 at = ba->GetWorldCenter();
        if (!trigger)
        {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            // Box2D's world normal already points from fixture A to fixture B, which is the
            // direction ContactEvent promises.
            e.pointCount = contact->GetManifold()->pointCount;
            e.normal = FromB2(wm.normal);
            for (int i = 0; i < e.pointCount && i < 2; ++i)
                e.points[i] = FromB2(wm.points[i]);
            if (e.pointCount > 0)
                at = wm.points[0];
        }
        // Begin-contact runs before the solver acts on the new contact, so
        // these are the approach velocities.
        e.relativeVelocity = FromB2(ba->GetLinearVelocityFromWorldPoint(at) - bb->GetLinearVelocityFromWorldPoint(at));
        world.OnBegin(fa, fb, e);
    }

    void EndContact(b2Contact* contact) override { world.OnEnd(contact->GetFixtureA(), contact->GetFixtureB()); }

    // Box2D calls this only when a joint goes down with one of its bodies. An explicit
    // DestroyJoint does not trigger it, so that path calls OnJointLost itself.
    void SayGoodbye(b2Joint* joint) override
    {
        auto* j = reinterpret_cast<PhysicsDistanceJoint*>(joint->GetUserData().pointer);
        if (j)
            world.OnJointLost(j);
    }
    // Nothing is left to do for fixtures: DestroyBody empties each collider's fixture list before
    // Box2D frees them.
    void SayGoodbye(b2Fixture*) override {}
};

// Mixes both pointers into one hash. The result depends on their order, so keys must be built with
// the lower address first, as OnBegin and OnEnd do; otherwise one pair could get two entries.
size_t PhysicsWorld::PairKeyHash::operator()(const PairKey& k) const
{
    auto h1 = std::hash<const void*>()(k.a);
    auto h2 = std::hash<const void*>()(k.b);
    return h1 ^ (h2 + 0x9e3779b97f4a7c15ull + (h1 << 6) + (h1 >> 2));
}

PhysicsWorld::PhysicsWorld() : mWorld(std::make_unique<b2World>(ToB2(gGravity))), mListener(std::make_unique<Listener>(*this))
{
    mWorld->SetContactListener(mListener.get());
    mWorld->SetContactFilter(mListener.get());
    mWorld->SetDestructionListener(mListener.get());
    // Bodies stay awake unless the owner turns sleeping on through SetAllowSleeping.
    mWorld->SetAllowSleeping(false);
}

PhysicsWorld::~PhysicsWorld()
{
    // Watches expire and the raw Box2D pointers are dropped before the Box2D world is freed, so no
    // wrapper is left pointing into it.
    mLifetime.Expire();
    for (auto& b : mBodies)
    {
        b->mDestroyed = true;
        b->mLifetime.Expire();
        for (PhysicsCollider* c : b->mColliders)
        {
            c->mDestroyed = true;
            c->mLifetime.Expire();
            c->mFixtures.clear();
        }
        b->mBody = nullptr;
    }
    for (auto& j : mJoints)
    {
        j->mJoint = nullptr;
        j->mLifetime.Expire();
    }
    // The Box2D world frees its bodies without calling back.
    mWorld->SetContactListener(nullptr);
    mWorld->SetContactFilter(nullptr);
    mWorld->SetDestructionListener(nullptr);
    mWorld.reset();
}

Vec2 PhysicsWorld::Gravity() { return gGravity; }

void PhysicsWorld::SetGravity(Vec2 gravity)
{
    if (std::isfinite(gravity.x) && std::isfinite(gravity.y))
        gGravity = gravity;
}

void PhysicsWorld::SetIterations(int velocityIterations, int positionIterations)
{
    // Values below 1 are raised to 1, so each solver phase runs at least once per step.
    mVelocityIterations = std::max(1, velocityIterations);
    mPositionIterations = std::max(1, positionIterations);
}

void PhysicsWorld::SetAllowSleeping(bool allow) { mWorld->SetAllowSleeping(allow); }

bool PhysicsWorld::InStep() const { return mWorld->IsLocked(); }

// Unlike InStep, this also copes with mWorld being null, as it is once the destructor has reset
// it.
bool PhysicsWorld::Locked() const { return mWorld && mWorld->IsLocked(); }

// Runs fn at once when Box2D is unlocked, otherwise queues it for the end of the step. Deferred
// work must check its preconditions again, since earlier entries in the queue may have changed
// them.
void PhysicsWorld::RunOrDefer(std::function<void()> fn)
{
    if (Locked())
        mDeferred.push_back(std::move(fn));
    else
        fn();
}

void PhysicsWorld::RunDeferred()
{
    while (!mDeferred.empty())
    {
        // The queue is moved out before running because a callback may add to it, which would
        // invalidate the iteration. The outer loop then picks up whatever was added.
        auto batch = std::move(mDeferred);
        mDeferred.clear();
        for (auto& fn : batch)
            fn();
    }
}

void PhysicsWorld::Step(float dt)
{
    // The negated comparison also refuses NaN. A step started from within a step is ignored.
    if (!(dt > 0) || !std::isfinite(dt) || Locked())
        return;
    // A handler may call Step during DispatchEvents. The batch being dispatched can still name
    // dead colliders, so nothing is freed until the dispatch is over.
    if (mDispatching == 0)
        ReleaseGraveyard();
    mWorld->SetGravity(ToB2(gGravity));
    // Reapplied before each step because a spring's stiffness is computed from body masses that
    // may have changed.
    for (auto& j : mJoints)
        j->Apply();
    for (auto& b : mBodies)
        if (b->HasMove())
            b->BeginMove(dt);
    mWorld->Step(dt, mVelocityIterations, mPositionIterations);
    for (auto& b : mBodies)
        b->EndMove();
    // Runs after the solver, so a pair that touched again in this step has already cancelled its
    // hold in OnBegin. Deferred work comes last, when Box2D is unlocked.
    ResolveHeldPairs();
    RunDeferred();
}

void PhysicsWorld::ResolveHeldPairs()
{
    for (auto it = mPairs.begin(); it != mPairs.end();)
    {
        PairState& s = it->second;
        // OnEnd sets heldSteps to 2, so a pair that stays apart drops to 1 after the first step
        // and to 0 after the second, when its exit is queued.
        if (s.heldSteps > 0 && s.touching == 0 && --s.heldSteps == 0)
        {
            ContactEvent e;
            e.type = s.trigger ? ContactEventType::TriggerExit : ContactEventType::CollisionExit;
            // The colliders come in the key's address order here, so A and B may be swapped
            // compared with the enter event.
            e.colliderA = it->first.a;
            e.colliderB = it->first.b;
            mEvents.push_back(e);
            it = mPairs.erase(it);
        }
        else
            ++it;
    }
}

void PhysicsWorld::OnBegin(b2Fixture* fa, b2Fixture* fb, const ContactEvent& proto)
{
    PhysicsCollider* ca = ColliderOf(fa);
    PhysicsCollider* cb = ColliderOf(fb);
    if (!ca || !cb || ca->mDestroyed || cb->mDestroyed)
        return;
    PairKey key = ca < cb ? PairKey{ca, cb} : PairKey{cb, ca};
    PairState& s = mPairs[key];
    // Counts touching pieces. If two pieces of one collider touch the same box, the count goes 0,
    // 1, 2 and only the first begin queues an enter.
    if (s.touching++ > 0)
        return;
    if (s.heldSteps > 0)
    {
        // Touching again after a rebuild: the same contact, no new enter.
        s.heldSteps = 0;
        return;
    }
    // Remembered for the exit, which takes its type from this stored flag rather than from the
    // fixtures.
    s.trigger = proto.IsTrigger();
    ContactEvent e = proto;
    // The fixtures' order is kept here, not the key's, because the normal and relative velocity in
    // proto are given from A to B.
    e.colliderA = ca;
    e.colliderB = cb;
    mEvents.push_back(e);
}

void PhysicsWorld::OnEnd(b2Fixture* fa, b2Fixture* fb)
{
    PhysicsCollider* ca = ColliderOf(fa);
    PhysicsCollider* cb = ColliderOf(fb);
    if (!ca || !cb)
        return;
    PairKey key = ca < cb ? PairKey{ca, cb} : PairKey{cb, ca};
    auto it = mPairs.find(key);
    if (it == mPairs.end())
        return;
    // Contacts of a destroyed collider end silently: the pair is dropped and no exit event is
    // queued.
    if (ca->mDestroyed || cb->mDestroyed)
    {
        mPairs.erase(it);
        return;
    }
    PairState& s = it->second;
    if (--s.touching > 0)
        return;
    // While contacts are being held, an end is not reported yet. The pair stays in the map, and
    // OnBegin or ResolveHeldPairs settles it.
    if (mHolding > 0)
    {
        s.touching = 0;
        s.heldSteps = 2;
        return;
    }
    ContactEvent e;
    e.type = s.trigger ? ContactEventType::TriggerExit : ContactEventType::CollisionExit;
    e.colliderA = ca;
    e.colliderB = cb;
    mEvents.push_back(e);
    mPairs.erase(it);
}

// Removes the pairs of a collider that is going away. Held pairs have no Box2D contact left to end
// them, so without this ResolveHeldPairs would later queue an exit naming the dead collider.
void PhysicsWorld::ForgetCollider(PhysicsCollider* collider)
{
    for (auto it = mPairs.begin(); it != mPairs.end();)
    {
        if (it->first.a == collider || it->first.b == collider)
            it = mPairs.erase(it);
        else
            ++it;
    }
}

void PhysicsWorld::DispatchEvents(const std::function<void(const ContactEvent&)>& callback)
{
    // Without a callback the events stay queued for a later call.
    if (mEvents.empty() || !callback)
        return;
    // Handlers may cause new events; those collect in mEvents and wait for the next dispatch
    // instead of growing the list being walked.
    std::vector<ContactEvent> batch = std::move(mEvents);
    mEvents.clear();
    Watch alive = mLifetime.GetWatch();
    ++mDispatching;
    for (const ContactEvent& e : batch)
    {
        // An earlier handler may have destroyed either collider. Reading the flag is possible
        // because mDispatching keeps the graveyard from being released.
        if (e.colliderA->mDestroyed || e.colliderB->mDestroyed)
            continue;
        // A throwing handler must not stop the remaining events or skip the decrement of
        // mDispatching below, which would keep the graveyard from ever being released.
        try
        {
            callback(e);
        }
        catch (const std::exception& ex)
        {
            Log::Error("Physics: contact handler failed: {0}", ex.what());
        }
        catch (...)
        {
            Log::Error("Physics: contact handler failed");
        }
        // Members may not be touched once the world is gone, so this leaves without decrementing
        // mDispatching. The batch and the watch are locals and remain usable.
        if (!alive.Alive())
            return; // the world went away inside the handler
    }
    // With nested dispatches only the outermost one frees dead objects, since outer batches may
    // still refer to them.
    if (--mDispatching == 0)
        ReleaseGraveyard();
}

void PhysicsWorld::ReleaseGraveyard()
{
    if (mDeadBodies.empty() && mDeadColliders.empty() && mDeadJoints.empty())
        return;
    // Queued events must not outlive the colliders they name.
    std::erase_if(mEvents, [](const ContactEvent& e) { return e.colliderA->mDestroyed || e.colliderB->mDestroyed; });
    mDeadBodies.clear();
    mDeadColliders.clear();
    mDeadJoints.clear();
}

PhysicsBody* PhysicsWorld::CreateBody(const BodyDef& def)
{
    if (Locked())
    {
        Log::Error("Physics: a body cannot be created during the step");
        return nullptr;
    }
    auto body = std::unique_ptr<PhysicsBody>(new PhysicsBody(this, def));
    PhysicsBody* raw = body.get();
    mBodies.push_back(std::move(body));
    return raw;
}

void PhysicsWorld::DestroyBody(PhysicsBody* body)
{
    if (!body || body->mWorld != this || body->mDestroyed)
        return;
    RunOrDefer([this, body] {
        // Two requests for the same body can be queued during one step, so the flag is checked
        // again when the work runs.
        if (body->mDestroyed)
            return;
        // Marked before Box2D is called, because the contact ends that mWorld->DestroyBody
        // triggers look at the flags to stay silent.
        body->mDestroyed = true;
        body->mLifetime.Expire();
        for (PhysicsCollider* c : body->mColliders)
        {
            c->mDestroyed = true;
            c->mLifetime.Expire();
            c->mFixtures.clear();
        }
        // Box2D ends the body's contacts (ignored now) and says goodbye to
        // its joints, which break.
        mWorld->DestroyBody(body->mBody);
        body->mBody = nullptr;
        for (PhysicsCollider* c : body->mColliders)
            ForgetCollider(c);
        for (auto it = mBodies.begin(); it != mBodies.end(); ++it)
        {
            if (it->get() == body)
            {
                // The wrapper moves to the graveyard instead of being freed, as queued events may
                // still point at its colliders.
                mDeadBodies.push_back(std::move(*it));
                mBodies.erase(it);
                break;
            }
        }
    });
}

// Created on first use as a static body with no fixtures at the origin. It gives joints without a
// connected body something to attach to, and never takes part in collisions.
b2Body* PhysicsWorld::GroundBody()
{
    if (!mGround)
    {
        b2BodyDef bd;
        bd.type = b2_staticBody;
        mGround = mWorld->CreateBody(&bd);
    }
    return mGround;
}

PhysicsDistanceJoint* PhysicsWorld::CreateDistanceJoint(const DistanceJointDef& def)
{
    // A null connectedBody is accepted and means the ground body. Identical bodies are refused
    // because Box2D requires two different ones.
    if (Locked() || !def.body || def.body->mWorld != this || def.body->mDestroyed || def.body == def.connectedBody ||
        (def.connectedBody && (def.connectedBody->mWorld != this || def.connectedBody->mDestroyed)))
    {
        Log::Error("Physics: distance joint refused (missing, destroyed or identical bodies, or inside the step)");
        return nullptr;
    }
    // The constructor is private and open to this class as a friend; std::make_unique could not
    // reach it.
    auto joint = std::unique_ptr<PhysicsDistanceJoint>(new PhysicsDistanceJoint(this, def));
    PhysicsDistanceJoint* raw = joint.get();
    mJoints.push_back(std::move(joint));
    return raw;
}

// Shared end of both ways to lose a joint. Box2D has freed or is about to free the native joint,
// so the pointer is only cleared, and the wrapper is parked in the graveyard.
void PhysicsWorld::OnJointLost(PhysicsDistanceJoint* joint)
{
    joint->mJoint = nullptr;
    joint->mLifetime.Expire();
    for (auto it = mJoints.begin(); it != mJoints.end(); ++it)
    {
        if (it->get() == joint)
        {
            mDeadJoints.push_back(std::move(*it));
            mJoints.erase(it);
            break;
        }
    }
}

void PhysicsWorld::DestroyJoint(PhysicsDistanceJoint* joint)
{
    if (!joint || joint->mWorld != this || joint->IsBroken())
        return;
    RunOrDefer([this, joint] {
        // A body destroyed earlier in the same deferred queue may already have broken this joint.
        if (joint->IsBroken())
            return;
        mWorld->DestroyJoint(joint->mJoint);
        OnJointLost(joint);
    });
}

// Makes Box2D ask ShouldCollide again for existing contacts and look for new pairs. Without it, a
// matrix change would miss pairs whose boxes already overlap.
void PhysicsWorld::RefilterAll()
{
    RunOrDefer([this] {
        for (auto& b : mBodies)
            for (PhysicsCollider* c : b->mColliders)
                for (b2Fixture* f : c->mFixtures)
                    f->Refilter();
    });
}

void PhysicsWorld::SetMatrix(const CollisionMatrix& matrix)
{
    mMatrix = matrix;
    RefilterAll();
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore)
{
    // Skips the costly refilter when the pair is already in the wanted state.
    if (mMatrix.Get(a, b) == !ignore)
        return;
    mMatrix.Set(a, b, !ignore);
    RefilterAll();
}

bool PhysicsWorld::Accepts(const PhysicsCollider* c, int32_t mask, bool hitTriggers) const
{
    return c && !c->mDestroyed && c->mDef.enabled && LayerMask::Contains(mask, c->mDef.layer) &&
           (hitTriggers || !c->mDef.isTrigger);
}

PhysicsCollider* PhysicsWorld::OverlapPoint(Vec2 point, int32_t layerMask, bool hitTriggers) const
{
    // Returns the first match in Box2D's query order, which says nothing about distance or depth.
    auto all = OverlapPointAll(point, layerMask, hitTriggers);
    return all.empty() ? nullptr : all.front();
}

std::vector<PhysicsCollider*> PhysicsWorld::OverlapPointAll(Vec2 point, int32_t layerMask, bool hitTriggers) const
{
    std::vector<PhysicsCollider*> out;
    b2Vec2 p = ToB2(point);
    Query(mWorld.get(), point, point, [&](b2Fixture* f) {
        PhysicsCollider* c = ColliderOf(f);
        if (Accepts(c, layerMask, hitTriggers) && f->TestPoint(p))
            AddUnique(out, c);
        return true;
    });
    return out;
}

PhysicsCollider* PhysicsWorld::OverlapCircle(Vec2 center, float radius, int32_t layerMask, bool hitTriggers) const
{
    auto all = OverlapCircleAll(center, radius, layerMask, hitTriggers);
    return all.empty() ? nullptr : all.front();
}

std::vector<PhysicsCollider*> PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, int32_t layerMask,
                                                             bool hitTriggers) const
{
    std::vector<PhysicsCollider*> out;
    // Refuses negative, NaN and infinite radii; a radius of 0 is allowed.
    if (!(radius >= 0) || !std::isfinite(radius))
        return out;
    Vec2 ext{radius, radius};
    Query(mWorld.get(), center - ext, center + ext, [&](b2Fixture* f) {
        PhysicsCollider* c = ColliderOf(f);
        if (!Accepts(c, layerMask, hitTriggers))
            return true;
        bool hit;
        if (f->GetType() == b2Shape::e_circle)
            hit = SweptCircle::OverlapsCircle(center, radius, WorldCircleCenter(f), f->GetShape()->m_radius);
        else
        {
            Vec2 corners[b2_maxPolygonVertices];
            int n = WorldCorners(f, corners);
            hit = SweptCircle::OverlapsPolygon(center, radius, corners, n);
        }
        if (hit)
            AddUnique(out, c);
        return true;
    });
    return out;
}

std::vector<PhysicsCollider*> PhysicsWorld::OverlapBoxAll(Vec2 center, Vec2 size, float degrees, int32_t layerMask,
                                                          bool hitTriggers) const
{
    std::vector<PhysicsCollider*> out;
    // Half extents; taking absolute values makes negative sizes work like positive ones.
    Vec2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    if (!std::isfinite(h.x) || !std::isfinite(h.y))
        return out;
    float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
    Vec2 box[4];
    const Vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (int i = 0; i < 4; ++i)
    {
        // Rotates each corner, then widens the bounds to hold it. A 4 x 2 box at 90 degrees has
        // its corner (2, 1) turned to (-1, 2), and its bounds become 2 wide and 4 high.
        box[i] = center + Vec2{local[i].x * c - local[i].y * s, local[i].x * s + local[i].y * c};
        lo = {std::min(lo.x, box[i].x), std::min(lo.y, box[i].y)};
        hi = {std::max(hi.x, box[i].x), std::max(hi.y, box[i].y)};
    }
    Query(mWorld.get(), lo, hi, [&](b2Fixture* f) {
        PhysicsCollider* col = ColliderOf(f);
        if (!Accepts(col, layerMask, hitTriggers))
            return true;
        bool hit;
        if (f->GetType() == b2Shape::e_circle)
            hit = SweptCircle::OverlapsPolygon(WorldCircleCenter(f), f->GetShape()->m_radius, box, 4);
        else
        {
            Vec2 corners[b2_maxPolygonVertices];
            int n = WorldCorners(f, corners);
            hit = ConvexOverlap(box, 4, corners, n);
        }
        if (hit)
            AddUnique(out, col);
        return true;
    });
    return out;
}

PhysicsHit PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, int32_t layerMask, bool hitTriggers) const
{
    PhysicsHit best;
    Vec2 d = direction.Normalized();
    if (d == Vec2{} || !(distance > 0) || !std::isfinite(distance))
        return best;

    struct Cb final : b2RayCastCallback
    {
        const PhysicsWorld* world;
        int32_t mask;
        bool triggers;
        PhysicsHit hit;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override
        {
            PhysicsCollider* c = ColliderOf(f);
            // Returning -1 tells Box2D to pass over this fixture and leave the ray at its current
            // length.
            if (!world->Accepts(c, mask, triggers))
                return -1;
            hit.collider = c;
            hit.point = FromB2(point);
            hit.normal = FromB2(normal);
            hit.fraction = fraction;
            // Returning the fraction shortens the ray to this hit. Later reports can only be
            // nearer, so the last one stored is the nearest.
            return fraction;
        }
    } cb;
    cb.world = this;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    mWorld->RayCast(&cb, ToB2(origin), ToB2(origin + d * distance));
    if (cb.hit.collider)
    {
        best = cb.hit;
        best.distance = best.fraction * distance;
        best.centroid = best.point;
    }
    return best;
}

PhysicsHit PhysicsWorld::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, int32_t layerMask,
                                    bool hitTriggers) const
{
    std::vector<PhysicsHit> hits;
    CastCircle(origin, radius, direction, distance, layerMask, hitTriggers, false, hits);
    return hits.empty() ? PhysicsHit{} : hits.front();
}

std::vector<PhysicsHit> PhysicsWorld::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                                    int32_t layerMask, bool hitTriggers) const
{
    std::vector<PhysicsHit> hits;
    CastCircle(origin, radius, direction, distance, layerMask, hitTriggers, true, hits);
    return hits;
}

// Sweeps a circle along a path in three passes: gather candidates, rule out colliders overlapped
// at the start, then sweep against the rest. With all set, out gets one hit per collider, sorted
// by distance; otherwise it holds at most the nearest hit.
void PhysicsWorld::CastCircle(Vec2 origin, float radius, Vec2 direction, float distance, int32_t layerMask,
                              bool hitTriggers, bool all, std::vector<PhysicsHit>& out) const
{
    out.clear();
    Vec2 d = direction.Normalized();
    if (d == Vec2{} || !(distance > 0) || !std::isfinite(distance) || !(radius >= 0) || !std::isfinite(radius) ||
        !std::isfinite(origin.x) || !std::isfinite(origin.y))
        return;
    Vec2 end = origin + d * distance;
    Vec2 lo{std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius};
    Vec2 hi{std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius};

    // Scratch lists shared by all casts on this world and refilled each time, so two casts must
    // not run at once.
    auto& candidates = mScratchFixtures;
    auto& ignored = mScratchColliders;
    candidates.clear();
    ignored.clear();
    Query(mWorld.get(), lo, hi, [&](b2Fixture* f) {
        PhysicsCollider* c = ColliderOf(f);
        if (Accepts(c, layerMask, hitTriggers) && SegmentNearBox(f->GetAABB(0), origin, d, distance, radius))
            candidates.emplace_back(f, c);
        return true;
    });

    // A collider the circle already overlaps is ignored as a whole, every
    // piece of it.
    Vec2 corners[b2_maxPolygonVertices];
    for (auto& [f, c] : candidates)
    {
        // WorldCorners fills corners while the arguments are evaluated, so the array is ready when
        // OverlapsPolygon runs.
        bool overlaps;
        if (f->GetType() == b2Shape::e_circle)
            overlaps = SweptCircle::OverlapsCircle(origin, radius, WorldCircleCenter(f), f->GetShape()->m_radius);
        else
            overlaps = SweptCircle::OverlapsPolygon(origin, radius, corners, WorldCorners(f, corners));
        if (overlaps && std::find(ignored.begin(), ignored.end(), c) == ignored.end())
            ignored.push_back(c);
    }

    for (auto& [f, c] : candidates)
    {
        if (std::find(ignored.begin(), ignored.end(), c) != ignored.end())
            continue;
        SweptCircle::Hit h;
        bool met;
        if (f->GetType() == b2Shape::e_circle)
            met = SweptCircle::AgainstCircle(origin, radius, d, distance, WorldCircleCenter(f), f->GetShape()->m_radius,
                                             h);
        else
            met = SweptCircle::AgainstPolygon(origin, radius, d, distance, corners, WorldCorners(f, corners), h);
        if (!met)
            continue;
        PhysicsHit hit;
        hit.collider = c;
        hit.point = h.point;
        hit.normal = h.normal;
        hit.distance = h.distance;
        // A hit at 4 along a cast of 10 gives a fraction of 0.4, and the centroid lies 4 units
        // from the origin.
        hit.fraction = h.distance / distance;
        hit.centroid = origin + d * h.distance;
        // A collider with several pieces yields a single hit, that of its nearest piece.
        auto same = std::find_if(out.begin(), out.end(), [c](const PhysicsHit& x) { return x.collider == c; });
        if (same != out.end())
        {
            if (hit.distance < same->distance)
                *same = hit;
        }
        else if (all || out.empty())
            out.push_back(hit);
        else if (hit.distance < out.front().distance)
            out.front() = hit;
    }
    // Hits at equal distance keep the order in which their colliders were first met.
    if (all)
        std::stable_sort(out.begin(), out.end(),
                         [](const PhysicsHit& a, const PhysicsHit& b) { return a.distance < b.distance; });
}

} // namespace engine
