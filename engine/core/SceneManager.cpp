/*
 * Keeps a registry of scene builders and turns scene names into live objects in the World.
 * LoadScene does the work at once; LoadSceneAsync only queues a request, which ProcessPendingLoads
 * later passes to LoadScene before completing its operation. Registry, queue and unload hooks
 * share one static state, while the scenes and objects themselves belong to the World. Code that
 * may call back into this class works on copies or moved-out lists, so that state can change
 * meanwhile.
 */
#include "engine/core/SceneManager.h"

#include <map>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/World.h"

namespace engine
{

namespace
{
struct PendingLoad
{
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
};
struct SceneState
{
    // The map's ordering is what makes RegisteredNames alphabetical.
    std::map<std::string, SceneManager::Builder> builders;
    std::vector<PendingLoad> pending;
    std::vector<std::pair<std::string, std::function<void()>>> unloadHooks;
};
SceneState& State()
{
    static SceneState state;
    return state;
}
} // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const
{
    // The pointers are borrowed from the World, so they should not be kept past the life of the
    // objects.
    std::vector<GameObject*> out;
    for (const auto& root : World::Instance().Roots())
        if (!root->IsDestroyed() && root->SceneId() == mId)
            out.push_back(root.get());
    return out;
}

void AsyncOperation::OnCompleted(std::function<void()> cb)
{
    if (!cb)
        return;
    if (mDone)
        Guarded("a scene-load completion", cb);
    else
        mCallbacks.push_back(std::move(cb));
}

// The flags are set before the callbacks run, so a callback sees the operation as done, and one
// that calls OnCompleted again has its function run at once instead of queued.
void AsyncOperation::Complete(bool succeeded)
{
    mDone = true;
    mSucceeded = succeeded;
    // Copies of the Completion share one flag, so routines waiting on it are resumed by a later
    // Routines::Update.
    mCompletion.Complete();
    // Moved to a local list, so the loop does not depend on mCallbacks; clear() then leaves the
    // member in a known empty state.
    std::vector<std::function<void()>> callbacks = std::move(mCallbacks);
    mCallbacks.clear();
    for (auto& cb : callbacks)
        Guarded("a scene-load completion", cb);
}

void SceneManager::Register(const std::string& name, Builder builder) { State().builders[name] = std::move(builder); }

bool SceneManager::IsRegistered(const std::string& name) { return State().builders.count(name) > 0; }

std::vector<std::string> SceneManager::RegisteredNames()
{
    std::vector<std::string> names;
    for (const auto& [name, builder] : State().builders)
        names.push_back(name);
    return names;
}

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode)
{
    auto it = State().builders.find(name);
    if (it == State().builders.end())
    {
        Log::Error("LoadScene: no scene is registered as '{0}'", name);
        return false;
    }
    Builder builder = it->second; // a copy: the builder may register scenes
    World& world = World::Instance();
    if (mode == LoadSceneMode::Single)
    {
        // Snapshot first: OnDestroy may create or destroy other roots.
        std::vector<Handle<GameObject>> doomed;
        for (const auto& root : world.Roots())
            if (!root->IsDontDestroyOnLoad())
                doomed.emplace_back(root.get());
        // Get is tested each time, since destroying one root may already have destroyed another in
        // the list.
        for (auto& h : doomed)
            if (GameObject* g = h.Get())
                DestroyImmediate(g);
        for (int id : world.LoadedScenes())
            if (id != World::kDontDestroyOnLoadScene)
                world.RemoveScene(id);
    }
    // Created after the old scenes are gone and, in Single mode, made active before the builder
    // runs, so the builder already sees it as the active scene.
    int id = world.CreateScene(name);
    if (mode == LoadSceneMode::Single)
        world.SetActiveScene(id);
    Scene scene(id, name);
    // Saved for nesting: if the builder of scene 3 loads scene 4 additively, the inner call puts 3
    // back and the outer builder goes on creating in its own scene.
    int previousCreation = world.CreationSceneOverride();
    world.SetCreationScene(id);
    world.BeginCreationBatch();
    Guarded("the builder of scene '" + name + "'", [&] { builder(scene); });
    // Restored before the batch ends, so this scene is no longer the override when
    // EndCreationBatch is called.
    world.SetCreationScene(previousCreation);
    world.EndCreationBatch();
    // True means the name was registered and the scene created; how the builder ended is not
    // looked at.
    return true;
}

// The name is not checked here. An unknown one shows up later as a completed operation whose
// Succeeded() is false.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode)
{
    auto op = std::make_shared<AsyncOperation>();
    State().pending.push_back({name, mode, op});
    return op;
}

// Matches by name, so a scene loaded additively twice loses the roots of both copies.
void SceneManager::UnloadScene(const std::string& name)
{
    World& world = World::Instance();
    std::vector<Handle<GameObject>> doomed;
    for (const auto& root : world.Roots())
        if (!root->IsDontDestroyOnLoad() && root->SceneName() == name)
            doomed.emplace_back(root.get());
    for (auto& h : doomed)
        if (GameObject* g = h.Get())
            DestroyImmediate(g);
    // The active scene keeps its entry even when the name matches; only its roots are destroyed.
    for (int id : world.LoadedScenes())
        if (id != World::kDontDestroyOnLoadScene && id != world.ActiveScene() && world.SceneName(id) == name)
            world.RemoveScene(id);
}

void SceneManager::ProcessPendingLoads()
{
    if (State().pending.empty())
        return;
    // Loads requested by these completions wait for the next frame.
    std::vector<PendingLoad> loads = std::move(State().pending);
    State().pending.clear();
    // Runs in request order. Two Single loads queued together both complete, and the second
    // replaces the first.
    for (auto& load : loads)
    {
        bool ok = LoadScene(load.name, load.mode);
        load.op->Complete(ok);
    }
}

Scene SceneManager::GetActiveScene()
{
    World& world = World::Instance();
    return Scene(world.ActiveScene(), world.SceneName(world.ActiveScene()));
}

std::string SceneManager::ActiveSceneName() { return GetActiveScene().Name(); }

std::vector<Scene> SceneManager::LoadedScenes()
{
    std::vector<Scene> out;
    World& world = World::Instance();
    for (int id : world.LoadedScenes())
        if (id != World::kDontDestroyOnLoadScene)
            out.emplace_back(id, world.SceneName(id));
    return out;
}

void SceneManager::UnloadUnusedAssets()
{
    ResourceCache::Instance().UnloadUnused();
    // Copied so that a hook may add or replace hooks while the loop runs.
    auto hooks = State().unloadHooks;
    for (auto& [name, hook] : hooks)
        Guarded("the unload-unused hook '" + name + "'", hook);
}

// A known name is replaced in place, so registering twice still runs one hook, in its first
// position.
void SceneManager::AddUnloadUnusedAssetsHook(const std::string& name, std::function<void()> hook)
{
    for (auto& h : State().unloadHooks)
        if (h.first == name)
        {
            h.second = std::move(hook);
            return;
        }
    State().unloadHooks.emplace_back(name, std::move(hook));
}

// The dropped operations stay not done, and their callbacks do not run.
void SceneManager::ResetForTests() { State().pending.clear(); }

} // namespace engine
