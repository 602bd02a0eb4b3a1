/*
 * Keeps a game object's pose and a Box2D body in step with each other. Settings live in mType and
 * mDef, so they outlast any one body; Body() builds a body from them on demand, while
 * ExistingBody() only looks. Before a physics step SyncToBody pushes the object's pose to the
 * body, and after it SyncFromBody brings the result back. The pose remembered there lets the next
 * SyncToBody tell a move by code from its own write. mBodyWatch guards mBody, since the world can
 * destroy the body by itself.
 */
#include "engine/physics/Rigidbody2D.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"

namespace engine
{

namespace
{

BodyType ToBodyType(RigidbodyType2D t)
{
    switch (t)
    {
    case RigidbodyType2D::Kinematic: return BodyType::Kinematic;
    case RigidbodyType2D::Static: return BodyType::Static;
    default: return BodyType::Dynamic;
    }
}

// Difference of two angles in degrees, in [0, 180].
float AngleGap(float a, float b)
{
    // Takes the short way round: 350 and 10 differ by 340, which folds to 20.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// In degrees. Absorbs the rounding of a trip through the quaternion, so an untouched object does
// not look moved.
constexpr float kAngleTolerance = 1e-3f;

// The object's world angle about z in degrees, [0, 360). Objects of a 2D
// board turn about z only, which has a cheap closed form.
float ZAngle(const Transform* t)
{
    Quat q = t->Rotation();
    if (std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f)
    {
        // A pure z turn holds the sine and cosine of half the angle in z and w. For z = -0.7071
        // and w = 0.7071, atan2 gives -45 degrees, doubled to -90, and the wrap below makes it
        // 270.
        float a = 2.0f * std::atan2(q.z, q.w) * kRad2Deg;
        a = std::fmod(a, 360.0f);
        if (a < 0)
            a += 360.0f;
        // Adding 360 to a tiny negative angle can round to exactly 360, which must become 0 to
        // stay in range.
        return a >= 360.0f ? a - 360.0f : a;
    }
    return q.EulerAngles().z;
}

// Sets the world angle about z, keeping any turn about x and y.
void SetZAngle(Transform* t, float degrees)
{
    Quat q = t->Rotation();
    if (std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f)
        t->SetRotation(Quat::AngleAxis(degrees, {0, 0, 1}));
    else
    {
        Vec3 e = q.EulerAngles();
        t->SetEulerAngles({e.x, e.y, degrees});
    }
}

} // namespace

// Repeats the removal done in OnDestroy, in case that did not run; the check covers Physics2D
// having gone first.
Rigidbody2D::~Rigidbody2D()
{
    if (Physics2D::Available())
        Physics2D::Remove(this);
}

void Rigidbody2D::Awake() { Physics2D::Add(this); }

void Rigidbody2D::OnEnable() { Physics2D::MarkDirty(); }

void Rigidbody2D::OnDisable() { ReleaseBody(); }

void Rigidbody2D::OnDestroy()
{
    ReleaseBody();
    if (Physics2D::Available())
        Physics2D::Remove(this);
}

void Rigidbody2D::ReleaseBody()
{
    // The world owns the body, so it is destroyed through the world, and only while both still
    // exist. Resetting the watch lets OnDestroy follow OnDisable without destroying anything
    // twice.
    if (mBodyWatch.Alive() && Physics2D::Available())
        Physics2D::World().DestroyBody(mBody);
    mBody = nullptr;
    mBodyWatch = Watch();
    mWritten = false;
}

PhysicsBody* Rigidbody2D::Body()
{
    // A body destroyed elsewhere fails this check, and a new one is made below if the component is
    // active.
    if (mBodyWatch.Alive())
        return mBody;
    if (!IsActiveAndEnabled() || !Physics2D::Available())
        return nullptr;
    Transform* t = GetTransform();
    BodyDef def = mDef;
    def.type = ToBodyType(mType);
    def.position = t->Position().XY();
    def.rotation = ZAngle(t);
    def.userData = this;
    mBody = Physics2D::World().CreateBody(def);
    if (!mBody)
        return nullptr;
    mBody->SetTag(GetGameObject()->Name());
    mBodyWatch = mBody->GetWatch();
    // Velocities set before the body existed are used once.
    mDef.linearVelocity = {};
    mDef.angularVelocity = 0;
    // Any remembered pose came from an earlier body. Clearing this makes the next SyncToBody place
    // a dynamic body at the object's pose.
    mWritten = false;
    return mBody;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type)
{
    mType = type;
    if (PhysicsBody* b = ExistingBody())
        b->SetType(ToBodyType(type));
}

Vec2 Rigidbody2D::Position() const
{
    if (PhysicsBody* b = ExistingBody())
        return b->Position();
    return GetTransform()->Position().XY();
}

void Rigidbody2D::SetPosition(Vec2 position)
{
    Transform* t = GetTransform();
    Vec3 p = t->Position();
    // The object moves first, so a body made by Body() below already starts at the new place. The
    // 2D world has no z, so the object's own is kept.
    t->SetPosition({position.x, position.y, p.z});
    if (PhysicsBody* b = Body())
        b->SetPosition(position);
    mWritten = false;
}

float Rigidbody2D::Rotation() const
{
    if (PhysicsBody* b = ExistingBody())
        return b->Rotation();
    return GetTransform()->EulerAngles().z;
}

void Rigidbody2D::SetRotation(float degrees)
{
    Transform* t = GetTransform();
    SetZAngle(t, degrees);
    if (PhysicsBody* b = Body())
        b->SetRotation(degrees);
    mWritten = false;
}

// Leaves the Transform alone. The flag lets SyncFromBody copy the pose back even for a kinematic
// body; otherwise its object would stay behind and the next SyncToBody would pull the body back to
// it. Without a body the request is dropped.
void Rigidbody2D::MovePosition(Vec2 position)
{
    if (PhysicsBody* b = Body())
    {
        b->MovePosition(position);
        mMoveRequested = true;
    }
}

void Rigidbody2D::MoveRotation(float degrees)
{
    if (PhysicsBody* b = Body())
    {
        b->MoveRotation(degrees);
        mMoveRequested = true;
    }
}

Vec2 Rigidbody2D::Velocity() const
{
    if (PhysicsBody* b = ExistingBody())
        return b->LinearVelocity();
    return mDef.linearVelocity;
}

void Rigidbody2D::SetVelocity(Vec2 velocity)
{
    mDef.linearVelocity = velocity;
    if (PhysicsBody* b = ExistingBody())
        b->SetLinearVelocity(velocity);
}

float Rigidbody2D::AngularVelocity() const
{
    if (PhysicsBody* b = ExistingBody())
        return b->AngularVelocity();
    return mDef.angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    mDef.angularVelocity = degreesPerSecond;
    if (PhysicsBody* b = ExistingBody())
        b->SetAngularVelocity(degreesPerSecond);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode)
{
    // A force is not stored in mDef, so the body is made now if need be to receive it.
    if (PhysicsBody* b = Body())
        b->AddForce(force, mode);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 position, ForceMode2D mode)
{
    if (PhysicsBody* b = Body())
        b->AddForceAtPosition(force, position, mode);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode)
{
    if (PhysicsBody* b = Body())
        b->AddTorque(torque, mode);
}

Vec2 Rigidbody2D::GetPointVelocity(Vec2 worldPoint) const
{
    if (PhysicsBody* b = ExistingBody())
        return b->PointVelocity(worldPoint);
    return mDef.linearVelocity;
}

float Rigidbody2D::Mass() const
{
    // Box2D gives static and kinematic bodies no mass of their own, so for those the stored
    // setting is reported.
    if (PhysicsBody* b = ExistingBody(); b && b->Type() == BodyType::Dynamic)
        return b->Mass();
    return mDef.mass;
}

void Rigidbody2D::SetMass(float mass)
{
    // The negated comparison refuses NaN along with zero and negative masses.
    if (!(mass > 0) || !std::isfinite(mass))
        return;
    mDef.mass = mass;
    if (PhysicsBody* b = ExistingBody())
        b->SetMass(mass);
}

void Rigidbody2D::SetUseAutoMass(bool automatic)
{
    mDef.useAutoMass = automatic;
    if (PhysicsBody* b = ExistingBody())
        b->SetUseAutoMass(automatic);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    mDef.gravityScale = scale;
    if (PhysicsBody* b = ExistingBody())
        b->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float drag)
{
    mDef.linearDrag = drag;
    if (PhysicsBody* b = ExistingBody())
        b->SetLinearDrag(drag);
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    mDef.angularDrag = drag;
    if (PhysicsBody* b = ExistingBody())
        b->SetAngularDrag(drag);
}

void Rigidbody2D::SetFreezeRotation(bool freeze)
{
    mDef.freezeRotation = freeze;
    if (PhysicsBody* b = ExistingBody())
        b->SetFreezeRotation(freeze);
}

void Rigidbody2D::SetBullet(bool bullet)
{
    mDef.bullet = bullet;
    if (PhysicsBody* b = ExistingBody())
        b->SetBullet(bullet);
}

bool Rigidbody2D::IsAwake() const
{
    PhysicsBody* b = ExistingBody();
    return b && b->IsAwake();
}

void Rigidbody2D::WakeUp()
{
    if (PhysicsBody* b = ExistingBody())
        b->WakeUp();
}

void Rigidbody2D::Sleep()
{
    if (PhysicsBody* b = ExistingBody())
        b->Sleep();
}

void Rigidbody2D::SyncToBody()
{
    PhysicsBody* b = Body();
    if (!b)
        return;
    Transform* t = GetTransform();
    Vec2 p = t->Position().XY();
    float a = ZAngle(t);
    // For static and kinematic bodies the object leads, so any difference from the body is
    // corrected. A dynamic body is compared with the pose last written back instead, so that
    // setting the transform again does not disturb a body that only the simulation moved.
    if (b->Type() != BodyType::Dynamic)
    {
        if (!(p == b->Position()) || AngleGap(a, b->Rotation()) > kAngleTolerance)
            b->SetTransform(p, a);
    }
    else if (!mWritten || !(p == mWrittenPosition) || AngleGap(a, mWrittenAngle) > kAngleTolerance)
    {
        // Moved by code since the last write-back: teleport.
        b->SetTransform(p, a);
        mWritten = false;
    }
}

void Rigidbody2D::SyncFromBody()
{
    PhysicsBody* b = ExistingBody();
    bool moved = mMoveRequested;
    // Cleared even when nothing is copied, so a request does not carry over to a later step.
    mMoveRequested = false;
    if (!b || (b->Type() != BodyType::Dynamic && !moved))
        return;
    Transform* t = GetTransform();
    Vec3 p = t->Position();
    Vec2 bp = b->Position();
    t->SetPosition({bp.x, bp.y, p.z});
    SetZAngle(t, b->Rotation());
    // Remember what the object reads now, so that only a move by code
    // counts as a teleport at the next step.
    mWrittenPosition = t->Position().XY();
    // Read back from the Transform rather than taken from the body, because the conversion to a
    // quaternion may change the last digits.
    mWrittenAngle = ZAngle(t);
    mWritten = true;
}

void Rigidbody2D::Deserialize(const nlohmann::json& props)
{
    // Only mType and mDef are filled in; a body that already exists is not updated. Absent keys
    // keep their current settings.
    if (!props.is_object())
        return;
    if (auto it = props.find("bodyType"); it != props.end())
    {
        std::string t = it->is_string() ? it->get<std::string>() : std::string();
        if (t == "Dynamic")
            mType = RigidbodyType2D::Dynamic;
        else if (t == "Kinematic")
            mType = RigidbodyType2D::Kinematic;
        else if (t == "Static")
            mType = RigidbodyType2D::Static;
        else
            Log::Error("Rigidbody2D on '{0}': unknown bodyType", GetGameObject()->Path());
    }
    // Read after bodyType, so it wins when both are given: "Static" with isKinematic false ends as
    // Dynamic.
    if (auto it = props.find("isKinematic"); it != props.end() && it->is_boolean())
        mType = it->get<bool>() ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic;
    auto number = [&](const char* key, float& out) {
        if (auto it = props.find(key); it != props.end() && it->is_number())
            out = it->get<float>();
    };
    auto flag = [&](const char* key, bool& out) {
        if (auto it = props.find(key); it != props.end() && it->is_boolean())
            out = it->get<bool>();
    };
    // Goes through a local so that a mass SetMass would refuse does not reach mDef.
    float mass = mDef.mass;
    number("mass", mass);
    if (mass > 0 && std::isfinite(mass))
        mDef.mass = mass;
    flag("useAutoMass", mDef.useAutoMass);
    number("gravityScale", mDef.gravityScale);
    number("drag", mDef.linearDrag);
    number("angularDrag", mDef.angularDrag);
    flag("freezeRotation", mDef.freezeRotation);
    flag("bullet", mDef.bullet);
}

} // namespace engine
