/*
 * Builds scene objects, links them into the tree and passes lifecycle changes on to the World
 * singleton. A new object is owned by its parent's child list or by the World's roots, and the
 * World is told of it only once that link exists. Scene membership is read from the root, so those
 * queries walk up mParent first. Activation, attachment and destruction do little here and leave
 * the rest to the World.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine
{

GameObject::GameObject(std::string name, bool ui) : mName(std::move(name))
{
    std::unique_ptr<Transform> t = ui ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    // The transform is stored directly instead of through AttachComponent, so the World gets no
    // attach call for it; it is marked awoken and started here. Going in first keeps it at
    // mComponents[0].
    t->mGameObject = this;
    t->mAwoken = true;
    t->mStarted = true;
    mTransform = t.get();
    mComponents.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::CreateObject(std::string name, Transform* parent, bool ui)
{
    // The constructor is private, so std::make_unique could not call it.
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), ui));
    GameObject* raw = owned.get();
    World& world = World::Instance();
    GameObject* p = parent ? parent->GetGameObject() : nullptr;
    if (p && p->IsDestroyed())
    {
        Log::Error("Creating '{0}' under the destroyed '{1}': placed at the scene root instead", raw->mName, p->Path());
        p = nullptr;
    }
    if (p)
    {
        const GameObject* root = p;
        while (root->mParent)
            root = root->mParent;
        raw->mParent = p;
        // Taken from the root, the one object whose id SceneId reads.
        raw->mSceneId = root->mSceneId;
        // Under an inactive parent the new object starts inactive in the hierarchy although its
        // own mActiveSelf is true.
        raw->mActiveInHierarchy = p->mActiveInHierarchy;
        p->mChildren.push_back(std::move(owned));
    }
    else
    {
        raw->mSceneId = world.CreationScene();
        world.AddRoot(std::move(owned));
    }
    world.OnObjectCreated(raw);
    return raw;
}

GameObject* GameObject::Create(std::string name, Transform* parent) { return CreateObject(std::move(name), parent, false); }

GameObject* GameObject::CreateUI(std::string name, Transform* parent)
{
    return CreateObject(std::move(name), parent, true);
}

// Tests a node before its children; an inactive node cuts off its whole subtree.
static GameObject* FindActive(GameObject* node, std::string_view name)
{
    if (!node->ActiveInHierarchy())
        return nullptr;
    if (node->Name() == name)
        return node;
    for (const auto& child : node->Children())
        if (GameObject* found = FindActive(child.get(), name))
            return found;
    return nullptr;
}

GameObject* GameObject::Find(std::string_view name)
{
    for (const auto& root : World::Instance().Roots())
        if (GameObject* found = FindActive(root.get(), name))
            return found;
    return nullptr;
}

GameObject* FindGameObject(std::string_view name) { return GameObject::Find(name); }

RectTransform* GameObject::GetRectTransform() const { return dynamic_cast<RectTransform*>(mTransform); }

void GameObject::SetActive(bool active)
{
    // Compares the object's own flag, not the hierarchy state, so a change under an inactive
    // parent is still recorded.
    if (mActiveSelf == active)
        return;
    mActiveSelf = active;
    World::Instance().SendEnableChanges(this);
}

bool GameObject::IsDontDestroyOnLoad() const
{
    const GameObject* root = this;
    while (root->mParent)
        root = root->mParent;
    return root->mSceneId == World::kDontDestroyOnLoadScene;
}

int GameObject::SceneId() const
{
    const GameObject* root = this;
    while (root->mParent)
        root = root->mParent;
    return root->mSceneId;
}

const std::string& GameObject::SceneName() const { return World::Instance().SceneName(SceneId()); }

std::string GameObject::Path() const
{
    std::string path = mName;
    // Prepends one ancestor per step: "Node", "Child/Node", "Root/Child/Node".
    for (const GameObject* p = mParent; p; p = p->mParent)
        path = p->mName + "/" + path;
    return path;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, int executionOrder)
{
    Component* raw = component.get();
    // Owner and order are set before the World is told, so it receives a component that already
    // knows its object.
    raw->mGameObject = this;
    raw->mExecutionOrder = executionOrder;
    mComponents.push_back(std::move(component));
    World::Instance().OnComponentAttached(raw);
}

void Destroy(GameObject* object)
{
    if (object)
        World::Instance().DestroyObject(object, false);
}

void Destroy(Component* component)
{
    if (component)
        World::Instance().DestroyComponent(component, false);
}

void DestroyImmediate(GameObject* object)
{
    if (object)
        World::Instance().DestroyObject(object, true);
}

void DestroyImmediate(Component* component)
{
    if (component)
        World::Instance().DestroyComponent(component, true);
}

void DontDestroyOnLoad(GameObject* object)
{
    if (!object || object->IsDestroyed())
        return;
    GameObject* root = object;
    while (root->Parent())
        root = root->Parent();
    if (root != object)
        Log::Warning("DontDestroyOnLoad on '{0}', which is not a root: applied to its root", object->Path());
    // A child cannot move alone, since its scene is that of its root; the whole tree goes along.
    World::Instance().MoveRootToScene(root, World::kDontDestroyOnLoadScene);
}

} // namespace engine
