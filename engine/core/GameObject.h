#pragma once

// GameObject: a named node of the scene tree with a built-in Transform (a
// RectTransform for UI objects) and a list of components. Objects are owned
// by the World: roots by the scene list, others by their parent. Hold a
// Handle<GameObject> for anything that may outlive a frame.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine
{

class Transform;
class RectTransform;

class GameObject final : public Object
{
public:
    // A new active object with a Transform, at the root of the active scene
    // or under parent (local position, rotation and scale left at identity).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // The same with a RectTransform.
    static GameObject* CreateUI(std::string name = "GameObject", Transform* parent = nullptr);
    // The first active object with this name, searched in scene order (roots, then pre-order).
    static GameObject* Find(std::string_view name);

    ~GameObject() override;

    const std::string& Name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }
    const std::string& Tag() const { return mTag; }
    void SetTag(std::string tag) { mTag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return mTag == tag; }
    int Layer() const { return mLayer; }
    void SetLayer(int layer) { mLayer = layer; }

    bool ActiveSelf() const { return mActiveSelf; }
    bool ActiveInHierarchy() const { return mActiveInHierarchy; }
    void SetActive(bool active);

    Transform* GetTransform() const { return mTransform; }
    // The RectTransform of a UI object, nullptr for a plain one.
    RectTransform* GetRectTransform() const;

    // True from the moment Destroy or DestroyImmediate was called on it or an ancestor.
    bool IsDestroyed() const { return mDestroyed; }
    bool IsDontDestroyOnLoad() const;
    // Name and id of the scene the object's root belongs to.
    const std::string& SceneName() const;
    int SceneId() const;
    // "Root/Child/Node", for logs.
    std::string Path() const;

    template <typename T, typename... Args> T* AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        static_assert(!std::is_base_of_v<Transform, T>, "every object has its transform already");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AttachComponent(std::move(owned), T::ExecutionOrder());
        return raw;
    }
    template <typename T> T* GetComponent() const
    {
        for (const auto& c : mComponents)
            if (!c->mDestroyPending)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (const auto& c : mComponents)
            if (!c->mDestroyPending)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    out.push_back(t);
        return out;
    }
    // This object, then its descendants in pre-order; objects inactive in the
    // hierarchy are skipped unless includeInactive.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !mActiveInHierarchy)
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (const auto& child : mChildren)
            if (T* t = child->GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // This object, then its ancestors.
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const
    {
        for (const GameObject* g = this; g; g = g->mParent)
            if (includeInactive || g->mActiveInHierarchy)
                if (T* t = g->GetComponent<T>())
                    return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return mComponents; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return mChildren; }
    GameObject* Parent() const { return mParent; }

private:
    friend class World;
    friend class Transform;
    friend class Component;

    GameObject(std::string name, bool ui);
    static GameObject* CreateObject(std::string name, Transform* parent, bool ui);
    void AttachComponent(std::unique_ptr<Component> component, int executionOrder);
    template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const
    {
        if (!includeInactive && !mActiveInHierarchy)
            return;
        for (const auto& c : mComponents)
            if (!c->mDestroyPending)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    out.push_back(t);
        for (const auto& child : mChildren)
            child->CollectInChildren(out, includeInactive);
    }

    std::string mName;
    std::string mTag = "Untagged";
    int mLayer = 0;
    int mSceneId = 0;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = true;
    bool mDestroyed = false;
    bool mInCreationBatch = false;
    Transform* mTransform = nullptr; // also mComponents[0]
    GameObject* mParent = nullptr;
    std::vector<std::unique_ptr<Component>> mComponents;
    std::vector<std::unique_ptr<GameObject>> mChildren;
};

// Destroy at the end of the frame's deferred-destroy stage: the object leaves
// its parent's children and every handle reads as none at once; OnDisable and
// OnDestroy run at the stage (children first), then memory is released.
void Destroy(GameObject* object);
void Destroy(Component* component);
// The same, with OnDisable/OnDestroy run at once. Memory is still released at
// the deferred-destroy stage, so a caller's raw pointers stay valid this frame.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
// Keep a root object (and its subtree) across single-mode scene loads.
void DontDestroyOnLoad(GameObject* object);
// First active object with this name (see GameObject::Find).
GameObject* FindGameObject(std::string_view name);

template <typename T, typename... Args> T* Component::AddComponent(Args&&... args)
{
    return mGameObject->AddComponent<T>(std::forward<Args>(args)...);
}
template <typename T> T* Component::GetComponent() const { return mGameObject->GetComponent<T>(); }
template <typename T> std::vector<T*> Component::GetComponents() const { return mGameObject->GetComponents<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const
{
    return mGameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const
{
    return mGameObject->GetComponentsInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent(bool includeInactive) const
{
    return mGameObject->GetComponentInParent<T>(includeInactive);
}

} // namespace engine
