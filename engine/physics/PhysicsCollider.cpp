/*
 * Keeps a definition of shape and material and turns it into Box2D fixtures on the owning body.
 * Shape changes are written to the definition and rebuild the fixtures, while friction, bounciness
 * and the trigger flag are set on the existing ones. A polygon is split into convex pieces, so one
 * collider may have many fixtures; a disabled or too small one has none but keeps its definition
 * for a later build. Where fixtures are rebuilt or their density changes, the body's mass is
 * worked out again.
 */
#include "engine/physics/PhysicsCollider.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Box2DConvert.h"
#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine
{

// Only stores the definition; the body builds the fixtures once the collider is in its lists.
PhysicsCollider::PhysicsCollider(PhysicsBody* body, const ColliderDef& def) : mBody(body), mDef(def) {}

void PhysicsCollider::SetBox(Vec2 size, Vec2 offset)
{
    mDef.shape = ColliderShape::Box;
    mDef.size = size;
    mDef.offset = offset;
    Rebuild();
}

void PhysicsCollider::SetCircle(float radius, Vec2 offset)
{
    mDef.shape = ColliderShape::Circle;
    mDef.radius = radius;
    mDef.offset = offset;
    Rebuild();
}

void PhysicsCollider::SetPaths(std::vector<std::vector<Vec2>> paths)
{
    mDef.shape = ColliderShape::Polygon;
    mDef.paths = std::move(paths);
    // New paths are a new shape, so a failure is worth reporting again.
    mLoggedSkip = false;
    Rebuild();
}

void PhysicsCollider::SetOffset(Vec2 offset)
{
    // A rebuild destroys the fixtures and the contacts they are in, so an unchanged value must not
    // cause one.
    if (offset == mDef.offset)
        return;
    mDef.offset = offset;
    Rebuild();
}

void PhysicsCollider::SetScale(Vec2 worldScale)
{
    if (worldScale == mDef.scale)
        return;
    mDef.scale = worldScale;
    Rebuild();
}

void PhysicsCollider::SetFriction(float friction)
{
    mDef.friction = friction;
    for (b2Fixture* f : mFixtures)
        f->SetFriction(friction);
    // A Box2D contact keeps the mixed friction it got when it was made, so contacts that already
    // exist have to be told to mix again.
    if (mBody->mBody)
        for (b2ContactEdge* ce = mBody->mBody->GetContactList(); ce; ce = ce->next)
            ce->contact->ResetFriction();
}

void PhysicsCollider::SetBounciness(float bounciness)
{
    mDef.bounciness = bounciness;
    for (b2Fixture* f : mFixtures)
        f->SetRestitution(bounciness);
    // Restitution is stored in the contact in the same way.
    if (mBody->mBody)
        for (b2ContactEdge* ce = mBody->mBody->GetContactList(); ce; ce = ce->next)
            ce->contact->ResetRestitution();
}

void PhysicsCollider::SetDensity(float density)
{
    if (mDestroyed)
        return;
    mDef.density = density;
    PhysicsWorld* world = mBody->mWorld;
    world->RunOrDefer([this] {
        if (mDestroyed)
            return;
        // Reads the definition when it runs, so the last density set wins. Box2D does not update
        // the body's mass on SetDensity, hence the call after the loop.
        for (b2Fixture* f : mFixtures)
            f->SetDensity(std::max(0.0f, mDef.density));
        mBody->UpdateMass();
    });
}

void PhysicsCollider::SetTrigger(bool trigger)
{
    mDef.isTrigger = trigger;
    for (b2Fixture* f : mFixtures)
        f->SetSensor(trigger);
}

void PhysicsCollider::SetEnabled(bool enabled)
{
    if (mDestroyed || enabled == mDef.enabled)
        return;
    // The definition changes at once, but the fixtures follow only when the call runs.
    // BuildFixtures makes none while enabled is false, so the same lines serve both directions.
    mDef.enabled = enabled;
    mBody->mWorld->RunOrDefer([this] {
        if (mDestroyed)
            return;
        DestroyFixtures();
        BuildFixtures();
        mBody->UpdateMass();
    });
}

void PhysicsCollider::SetLayer(int layer)
{
    if (mDestroyed || layer == mDef.layer)
        return;
    mDef.layer = layer;
    mBody->mWorld->RunOrDefer([this] {
        if (mDestroyed)
            return;
        // Makes Box2D filter existing contacts again and look for new pairs, so the layer changes
        // without new fixtures.
        for (b2Fixture* f : mFixtures)
            f->Refilter();
    });
}

void PhysicsCollider::Rebuild()
{
    if (mDestroyed)
        return;
    PhysicsWorld* world = mBody->mWorld;
    world->RunOrDefer([this, world] {
        if (mDestroyed)
            return;
        {
            // Destroying fixtures ends their contacts, so the hold covers just that part and is
            // over before the new fixtures are made.
            PhysicsWorld::HoldScope hold(*world);
            DestroyFixtures();
        }
        BuildFixtures();
        mBody->UpdateMass();
    });
}

void PhysicsCollider::DestroyFixtures()
{
    b2Body* body = mBody->mBody;
    if (body)
        for (b2Fixture* f : mFixtures)
            body->DestroyFixture(f);
    // Cleared even without a Box2D body, since its fixtures are freed along with it and the
    // pointers would be stale.
    mFixtures.clear();
}

// Adds to mFixtures without clearing it, so on a rebuild DestroyFixtures has to run first or the
// shapes would be doubled.
void PhysicsCollider::BuildFixtures()
{
    b2Body* body = mBody->mBody;
    if (!body || mDestroyed || !mDef.enabled)
        return;

    b2FixtureDef fd;
    fd.friction = mDef.friction;
    fd.restitution = mDef.bounciness;
    fd.density = std::max(0.0f, mDef.density);
    fd.isSensor = mDef.isTrigger;
    // Lets code that gets a fixture from Box2D find this collider.
    fd.userData.pointer = reinterpret_cast<uintptr_t>(this);

    const Vec2 s = mDef.scale;
    // Warns once and then stays quiet until a build succeeds, so a shape rebuilt often does not
    // fill the log.
    auto skip = [this](const std::string& why) {
        if (!mLoggedSkip)
            Log::Warning("Physics: collider on body '{0}' not built: {1}", mBody->Tag(), why);
        mLoggedSkip = true;
    };
    // An object shrunk to (nearly) nothing, as while it scales in or out, has
    // no shape for that moment; only that is skipped without a warning. A
    // shape too small at its own size, or a scale that is not a number, is
    // still reported.
    const bool finiteScale = std::isfinite(s.x) && std::isfinite(s.y);
    // True if either axis is below 1 in size: (0.5, 2) counts as shrunk, (1, 1) and the mirrored
    // (-1, 1) do not.
    const bool shrunk = finiteScale && !(std::min(std::fabs(s.x), std::fabs(s.y)) >= 1.0f);

    switch (mDef.shape)
    {
    case ColliderShape::Box:
    {
        // A mirrored scale must not give a negative half size, while the centre keeps the sign:
        // width 2, offset 1 and scale -3 give hx 3 and centre x -3.
        float hx = std::fabs(mDef.size.x * s.x) * 0.5f;
        float hy = std::fabs(mDef.size.y * s.y) * 0.5f;
        Vec2 center = Vec2::Scale(mDef.offset, s);
        // Written as a negated >= so that a value that is not a number fails as well.
        if (!(hx >= kMinExtent && hy >= kMinExtent) || !std::isfinite(hx) || !std::isfinite(hy) ||
            !std::isfinite(center.x) || !std::isfinite(center.y))
        {
            // Measures the box at its own size, to tell one that is small only through its scale
            // from one that was too small to begin with.
            const float ownHx = std::fabs(mDef.size.x) * 0.5f, ownHy = std::fabs(mDef.size.y) * 0.5f;
            if (!(shrunk && ownHx >= kMinExtent && ownHy >= kMinExtent && std::isfinite(ownHx) &&
                  std::isfinite(ownHy) && std::isfinite(mDef.offset.x) && std::isfinite(mDef.offset.y)))
                skip("box below the minimum size");
            return;
        }
        b2PolygonShape shape;
        shape.SetAsBox(hx, hy, ToB2(center), 0);
        fd.shape = &shape;
        // Box2D copies the shape, so a local one is enough.
        mFixtures.push_back(body->CreateFixture(&fd));
        break;
    }
    case ColliderShape::Circle:
    {
        // A circle cannot become an ellipse, so the larger axis decides: radius 0.5 at scale (2,
        // 3) gives 1.5.
        float r = mDef.radius * std::max(std::fabs(s.x), std::fabs(s.y));
        Vec2 center = Vec2::Scale(mDef.offset, s);
        if (!(r >= kMinExtent) || !std::isfinite(r) || !std::isfinite(center.x) || !std::isfinite(center.y))
        {
            if (!(shrunk && mDef.radius >= kMinExtent && std::isfinite(mDef.radius) &&
                  std::isfinite(mDef.offset.x) && std::isfinite(mDef.offset.y)))
                skip("circle below the minimum size");
            return;
        }
        b2CircleShape shape;
        shape.m_p = ToB2(center);
        shape.m_radius = r;
        fd.shape = &shape;
        mFixtures.push_back(body->CreateFixture(&fd));
        break;
    }
    case ColliderShape::Polygon:
    {
        // Below this scale no pieces are made at all; with a finite scale that happens without a
        // warning.
        if (!(std::min(std::fabs(s.x), std::fabs(s.y)) >= kMinWorldScale))
        {
            if (!finiteScale)
                skip("polygon below the minimum world scale");
            return;
        }
        std::vector<Vec2> outline;
        std::vector<std::vector<Vec2>> pieces;
        for (size_t p = 0; p < mDef.paths.size(); ++p)
        {
            outline.clear();
            // The offset is added before scaling, so it scales too: point x 1 with offset 1 at
            // scale 2 lands on 4.
            for (Vec2 v : mDef.paths[p])
                outline.push_back(Vec2::Scale(v + mDef.offset, s));
            std::string why;
            if (!ConvexDecomposition::Decompose(outline, pieces, &why))
            {
                skip(Format("path {0}: {1}", p, why));
                // Only this path is left out; the others still get their fixtures.
                continue;
            }
            for (const auto& piece : pieces)
            {
                // The array has a fixed size, so a piece may have at most b2_maxPolygonVertices
                // points.
                b2Vec2 verts[b2_maxPolygonVertices];
                for (size_t i = 0; i < piece.size(); ++i)
                    verts[i] = ToB2(piece[i]);
                b2PolygonShape shape;
                shape.Set(verts, int32(piece.size()));
                fd.shape = &shape;
                mFixtures.push_back(body->CreateFixture(&fd));
            }
        }
        break;
    }
    }
    // One built fixture is enough to let a later failure be reported again.
    if (!mFixtures.empty())
        mLoggedSkip = false;
}

} // namespace engine
