#pragma once

// A collider on a physics body: a box, a circle or polygon outlines, built
// as one or more Box2D fixtures at the collider's world scale. Polygons are
// validated and split into convex pieces first; nothing is built for a
// polygon below kMinWorldScale, nor for a box or circle that would have no
// area.

#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/physics/PhysicsTypes.h"

class b2Fixture;

namespace engine
{

class PhysicsBody;
class PhysicsWorld;

class PhysicsCollider
{
public:
    // Below this world scale (on either axis) no polygon piece is built.
    static constexpr float kMinWorldScale = 0.01f;
    // Below this extent (after scaling) no box or circle is built.
    static constexpr float kMinExtent = 0.0025f;

    PhysicsCollider(const PhysicsCollider&) = delete;
    PhysicsCollider& operator=(const PhysicsCollider&) = delete;

    PhysicsBody* Body() const { return mBody; }
    bool IsDestroyed() const { return mDestroyed; }
    Watch GetWatch() const { return mLifetime.GetWatch(); }

    ColliderShape Shape() const { return mDef.shape; }
    Vec2 Size() const { return mDef.size; }
    float Radius() const { return mDef.radius; }
    Vec2 Offset() const { return mDef.offset; }
    const std::vector<std::vector<Vec2>>& Paths() const { return mDef.paths; }
    Vec2 Scale() const { return mDef.scale; }

    void SetBox(Vec2 size, Vec2 offset);
    void SetCircle(float radius, Vec2 offset);
    void SetPaths(std::vector<std::vector<Vec2>> paths);
    void SetOffset(Vec2 offset);
    // Rebuilds the shape when the scale differs from the current one.
    void SetScale(Vec2 worldScale);

    float Friction() const { return mDef.friction; }
    void SetFriction(float friction);
    float Bounciness() const { return mDef.bounciness; }
    void SetBounciness(float bounciness);
    float Density() const { return mDef.density; }
    void SetDensity(float density);
    bool IsTrigger() const { return mDef.isTrigger; }
    void SetTrigger(bool trigger);
    bool Enabled() const { return mDef.enabled; }
    void SetEnabled(bool enabled);
    int Layer() const { return mDef.layer; }
    // Refilters the collider's contacts against the world's matrix.
    void SetLayer(int layer);

    void* UserData() const { return mDef.userData; }
    void SetUserData(void* data) { mDef.userData = data; }

    // Number of Box2D pieces built (0 when skipped or disabled).
    int PieceCount() const { return int(mFixtures.size()); }
    const std::vector<b2Fixture*>& Fixtures() const { return mFixtures; }

private:
    friend class PhysicsBody;
    friend class PhysicsWorld;

    PhysicsCollider(PhysicsBody* body, const ColliderDef& def);

    void Rebuild();
    void DestroyFixtures();
    void BuildFixtures();

    PhysicsBody* mBody;
    ColliderDef mDef;
    std::vector<b2Fixture*> mFixtures;
    bool mDestroyed = false;
    bool mLoggedSkip = false;
    Lifetime mLifetime;
};

} // namespace engine
