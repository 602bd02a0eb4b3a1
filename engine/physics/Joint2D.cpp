/*
 * Keeps a distance joint in the physics world matched to the settings of a joint component. Most
 * setters only store a value and set mDirty; Refresh then destroys the old joint and builds a new
 * one from all the stored values. Distance, frequency and damping are instead changed on the live
 * joint, which avoids a rebuild. mJoint may be used only while mJointWatch is alive, and mBroken
 * stops Refresh from building until a connected body is set again.
 */
#include "engine/physics/Joint2D.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine
{

Joint2D::~Joint2D()
{
    if (Physics2D::Available())
        Physics2D::Remove(this);
}

void Joint2D::Awake() { Physics2D::Add(this); }

void Joint2D::OnEnable() { Physics2D::MarkDirty(); }

void Joint2D::OnDisable() { Release(); }

void Joint2D::OnDestroy()
{
    Release();
    if (Physics2D::Available())
        Physics2D::Remove(this);
}

// Can be called repeatedly. The settings stay, and mDirty makes sure a later Refresh builds from
// them.
void Joint2D::Release()
{
    if (mJointWatch.Alive() && Physics2D::Available())
        Physics2D::World().DestroyJoint(mJoint);
    mJoint = nullptr;
    mJointWatch = Watch();
    mDirty = true;
}

void Joint2D::SetConnectedBody(Rigidbody2D* body)
{
    mConnected = body;
    // Kept apart from the handle, which also becomes null when the body is destroyed. Without this
    // flag Refresh would take a lost body for a joint to a world point.
    mHasConnected = body != nullptr;
    mBroken = false;
    Changed();
}

void Joint2D::SetAnchor(Vec2 anchor)
{
    mAnchor = anchor;
    Changed();
}

void Joint2D::SetConnectedAnchor(Vec2 anchor)
{
    mConnectedAnchor = anchor;
    Changed();
}

void Joint2D::SetAutoConfigureDistance(bool automatic)
{
    mAutoConfigure = automatic;
    Changed();
}

void Joint2D::SetDistance(float distance)
{
    // Written this way round so that NaN is rejected along with negative values.
    if (!(distance >= 0))
        return;
    mDistance = distance;
    // An explicit distance turns automatic configuration off, so that a later rebuild uses it.
    mAutoConfigure = false;
    if (PhysicsDistanceJoint* j = Native())
        j->SetDistance(distance);
}

void Joint2D::SetEnableCollision(bool enable)
{
    mEnableCollision = enable;
    Changed();
}

void Joint2D::Refresh()
{
    if (!IsActiveAndEnabled() || !Physics2D::Available())
    {
        Release();
        return;
    }
    if (mBroken)
        return;
    Rigidbody2D* own = GetComponent<Rigidbody2D>();
    PhysicsBody* body = own ? own->Body() : nullptr;
    PhysicsBody* other = nullptr;
    if (mHasConnected)
    {
        Rigidbody2D* connected = mConnected.Get();
        if (!connected)
        {
            // The connected body was destroyed: the joint stays broken.
            mBroken = true;
            Release();
            return;
        }
        other = connected->Body();
        // The connected Rigidbody2D exists but has no body at the moment. That is not a break; a
        // later Refresh tries again.
        if (!other)
            return;
    }
    if (!body)
        return;
    // The joint is kept only if nothing was changed and both ends are still the same bodies. A
    // Rigidbody2D whose body was replaced therefore gets a new joint.
    if (mJointWatch.Alive() && !mDirty && mJoint->Body() == body && mJoint->ConnectedBody() == other)
        return;
    if (mJointWatch.Alive())
        Physics2D::World().DestroyJoint(mJoint);

    DistanceJointDef def;
    def.body = body;
    def.connectedBody = other;
    def.anchor = mAnchor;
    def.connectedAnchor = mConnectedAnchor;
    def.autoConfigureDistance = mAutoConfigure;
    def.distance = mDistance;
    def.enableCollision = mEnableCollision;
    // Runs after the shared fields are set; each kind adds its own, such as the spring's
    // frequency.
    Fill(def);
    mJoint = Physics2D::World().CreateDistanceJoint(def);
    mJointWatch = mJoint ? mJoint->GetWatch() : Watch();
    // Takes back the length the joint really has, so Distance() reports an automatically
    // configured value too.
    if (mJoint)
        mDistance = mJoint->Distance();
    // If creation failed the watch is dead, so the next Refresh tries again even with this
    // cleared.
    mDirty = false;
}

void Joint2D::Deserialize(const nlohmann::json& props, TemplateContext& ctx)
{
    if (!props.is_object())
        return;
    auto vec = [&](const char* key, Vec2& out) {
        auto it = props.find(key);
        if (it == props.end())
            return;
        if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
            out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
        else
            Log::Error("{0} on '{1}': \"{2}\" must be [x, y]", TypeName(), GetGameObject()->Path(), key);
    };
    vec("anchor", mAnchor);
    vec("connectedAnchor", mConnectedAnchor);
    if (auto it = props.find("autoConfigureDistance"); it != props.end() && it->is_boolean())
        mAutoConfigure = it->get<bool>();
    // Negative values are ignored. Unlike SetDistance, this leaves mAutoConfigure as it is, since
    // the template has its own key for that.
    if (auto it = props.find("distance"); it != props.end() && it->is_number() && it->get<float>() >= 0)
        mDistance = it->get<float>();
    if (auto it = props.find("enableCollision"); it != props.end() && it->is_boolean())
        mEnableCollision = it->get<bool>();
    if (auto it = props.find("connectedBody"); it != props.end() && it->is_string())
    {
        std::string path = it->get<std::string>();
        Handle<Joint2D> self(this);
        // The lookup waits until the build is over, because the path may name a node that does not
        // exist yet. The handle covers a joint destroyed in the meantime. ctx is held by
        // reference, so it must outlive the callback.
        ctx.AfterBuild([self, path, &ctx] {
            Joint2D* j = self.Get();
            if (!j)
                return;
            GameObject* node = ctx.FindNode(path);
            Rigidbody2D* rb = node ? node->GetComponent<Rigidbody2D>() : nullptr;
            // If the lookup fails the connection stays as it was, which for a new joint means a
            // fixed world point.
            if (rb)
                j->SetConnectedBody(rb);
            else
                Log::Error("{0} on '{1}': connectedBody '{2}' has no Rigidbody2D", j->TypeName(),
                           j->GetGameObject()->Path(), path);
        });
    }
    DeserializeKind(props);
    Changed();
}

void DistanceJoint2D::SetMaxDistanceOnly(bool maxOnly)
{
    mMaxDistanceOnly = maxOnly;
    Changed();
}

void DistanceJoint2D::Fill(DistanceJointDef& def) const
{
    // Zero means no spring, so the distance is held rigidly.
    def.frequency = 0;
    def.maxDistanceOnly = mMaxDistanceOnly;
}

void DistanceJoint2D::DeserializeKind(const nlohmann::json& props)
{
    if (auto it = props.find("maxDistanceOnly"); it != props.end() && it->is_boolean())
        mMaxDistanceOnly = it->get<bool>();
}

void SpringJoint2D::SetFrequency(float hz)
{
    // Negative values and NaN both become 0. No mDirty is needed: the live joint is changed
    // directly, and a rebuild gets the stored value through Fill.
    mFrequency = hz > 0 ? hz : 0;
    if (PhysicsDistanceJoint* j = Native())
        j->SetFrequency(mFrequency);
}

void SpringJoint2D::SetDampingRatio(float ratio)
{
    mDampingRatio = ratio > 0 ? ratio : 0;
    if (PhysicsDistanceJoint* j = Native())
        j->SetDampingRatio(mDampingRatio);
}

void SpringJoint2D::Fill(DistanceJointDef& def) const
{
    def.frequency = mFrequency;
    def.dampingRatio = mDampingRatio;
}

void SpringJoint2D::DeserializeKind(const nlohmann::json& props)
{
    // A negative number is raised to 0, so -2 is stored as 0, as the setter would do.
    if (auto it = props.find("frequency"); it != props.end() && it->is_number())
        mFrequency = std::max(0.0f, it->get<float>());
    if (auto it = props.find("dampingRatio"); it != props.end() && it->is_number())
        mDampingRatio = std::max(0.0f, it->get<float>());
}

} // namespace engine
