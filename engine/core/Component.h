#pragma once

// Component: behaviour attached to a GameObject. The engine calls the virtual
// callbacks below; every call goes through an error boundary, so an exception
// thrown by one callback is logged with the object and component names and
// the frame goes on.
//
// Lifecycle:
//  - Awake runs once when the component is created (AddComponent), and for a
//    whole instantiated template or loaded scene after the tree exists, in
//    ExecutionOrder() then tree pre-order. OnEnable follows Awake when the
//    component is enabled and its object active in the hierarchy.
//  - OnEnable/OnDisable run on every change of "enabled and active in hierarchy".
//  - Start runs once, before the first FixedUpdate or Update after creation,
//    while enabled and active.
//  - OnDestroy runs when the component or its object is destroyed (after
//    OnDisable when it was enabled).

#include <string>
#include <vector>

#include "engine/core/Collision.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine
{

class GameObject;
class Transform;
class World;

class Component : public Object
{
public:
    ~Component() override;

    // Creation priority for templates and scenes: lower runs first. Layout
    // adapters declare a negative value, scene scripts a positive one. A
    // subclass hides this with its own static function.
    static int ExecutionOrder() { return 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(const Collider2DHit&) {}
    virtual void OnTriggerExit2D(const Collider2DHit&) {}
    virtual void OnDestroy() {}

    GameObject* GetGameObject() const { return mGameObject; }
    Transform* GetTransform() const;

    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy (and not destroyed).
    bool IsActiveAndEnabled() const;

    // The object's name (components have no name of their own).
    const std::string& Name() const;
    // The C++ class name without namespace, for logs.
    std::string TypeName() const;
    int Priority() const { return mExecutionOrder; }

    template <typename T, typename... Args> T* AddComponent(Args&&... args);
    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;

protected:
    Component() = default;
    // Components that never take per-frame callbacks (Transform) opt out of the update list.
    virtual bool TakesFrameCallbacks() const { return true; }

private:
    friend class GameObject;
    friend class World;

    GameObject* mGameObject = nullptr;
    int mExecutionOrder = 0;
    int mUpdateIndex = -1;
    bool mEnabled = true;
    bool mAwoken = false;
    bool mStarted = false;
    bool mEnableCalled = false; // OnEnable ran and OnDisable has not yet
    bool mDestroyPending = false;
    bool mDestroyDone = false;
};

} // namespace engine

#include "engine/core/GameObject.h"
