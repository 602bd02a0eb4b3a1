#pragma once

// Scenes are built in code: a builder registered under the scene's name
// creates its root objects. Loading runs the builder inside a creation batch,
// so the creation callbacks of the whole scene run after it exists, by
// execution priority and then tree order.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace engine
{

class GameObject;

enum class LoadSceneMode
{
    Single,   // unload every scene first (objects kept by DontDestroyOnLoad survive)
    Additive, // add to the loaded scenes; the active scene stays
};

class Scene
{
public:
    Scene() = default;
    Scene(int id, std::string name) : mId(id), mName(std::move(name)) {}
    int Id() const { return mId; }
    const std::string& Name() const { return mName; }
    bool IsValid() const { return mId > 0; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    int mId = -1;
    std::string mName;
};

// The pending result of LoadSceneAsync. It completes at the start of a later
// frame, never within the call or the frame that made the request.
class AsyncOperation
{
public:
    bool IsDone() const { return mDone; }
    // False when the scene name was unknown (the operation still completes).
    bool Succeeded() const { return mSucceeded; }
    float Progress() const { return mDone ? 1.0f : 0.0f; }
    // Runs cb when the load has completed (at once when it already has).
    void OnCompleted(std::function<void()> cb);
    // For routines: co_await WaitFor(op->Done());
    const Completion& Done() const { return mCompletion; }

private:
    friend class SceneManager;
    void Complete(bool succeeded);
    bool mDone = false;
    bool mSucceeded = false;
    Completion mCompletion;
    std::vector<std::function<void()>> mCallbacks;
};

class SceneManager
{
public:
    using Builder = std::function<void(Scene&)>;

    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    // The names of the registered scenes, in alphabetical order.
    static std::vector<std::string> RegisteredNames();

    // Loads at once. Single mode destroys every root object not kept by
    // DontDestroyOnLoad (their OnDisable/OnDestroy run), then builds the new
    // scene. An unknown name is logged and changes nothing; returns false.
    static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys the root objects of every loaded scene of that name.
    static void UnloadScene(const std::string& name);

    static Scene GetActiveScene();
    static std::string ActiveSceneName();
    static std::vector<Scene> LoadedScenes();

    // Releases cached resources nobody references any more (and runs the
    // hooks other caches add).
    static void UnloadUnusedAssets();
    static void AddUnloadUnusedAssetsHook(const std::string& name, std::function<void()> hook);
    // A managed runtime would collect garbage here; nothing to do in C++.
    static void CollectGarbage() {}

    // Called by the Engine at the start of each frame.
    static void ProcessPendingLoads();
    // Forgets pending loads (the registry stays). For tests.
    static void ResetForTests();
};

} // namespace engine
