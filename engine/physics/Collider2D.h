#pragma once

// Collider components. A collider joins the body of the Rigidbody2D on its
// own object; an object without one gets a static body of its own. The
// shape is built at the object's world scale and rebuilt when that changes;
// the object's layer is the collider's physics layer.

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsCollider.h"

namespace engine
{

class Rigidbody2D;

class Collider2D : public Component
{
public:
    ~Collider2D() override;

    bool IsTrigger() const { return mDef.isTrigger; }
    void SetIsTrigger(bool trigger);
    Vec2 Offset() const { return mDef.offset; }
    void SetOffset(Vec2 offset);
    // The shared material's values.
    float Friction() const { return mDef.friction; }
    void SetFriction(float friction);
    float Bounciness() const { return mDef.bounciness; }
    void SetBounciness(float bounciness);
    float Density() const { return mDef.density; }
    void SetDensity(float density);

    // The Rigidbody2D whose body this collider is part of, if any.
    Rigidbody2D* AttachedRigidbody() const;
    PhysicsCollider* Native() const { return mColliderWatch.Alive() ? mCollider : nullptr; }
    // Brings the collider up to date with its object now (normally done by
    // the physics step and before queries).
    void Refresh();

    // Template properties: "isTrigger", "offset" [x, y], "friction",
    // "bounciness", "density", and each shape's own.
    void Deserialize(const nlohmann::json& props);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider2D() = default;
    virtual void FillShape(ColliderDef& def) const = 0;
    virtual void DeserializeShape(const nlohmann::json&) {}
    // Rebuilds the built shape after a shape property changed.
    void ShapeChanged();

private:
    friend class Physics2D;
    void Release();
    void ReleaseOwnBody();

    ColliderDef mDef;
    PhysicsCollider* mCollider = nullptr;
    Watch mColliderWatch;
    PhysicsBody* mOwnBody = nullptr;
    Watch mOwnBodyWatch;
};

class BoxCollider2D : public Collider2D
{
public:
    Vec2 Size() const { return mSize; }
    void SetSize(Vec2 size);

protected:
    void FillShape(ColliderDef& def) const override;
    void DeserializeShape(const nlohmann::json& props) override; // "size" [w, h]

private:
    Vec2 mSize{1, 1};
};

class CircleCollider2D : public Collider2D
{
public:
    float Radius() const { return mRadius; }
    void SetRadius(float radius);

protected:
    void FillShape(ColliderDef& def) const override;
    void DeserializeShape(const nlohmann::json& props) override; // "radius"

private:
    float mRadius = 0.5f;
};

class PolygonCollider2D : public Collider2D
{
public:
    int PathCount() const { return int(mPaths.size()); }
    void SetPathCount(int count);
    const std::vector<Vec2>& GetPath(int index) const;
    void SetPath(int index, std::vector<Vec2> points);
    // Path 0.
    const std::vector<Vec2>& Points() const { return GetPath(0); }
    void SetPoints(std::vector<Vec2> points) { SetPath(0, std::move(points)); }

protected:
    void FillShape(ColliderDef& def) const override;
    // "points" [[x, y], ...] for one path, or "paths" [[[x, y], ...], ...].
    void DeserializeShape(const nlohmann::json& props) override;

private:
    std::vector<std::vector<Vec2>> mPaths;
};

} // namespace engine
