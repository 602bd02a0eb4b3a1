/*
 * Owns the object tree and carries components from Awake through frame callbacks to OnDestroy. New
 * components wake at once, or together and sorted when an outer creation batch ends; Start then
 * runs from a pending list, and only started, active components get the frame stages. Destruction
 * has two steps: objects are marked, detached and moved to a graveyard, and ProcessDestroys later
 * runs the outstanding callbacks and frees the memory. Raw pointers therefore stay usable while
 * callbacks run. Callbacks may create or destroy objects at almost any point, so loops work on
 * lists moved out beforehand or on indices.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TweenManager.h"

namespace engine
{

World& World::Instance()
{
    // Never destroyed: component destructors at exit could otherwise reach
    // singletons that are already gone. Shutdown goes through Reset.
    static World* world = new World();
    return *world;
}

World::World()
{
    mScenes.push_back({kDontDestroyOnLoadScene, "DontDestroyOnLoad"});
    mActiveScene = CreateScene("");
}

// DestroyObject takes the root out of mRoots, which is what ends the loop. Scene ids are not
// restarted, so the new active scene gets an id that was not used before.
void World::Reset()
{
    // The batch lists hold raw pointers, so they are emptied before the objects they name are
    // freed.
    mBatchDepth = 0;
    mBatchObjects.clear();
    mBatchComponents.clear();
    while (!mRoots.empty())
        DestroyObject(mRoots.back().get(), true);
    ProcessDestroys();
    mBehaviours.clear();
    mBehaviourHoles = 0;
    mPendingStarts.clear();
    mScenes.erase(std::remove_if(mScenes.begin(), mScenes.end(),
                                 [](const SceneInfo& s) { return s.id != kDontDestroyOnLoadScene; }),
                  mScenes.end());
    mCreationScene = -1;
    mActiveScene = CreateScene("");
}

static size_t CountSubtree(const GameObject* g)
{
    size_t n = 1;
    for (const auto& c : g->Children())
        n += CountSubtree(c.get());
    return n;
}

size_t World::ObjectCount() const
{
    size_t n = 0;
    for (const auto& r : mRoots)
        n += CountSubtree(r.get());
    return n;
}

// ---- tree ----

void World::AddRoot(std::unique_ptr<GameObject> object, int index)
{
    object->mParent = nullptr;
    // With three roots, index 1 inserts before the second one, while -1 or 3 appends.
    if (index < 0 || index >= static_cast<int>(mRoots.size()))
        mRoots.push_back(std::move(object));
    else
        mRoots.insert(mRoots.begin() + index, std::move(object));
}

// Ownership passes to the caller, who must store the result or the object is freed. Null means
// that the list did not hold the object.
std::unique_ptr<GameObject> World::DetachFromTree(GameObject* object)
{
    auto& list = object->mParent ? object->mParent->mChildren : mRoots;
    // From the back: a fresh object is usually the last one.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].get() == object)
        {
            std::unique_ptr<GameObject> owned = std::move(list[i]);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            object->mParent = nullptr;
            return owned;
        }
    return nullptr;
}

void World::SetSubtreeScene(GameObject* object, int sceneId)
{
    object->mSceneId = sceneId;
    for (auto& c : object->mChildren)
        SetSubtreeScene(c.get(), sceneId);
}

void World::MoveRootToScene(GameObject* root, int sceneId) { SetSubtreeScene(root, sceneId); }

// ---- creation ----

void World::OnObjectCreated(GameObject* object)
{
    // The flag set here is what later makes OnComponentAttached postpone Awake for this object's
    // components.
    if (mBatchDepth > 0)
    {
        object->mInCreationBatch = true;
        mBatchObjects.push_back(object);
    }
}

void World::OnComponentAttached(Component* c)
{
    // Registration happens even inside a batch, before Awake; RunPendingStarts holds Start back
    // until the component has awoken. The watch is stored beside the pointer because the component
    // may be freed before its Start is due.
    if (c->TakesFrameCallbacks())
    {
        c->mUpdateIndex = static_cast<int>(mBehaviours.size());
        mBehaviours.push_back(c);
        mPendingStarts.push_back({c, c->GetWatch()});
    }
    // Only objects created inside the batch wait. A component added meanwhile to an older object
    // wakes at once.
    if (mBatchDepth > 0 && c->mGameObject->mInCreationBatch)
    {
        mBatchComponents.push_back(c);
        return;
    }
    // Set before the call: if Awake leads to SendEnableChanges, that can already send OnEnable,
    // and the mEnableCalled test below then prevents a second one.
    c->mAwoken = true;
    InvokeCallback(c, "Awake", [&] { c->Awake(); });
    if (c->IsActiveAndEnabled() && !c->mEnableCalled)
    {
        c->mEnableCalled = true;
        InvokeCallback(c, "OnEnable", [&] { c->OnEnable(); });
    }
}

void World::BeginCreationBatch() { ++mBatchDepth; }

void World::EndCreationBatch()
{
    // Batches nest and only the outermost end goes on: depth 2 drops to 1 and returns, depth 1
    // drops to 0 and wakes everything. An unmatched call does nothing.
    if (mBatchDepth == 0 || --mBatchDepth > 0)
        return;
    // Moved out because an Awake below may open a batch of its own, which must start with empty
    // lists.
    std::vector<GameObject*> objects = std::move(mBatchObjects);
    std::vector<Component*> components = std::move(mBatchComponents);
    mBatchObjects.clear();
    mBatchComponents.clear();

    // Tree pre-order over the batch, starting from its top-level objects.
    std::unordered_set<GameObject*> inBatch(objects.begin(), objects.end());
    std::unordered_map<const GameObject*, int> order;
    order.reserve(objects.size());
    int next = 0;
    std::vector<GameObject*> stack;
    for (GameObject* top : objects)
    {
        // This object is reached through its parent's walk instead.
        if (top->mParent && inBatch.count(top->mParent))
            continue;
        stack.push_back(top);
        while (!stack.empty())
        {
            GameObject* g = stack.back();
            stack.pop_back();
            if (inBatch.count(g))
                order[g] = next++;
            // Pushed in reverse so that the first child is popped first. For A with children B and
            // C the numbers are A 0, B 1, C 2.
            for (auto it = g->mChildren.rbegin(); it != g->mChildren.rend(); ++it)
                stack.push_back(it->get());
        }
    }
    // Cleared before any callback, so components that an Awake adds to these objects wake
    // immediately.
    for (GameObject* g : objects)
        g->mInCreationBatch = false;

    struct Entry
    {
        int priority;
        int node;
        size_t seq;
        Component* component;
    };
    std::vector<Entry> entries;
    entries.reserve(components.size());
    for (size_t i = 0; i < components.size(); ++i)
    {
        Component* c = components[i];
        auto it = order.find(c->mGameObject);
        // An object without a number gets `next`, one past the highest, and so sorts last within
        // its priority.
        entries.push_back({c->mExecutionOrder, it == order.end() ? next : it->second, i, c});
    }
    // Lower priority first, then tree order, then attach order. Priority -10 on node 5 wakes
    // before priority 0 on node 0. `seq` is unique, so the result does not depend on std::sort
    // being stable.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.priority != b.priority)
            return a.priority < b.priority;
        if (a.node != b.node)
            return a.node < b.node;
        return a.seq < b.seq;
    });
    for (const Entry& e : entries)
    {
        Component* c = e.component;
        // An earlier Awake in this loop may have destroyed the component; its memory stays until
        // ProcessDestroys, so it can still be asked.
        if (!c->IsAlive() || c->mAwoken)
            continue;
        c->mAwoken = true;
        InvokeCallback(c, "Awake", [&] { c->Awake(); });
        if (c->IsActiveAndEnabled() && !c->mEnableCalled)
        {
            c->mEnableCalled = true;
            InvokeCallback(c, "OnEnable", [&] { c->OnEnable(); });
        }
    }
}

// ---- activation ----

static void RecomputeActive(GameObject* g, bool parentActive, std::vector<GameObject*>& changed)
{
    // Only collects the objects whose state differs and writes nothing. A child that is switched
    // off itself stays inactive when its parent changes, so it is not listed.
    bool now = parentActive && g->ActiveSelf();
    if (now != g->ActiveInHierarchy())
        changed.push_back(g);
    for (const auto& c : g->Children())
        RecomputeActive(c.get(), now, changed);
}

void World::SendEnableChanges(GameObject* object)
{
    bool parentActive = object->mParent ? object->mParent->mActiveInHierarchy : true;
    std::vector<GameObject*> changed;
    RecomputeActive(object, parentActive, changed);
    // Flipping is enough because the list holds only objects with the wrong value. All flags
    // change before the first callback, so callbacks see the whole subtree in its new state.
    for (GameObject* g : changed)
        g->mActiveInHierarchy = !g->mActiveInHierarchy;
    for (GameObject* g : changed)
    {
        if (g->mDestroyed)
            continue;
        bool active = g->mActiveInHierarchy;
        for (size_t i = 0; i < g->mComponents.size(); ++i)
        {
            Component* c = g->mComponents[i].get();
            // Components that have not awoken get their OnEnable right after Awake instead.
            if (!c->mAwoken || !c->IsAlive())
                continue;
            if (active && c->mEnabled && !c->mEnableCalled)
            {
                c->mEnableCalled = true;
                InvokeCallback(c, "OnEnable", [&] { c->OnEnable(); });
            }
            else if (!active && c->mEnableCalled)
            {
                // mEnableCalled keeps the two callbacks paired: OnDisable is sent only after an
                // OnEnable.
                c->mEnableCalled = false;
                InvokeCallback(c, "OnDisable", [&] { c->OnDisable(); });
            }
            // A callback may have reactivated or destroyed the object.
            if (g->mDestroyed || g->mActiveInHierarchy != active)
                break;
        }
    }
}

// ---- frame stages ----

template <typename F> void World::ForEachBehaviour(F&& f)
{
    // The count is fixed up front, so behaviours added by a callback wait for the next pass. Null
    // slots are left by ForgetComponent.
    size_t n = mBehaviours.size();
    for (size_t i = 0; i < n; ++i)
    {
        Component* c = mBehaviours[i];
        if (c && c->mStarted && c->IsActiveAndEnabled())
            f(c);
    }
}

void World::RunPendingStarts()
{
    if (mPendingStarts.empty())
        return;
    // Components attached during a Start land in the emptied member list and get their own Start
    // on the next call.
    std::vector<PendingStart> list = std::move(mPendingStarts);
    mPendingStarts.clear();
    std::vector<PendingStart> keep;
    for (const PendingStart& p : list)
    {
        // The watch must be tested first, since the component pointer may dangle once it has
        // expired.
        if (!p.watch.Alive() || p.component->mStarted)
            continue;
        Component* c = p.component;
        if (!c->mAwoken || !c->IsActiveAndEnabled())
        {
            keep.push_back(p);
            continue;
        }
        c->mStarted = true;
        InvokeCallback(c, "Start", [&] { c->Start(); });
    }
    // Waiting components go back in front of those added meanwhile, which preserves attach order.
    mPendingStarts.insert(mPendingStarts.begin(), keep.begin(), keep.end());
}

void World::RunFixedUpdate()
{
    ForEachBehaviour([](Component* c) { InvokeCallback(c, "FixedUpdate", [&] { c->FixedUpdate(); }); });
}

void World::RunUpdate()
{
    ForEachBehaviour([](Component* c) { InvokeCallback(c, "Update", [&] { c->Update(); }); });
}

void World::RunLateUpdate()
{
    ForEachBehaviour([](Component* c) { InvokeCallback(c, "LateUpdate", [&] { c->LateUpdate(); }); });
}

// ---- destruction ----

void World::KillTargets(const void* target)
{
    TweenManager::Instance().KillTarget(target);
    if (mKillTargetHook)
        mKillTargetHook(target);
}

// Marks the whole subtree and stops its tweens before any destroy callback runs, so no callback
// finds a half-dead tree.
void World::MarkDestroyed(GameObject* object)
{
    object->mDestroyed = true;
    object->ExpireLifetime();
    KillTargets(object);
    for (auto& c : object->mComponents)
    {
        if (c->IsAlive())
        {
            c->ExpireLifetime();
            KillTargets(c.get());
        }
    }
    for (auto& child : object->mChildren)
        MarkDestroyed(child.get());
}

void World::DestroyObject(GameObject* object, bool immediate)
{
    if (object->mDestroyed)
        return;
    MarkDestroyed(object);
    std::unique_ptr<GameObject> owned = DetachFromTree(object);
    if (!owned)
        return;
    // `immediate` fills callbacksDone, so ProcessDestroys does not run the callbacks again. Either
    // way the memory is freed only there, and `object` stays valid below.
    mGraveyard.push_back({std::move(owned), immediate});
    if (immediate)
        RunDestroyCallbacks(object);
}

void World::RunComponentDestroyCallbacks(Component* c)
{
    // A component can arrive here twice, through DestroyComponent and through its object, but its
    // callbacks run once.
    if (c->mDestroyDone)
        return;
    c->mDestroyDone = true;
    if (c->mEnableCalled)
    {
        c->mEnableCalled = false;
        InvokeCallback(c, "OnDisable", [&] { c->OnDisable(); });
    }
    if (c->mAwoken)
        InvokeCallback(c, "OnDestroy", [&] { c->OnDestroy(); });
    ForgetComponent(c);
}

void World::RunDestroyCallbacks(GameObject* object)
{
    // Children first; index loops because callbacks may change the lists.
    for (size_t i = 0; i < object->mChildren.size(); ++i)
        RunDestroyCallbacks(object->mChildren[i].get());
    for (size_t i = 0; i < object->mComponents.size(); ++i)
        RunComponentDestroyCallbacks(object->mComponents[i].get());
}

void World::ForgetComponent(Component* c)
{
    if (c->mUpdateIndex >= 0 && c->mUpdateIndex < static_cast<int>(mBehaviours.size()) &&
        mBehaviours[c->mUpdateIndex] == c)
    {
        // The slot is emptied rather than erased because ForEachBehaviour may be walking the list
        // and other components rely on their stored index.
        mBehaviours[c->mUpdateIndex] = nullptr;
        ++mBehaviourHoles;
    }
    c->mUpdateIndex = -1;
}

void World::DestroyComponent(Component* c, bool immediate)
{
    if (dynamic_cast<Transform*>(c))
    {
        Log::Error("Cannot destroy the Transform of '{0}'; destroy the object instead", c->mGameObject->Path());
        return;
    }
    if (!c->IsAlive())
        return;
    c->mDestroyPending = true;
    c->ExpireLifetime();
    KillTargets(c);
    // Queued even when immediate, because ProcessDestroys is what frees the component.
    mDestroyedComponents.push_back(c);
    if (immediate)
        RunComponentDestroyCallbacks(c);
}

void World::ProcessDestroys()
{
    bool progress = true;
    // Destroy callbacks may destroy more, so this repeats until a round finds nothing new.
    while (progress)
    {
        progress = false;
        if (!mDestroyedComponents.empty())
        {
            std::vector<Component*> list = std::move(mDestroyedComponents);
            mDestroyedComponents.clear();
            for (Component* c : list)
            {
                RunComponentDestroyCallbacks(c);
                auto& owned = c->mGameObject->mComponents;
                for (auto it = owned.begin(); it != owned.end(); ++it)
                    if (it->get() == c)
                    {
                        // Taken out before erasing, so the destructor runs when the owner's list
                        // is already consistent.
                        std::unique_ptr<Component> doomed = std::move(*it);
                        owned.erase(it);
                        break;
                    }
            }
            progress = true;
        }
        for (size_t i = 0; i < mGraveyard.size(); ++i)
        {
            if (mGraveyard[i].callbacksDone)
                continue;
            mGraveyard[i].callbacksDone = true;
            GameObject* g = mGraveyard[i].object.get();
            RunDestroyCallbacks(g);
            progress = true;
        }
    }
    // Comes last because the loop above reaches through mGameObject, which may itself lie in the
    // graveyard.
    ReleaseGraveyard();
}

void World::ReleaseGraveyard()
{
    std::vector<Graveyard> doomed = std::move(mGraveyard);
    mGraveyard.clear();
    doomed.clear();
    // Compacts only when holes exceed 64 and fill over half the list: 65 of 129 slots qualifies,
    // 65 of 130 does not. Indices are rewritten so that ForgetComponent still finds its slot.
    if (mBehaviourHoles > 64 && mBehaviourHoles * 2 > mBehaviours.size())
    {
        size_t out = 0;
        for (Component* c : mBehaviours)
            if (c)
            {
                c->mUpdateIndex = static_cast<int>(out);
                mBehaviours[out++] = c;
            }
        mBehaviours.resize(out);
        mBehaviourHoles = 0;
    }
}

// ---- scenes ----

int World::CreateScene(const std::string& name)
{
    int id = mNextSceneId++;
    mScenes.push_back({id, name});
    return id;
}

void World::RemoveScene(int id)
{
    if (id == kDontDestroyOnLoadScene)
        return;
    // Drops only the list entry; objects carrying this scene id are not touched. An unknown id
    // changes nothing.
    mScenes.erase(std::remove_if(mScenes.begin(), mScenes.end(), [id](const SceneInfo& s) { return s.id == id; }),
                  mScenes.end());
}

const std::string& World::SceneName(int id) const
{
    // Static, so the returned reference outlives the call. A reference to a found name points into
    // mScenes and holds only until that list changes.
    static const std::string kNone;
    for (const auto& s : mScenes)
        if (s.id == id)
            return s.name;
    return kNone;
}

std::vector<int> World::LoadedScenes() const
{
    std::vector<int> ids;
    for (const auto& s : mScenes)
        ids.push_back(s.id);
    return ids;
}

} // namespace engine
