/*
 * Works out world placement by walking up the parent chain, and edits the object tree. Each object
 * is owned by a unique_ptr in its parent's child list, or in the World's root list when it has no
 * parent, so reparenting and reordering move that pointer. World setters convert their argument
 * into the parent's space and store a local value; nothing is cached, so a moved parent shows at
 * once in its children.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine
{

Transform* Transform::Parent() const
{
    GameObject* p = GetGameObject()->Parent();
    return p ? p->GetTransform() : nullptr;
}

Mat4 Transform::LocalToWorldMatrix() const
{
    Transform* p = Parent();
    return p ? p->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

// Uses the parent's matrix alone, since an object's own rotation and scale do not move its origin.
Vec3 Transform::Position() const
{
    Transform* p = Parent();
    return p ? p->LocalToWorldMatrix().MultiplyPoint(LocalPosition()) : LocalPosition();
}

void Transform::SetPosition(const Vec3& position)
{
    Transform* p = Parent();
    SetLocalPosition(p ? p->InverseTransformPoint(position) : position);
}

Quat Transform::Rotation() const
{
    Transform* p = Parent();
    return p ? p->Rotation() * mLocalRotation : mLocalRotation;
}

// World rotation is parent * local, so the parent's inverse goes on the left to solve for the
// local part.
void Transform::SetRotation(const Quat& q)
{
    Transform* p = Parent();
    SetLocalRotation(p ? p->Rotation().Inverse() * q : q);
}

Vec3 Transform::LossyScale() const
{
    Transform* p = Parent();
    return p ? Vec3::Scale(p->LossyScale(), mLocalScale) : mLocalScale;
}

Transform* Transform::Root() const
{
    const Transform* t = this;
    while (Transform* p = t->Parent())
        t = p;
    return const_cast<Transform*>(t);
}

// The walk starts at this object, so it counts as its own child; SetParent relies on that to
// refuse the object itself as parent.
bool Transform::IsChildOf(const Transform* ancestor) const
{
    for (const Transform* t = this; t; t = t->Parent())
        if (t == ancestor)
            return true;
    return false;
}

static float SafeDivide(float a, float b) { return b == 0.0f ? a : a / b; }

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    GameObject* self = GetGameObject();
    if (self->IsDestroyed() || parent == Parent())
        return;
    if (parent)
    {
        if (parent->GetGameObject()->IsDestroyed())
        {
            Log::Error("SetParent of '{0}': the new parent is destroyed", self->Path());
            return;
        }
        if (parent->IsChildOf(this))
        {
            Log::Error("SetParent of '{0}': the new parent '{1}' is inside it", self->Path(),
                       parent->GetGameObject()->Path());
            return;
        }
    }
    // Read before the detach, while the walk still goes through the old parents.
    Vec3 worldPos, worldScale;
    Quat worldRot;
    if (worldPositionStays)
    {
        worldPos = Position();
        worldRot = Rotation();
        worldScale = LossyScale();
    }
    World& world = World::Instance();
    std::unique_ptr<GameObject> owned = world.DetachFromTree(self);
    if (parent)
    {
        GameObject* p = parent->GetGameObject();
        owned->mParent = p;
        p->mChildren.push_back(std::move(owned));
        // The whole subtree takes the scene of its new topmost ancestor.
        const GameObject* root = p;
        while (root->mParent)
            root = root->mParent;
        World::SetSubtreeScene(self, root->mSceneId);
    }
    else
    {
        world.AddRoot(std::move(owned));
    }
    if (worldPositionStays)
    {
        SetRotation(worldRot);
        SetPosition(worldPos);
        // Example: world scale 2 under a parent scale of 4 gives local 0.5. A parent axis of 0
        // keeps the world value instead of dividing by zero.
        Vec3 ps = parent ? parent->LossyScale() : Vec3::One();
        mLocalScale = {SafeDivide(worldScale.x, ps.x), SafeDivide(worldScale.y, ps.y), SafeDivide(worldScale.z, ps.z)};
    }
    world.SendEnableChanges(self);
}

int Transform::ChildCount() const { return static_cast<int>(GetGameObject()->Children().size()); }

Transform* Transform::GetChild(int index) const
{
    const auto& children = GetGameObject()->Children();
    if (index < 0 || index >= static_cast<int>(children.size()))
        return nullptr;
    return children[index]->GetTransform();
}

static std::vector<std::unique_ptr<GameObject>>& SiblingList(GameObject* g)
{
    return g->Parent() ? const_cast<std::vector<std::unique_ptr<GameObject>>&>(g->Parent()->Children())
                       : const_cast<std::vector<std::unique_ptr<GameObject>>&>(World::Instance().Roots());
}

int Transform::GetSiblingIndex() const
{
    const auto& list = SiblingList(GetGameObject());
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == GetGameObject())
            return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index)
{
    auto& list = SiblingList(GetGameObject());
    int from = GetSiblingIndex();
    if (from < 0)
        return;
    int last = static_cast<int>(list.size()) - 1;
    index = index < 0 ? 0 : (index > last ? last : index);
    if (index == from)
        return;
    // The pointer is moved out first, as erasing an entry that still owned the object would
    // destroy it. index is the final place: moving A to 2 in A, B, C leaves B, C after the erase
    // and B, C, A after the insert.
    std::unique_ptr<GameObject> owned = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList(GetGameObject()).size()) - 1); }

// Takes the first child that matches each segment and does not back up: with two children named a,
// "a/b" looks for b in the first one only.
Transform* Transform::Find(std::string_view name) const
{
    const Transform* at = this;
    while (true)
    {
        size_t slash = name.find('/');
        std::string_view segment = name.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& child : at->GetGameObject()->Children())
            if (child->Name() == segment)
            {
                next = child->GetTransform();
                break;
            }
        if (!next)
            return nullptr;
        if (slash == std::string_view::npos)
            return const_cast<Transform*>(next);
        at = next;
        name = name.substr(slash + 1);
    }
}

} // namespace engine
