#pragma once

// World: owner of every scene object. It keeps the root lists of the loaded
// scenes, the per-frame callback lists, the creation batch of templates and
// scene builders, and the destroyed objects until the deferred-destroy stage.
// Game code goes through GameObject, SceneManager and Engine; World is the
// shared machinery behind them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"

namespace engine
{

class Component;
class GameObject;

class World
{
public:
    static World& Instance();

    // Destroys every object at once (OnDisable/OnDestroy run) and releases
    // them; scenes go back to the empty start scene. For tests and shutdown.
    void Reset();

    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return mRoots; }
    // Live objects, for tests and diagnostics.
    size_t ObjectCount() const;

    // Between Begin and End, new objects and components collect their
    // creation callbacks; End runs them ordered by execution priority, then
    // tree pre-order. Nested batches flush with the outermost End.
    void BeginCreationBatch();
    void EndCreationBatch();
    bool InCreationBatch() const { return mBatchDepth > 0; }

    // Frame stages (Engine::Tick calls these in the frame order).
    void RunPendingStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void ProcessDestroys();

    // Each destroyed GameObject and Component kills the tweens that target it;
    // this hook is told as well.
    void SetKillTargetHook(std::function<void(const void*)> hook) { mKillTargetHook = std::move(hook); }

    // Scenes: ids name loaded scenes; 0 is the survive-loads scene.
    static constexpr int kDontDestroyOnLoadScene = 0;
    int CreateScene(const std::string& name);
    void RemoveScene(int id);
    const std::string& SceneName(int id) const;
    int ActiveScene() const { return mActiveScene; }
    void SetActiveScene(int id) { mActiveScene = id; }
    // The scene new root objects go to (the one being built, else the active one).
    int CreationScene() const { return mCreationScene >= 0 ? mCreationScene : mActiveScene; }
    void SetCreationScene(int id) { mCreationScene = id; }
    int CreationSceneOverride() const { return mCreationScene; }
    std::vector<int> LoadedScenes() const;

    // Internal: used by GameObject, Component and Transform.
    void AddRoot(std::unique_ptr<GameObject> object, int index = -1);
    std::unique_ptr<GameObject> DetachFromTree(GameObject* object);
    void OnObjectCreated(GameObject* object);
    void OnComponentAttached(Component* component);
    void DestroyObject(GameObject* object, bool immediate);
    void DestroyComponent(Component* component, bool immediate);
    void SendEnableChanges(GameObject* object);
    void MoveRootToScene(GameObject* root, int sceneId);
    static void SetSubtreeScene(GameObject* object, int sceneId);

private:
    friend class Transform;
    World();
    struct Graveyard
    {
        std::unique_ptr<GameObject> object;
        bool callbacksDone = false;
    };
    struct PendingStart
    {
        Component* component;
        Watch watch;
    };
    struct SceneInfo
    {
        int id;
        std::string name;
    };

    void MarkDestroyed(GameObject* object);
    void KillTargets(const void* target);
    void RunDestroyCallbacks(GameObject* object);
    void RunComponentDestroyCallbacks(Component* component);
    void ForgetComponent(Component* component);
    void ReleaseGraveyard();
    template <typename F> void ForEachBehaviour(F&& f);

    std::vector<std::unique_ptr<GameObject>> mRoots;
    std::vector<Graveyard> mGraveyard;
    std::vector<Component*> mDestroyedComponents;
    std::vector<Component*> mBehaviours;
    size_t mBehaviourHoles = 0;
    std::vector<PendingStart> mPendingStarts;
    int mBatchDepth = 0;
    std::vector<GameObject*> mBatchObjects;
    std::vector<Component*> mBatchComponents;
    std::function<void(const void*)> mKillTargetHook;
    std::vector<SceneInfo> mScenes;
    int mNextSceneId = 1;
    int mActiveScene = 0;
    int mCreationScene = -1;
};

} // namespace engine
