/*
 * Keeps collider components in step with the physics world. Setters write into mDef or a shape
 * field, and Refresh turns that stored state into a PhysicsCollider on the right body. That body
 * is the one of the object's Rigidbody2D, or a static body the collider owns itself. The raw
 * pointers mCollider and mOwnBody may be used only while their watches report alive, since the
 * physics objects can go first. Simple properties are also passed to the live collider at once,
 * while a shape change drops it and leaves the rebuild to the next Refresh.
 */
#include "engine/physics/Collider2D.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine
{

namespace
{

bool ReadVec2(const nlohmann::json& j, Vec2& out)
{
    // The size is checked before j[0] and j[1] are read. On failure out is untouched, so a caller
    // can pass a live field and keep its old value.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

// Unlike ReadVec2, this changes out even on failure: [[0, 0], [1]] leaves one point behind.
// Callers therefore read into a temporary and commit it only on success.
bool ReadPath(const nlohmann::json& j, std::vector<Vec2>& out)
{
    if (!j.is_array())
        return false;
    out.clear();
    for (const auto& p : j)
    {
        Vec2 v;
        if (!ReadVec2(p, v))
            return false;
        out.push_back(v);
    }
    return true;
}

} // namespace

Collider2D::~Collider2D()
{
    // OnDestroy makes the same call, so Remove can run twice for one collider.
    if (Physics2D::Available())
        Physics2D::Remove(this);
}

void Collider2D::Awake() { Physics2D::Add(this); }

void Collider2D::OnEnable() { Physics2D::MarkDirty(); }

void Collider2D::OnDisable() { Release(); }

void Collider2D::OnDestroy()
{
    Release();
    if (Physics2D::Available())
        Physics2D::Remove(this);
}

void Collider2D::Release()
{
    // The collider goes before the own body, because it is destroyed through Body(), which must
    // still exist. A dead watch means mCollider may dangle, so only the pointer is reset.
    if (mColliderWatch.Alive())
        mCollider->Body()->DestroyCollider(mCollider);
    mCollider = nullptr;
    mColliderWatch = Watch();
    ReleaseOwnBody();
}

void Collider2D::ReleaseOwnBody()
{
    if (mOwnBodyWatch.Alive() && Physics2D::Available())
        Physics2D::World().DestroyBody(mOwnBody);
    mOwnBody = nullptr;
    mOwnBodyWatch = Watch();
}

Rigidbody2D* Collider2D::AttachedRigidbody() const
{
    // A Rigidbody2D that is no longer alive counts as none, so the next Refresh moves the collider
    // to a static body of its own.
    Rigidbody2D* rb = GetComponent<Rigidbody2D>();
    return rb && rb->IsAlive() ? rb : nullptr;
}

// Works in two steps: find the body the collider belongs on, then make, move or update the
// collider to suit. It can be called repeatedly, as it changes only what differs, apart from
// passing on scale and layer.
void Collider2D::Refresh()
{
    if (!IsActiveAndEnabled() || !Physics2D::Available())
    {
        Release();
        return;
    }
    Transform* t = GetTransform();
    PhysicsBody* target = nullptr;
    if (Rigidbody2D* rb = AttachedRigidbody())
    {
        // Part of that body, or of none while it has no body.
        ReleaseOwnBody();
        // This is null while the Rigidbody2D has no body. The collider is then dropped below and
        // built by a later Refresh.
        target = rb->Body();
    }
    else
    {
        Vec2 pos = t->Position().XY();
        float angle = t->EulerAngles().z;
        // The own body is created once and afterwards only moved. Small rotation differences are
        // ignored: 90 against 90.0005 is within 1e-3, so the body is left alone.
        if (!mOwnBodyWatch.Alive())
        {
            BodyDef def;
            def.type = BodyType::Static;
            def.position = pos;
            def.rotation = angle;
            mOwnBody = Physics2D::World().CreateBody(def);
            if (mOwnBody)
            {
                mOwnBody->SetTag(GetGameObject()->Name());
                mOwnBodyWatch = mOwnBody->GetWatch();
            }
        }
        else if (!(mOwnBody->Position() == pos) || std::fabs(mOwnBody->Rotation() - angle) > 1e-3f)
            mOwnBody->SetTransform(pos, angle);
        // Still null if CreateBody returned nothing, in which case no collider is built this time.
        target = mOwnBodyWatch.Alive() ? mOwnBody : nullptr;
    }

    // A collider is not carried over to another body; it is destroyed here and built again below.
    // This relies on the watch being dead if ReleaseOwnBody has just destroyed the body it sat on.
    if (mColliderWatch.Alive() && mCollider->Body() != target)
    {
        mCollider->Body()->DestroyCollider(mCollider);
        mColliderWatch = Watch();
        mCollider = nullptr;
    }
    if (!target)
        return;

    Vec3 s = t->LossyScale();
    Vec2 scale{s.x, s.y};
    int layer = GetGameObject()->Layer();
    if (!mColliderWatch.Alive())
    {
        // Works on a copy, so the shape, scale, layer and userData of this build are not stored in
        // mDef.
        ColliderDef def = mDef;
        FillShape(def);
        def.scale = scale;
        def.layer = layer;
        def.userData = this;
        mCollider = target->AddCollider(def);
        mColliderWatch = mCollider ? mCollider->GetWatch() : Watch();
        return;
    }
    // Scale and layer come from the object and have no setter here, so they are passed on at each
    // Refresh. The other properties reach a live collider through their setters.
    mCollider->SetScale(scale);
    mCollider->SetLayer(layer);
}

void Collider2D::ShapeChanged()
{
    // Built again at the next refresh.
    if (mColliderWatch.Alive())
        mCollider->Body()->DestroyCollider(mCollider);
    mCollider = nullptr;
    mColliderWatch = Watch();
    Physics2D::MarkDirty();
}

// Like the four setters below, stores the value first, so that it also holds without a live
// collider and goes into the next build.
void Collider2D::SetIsTrigger(bool trigger)
{
    mDef.isTrigger = trigger;
    if (PhysicsCollider* c = Native())
        c->SetTrigger(trigger);
}

void Collider2D::SetOffset(Vec2 offset)
{
    mDef.offset = offset;
    if (PhysicsCollider* c = Native())
        c->SetOffset(offset);
}

void Collider2D::SetFriction(float friction)
{
    mDef.friction = friction;
    if (PhysicsCollider* c = Native())
        c->SetFriction(friction);
}

void Collider2D::SetBounciness(float bounciness)
{
    mDef.bounciness = bounciness;
    if (PhysicsCollider* c = Native())
        c->SetBounciness(bounciness);
}

void Collider2D::SetDensity(float density)
{
    mDef.density = density;
    if (PhysicsCollider* c = Native())
        c->SetDensity(density);
}

// Fills only the stored fields, which take effect when the collider is next built. Missing keys
// keep their current values; a flag or number of the wrong type is skipped without a message.
void Collider2D::Deserialize(const nlohmann::json& props)
{
    if (!props.is_object())
        return;
    if (auto it = props.find("isTrigger"); it != props.end() && it->is_boolean())
        mDef.isTrigger = it->get<bool>();
    if (auto it = props.find("offset"); it != props.end() && !ReadVec2(*it, mDef.offset))
        Log::Error("{0} on '{1}': \"offset\" must be [x, y]", TypeName(), GetGameObject()->Path());
    auto number = [&](const char* key, float& out) {
        if (auto it = props.find(key); it != props.end() && it->is_number())
            out = it->get<float>();
    };
    number("friction", mDef.friction);
    number("bounciness", mDef.bounciness);
    number("density", mDef.density);
    DeserializeShape(props);
}

void BoxCollider2D::SetSize(Vec2 size)
{
    mSize = size;
    ShapeChanged();
}

void BoxCollider2D::FillShape(ColliderDef& def) const
{
    def.shape = ColliderShape::Box;
    def.size = mSize;
}

void BoxCollider2D::DeserializeShape(const nlohmann::json& props)
{
    if (auto it = props.find("size"); it != props.end() && !ReadVec2(*it, mSize))
        Log::Error("BoxCollider2D on '{0}': \"size\" must be [w, h]", GetGameObject()->Path());
}

void CircleCollider2D::SetRadius(float radius)
{
    mRadius = radius;
    ShapeChanged();
}

void CircleCollider2D::FillShape(ColliderDef& def) const
{
    def.shape = ColliderShape::Circle;
    def.radius = mRadius;
}

void CircleCollider2D::DeserializeShape(const nlohmann::json& props)
{
    if (auto it = props.find("radius"); it != props.end() && it->is_number())
        mRadius = it->get<float>();
}

void PolygonCollider2D::SetPathCount(int count)
{
    // A negative count becomes 0. Growing adds empty paths at the end.
    mPaths.resize(size_t(std::max(0, count)));
    ShapeChanged();
}

// An index out of range gives a shared empty path rather than an error. The reference otherwise
// points into mPaths, so it should not be held across a change of the paths.
const std::vector<Vec2>& PolygonCollider2D::GetPath(int index) const
{
    static const std::vector<Vec2> kNone;
    return index >= 0 && index < int(mPaths.size()) ? mPaths[size_t(index)] : kNone;
}

void PolygonCollider2D::SetPath(int index, std::vector<Vec2> points)
{
    if (index < 0)
        return;
    // Fills the gap with empty paths: index 2 on an empty collider gives three paths, of which 0
    // and 1 are empty.
    if (index >= int(mPaths.size()))
        mPaths.resize(size_t(index) + 1);
    mPaths[size_t(index)] = std::move(points);
    ShapeChanged();
}

void PolygonCollider2D::FillShape(ColliderDef& def) const
{
    def.shape = ColliderShape::Polygon;
    def.paths = mPaths;
}

void PolygonCollider2D::DeserializeShape(const nlohmann::json& props)
{
    if (auto it = props.find("points"); it != props.end())
    {
        std::vector<Vec2> path;
        if (ReadPath(*it, path))
            mPaths = {path};
        else
            Log::Error("PolygonCollider2D on '{0}': \"points\" must be [[x, y], ...]", GetGameObject()->Path());
    }
    // Read after "points", so when both keys are valid "paths" wins.
    if (auto it = props.find("paths"); it != props.end())
    {
        std::vector<std::vector<Vec2>> paths;
        bool ok = it->is_array();
        for (const auto& p : *it)
        {
            std::vector<Vec2> path;
            // After the first bad path ok stays false and ReadPath is no longer called. The
            // collected paths are then discarded and mPaths keeps its old value.
            ok = ok && ReadPath(p, path);
            paths.push_back(std::move(path));
        }
        if (ok)
            mPaths = std::move(paths);
        else
            Log::Error("PolygonCollider2D on '{0}': \"paths\" must be [[[x, y], ...], ...]", GetGameObject()->Path());
    }
}

} // namespace engine
