/*
 * Carries a scene switch through a chain of callbacks. GotoScene stores the target in statics and
 * adds the loading scene; the component's Awake then starts the cover, whose completion starts a
 * routine that loads the blank scene and the target in turn. RegisterLoadingScenes must run before
 * the first switch, because it supplies the scenes and component kinds that are looked up by name.
 */
#include "framework/LoadingScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "framework/LoadingBlankScene.h"
#include "framework/LoadingSceneFade.h"

using engine::LoadSceneMode;
using engine::SceneManager;

namespace
{
constexpr const char* kLoadingSceneTemplate = "Prefabs/LoadingScene";
}

void LoadingScene::GotoScene(const std::string& nextSceneName, const std::string& loadingSceneName)
{
    if (Loading)
        return;
    // Both statics are set before the load, so the target is in place whenever the loading object
    // wakes.
    Loading = true;
    NextScene = nextSceneName;
    if (!SceneManager::LoadScene(loadingSceneName, LoadSceneMode::Additive))
    {
        // Nothing would ever end the switch and every later one would be dropped.
        engine::Log::Error("LoadingScene: no loading scene \"{0}\"; the switch to \"{1}\" is dropped",
                           loadingSceneName, nextSceneName);
        Loading = false;
        NextScene.clear();
    }
}

void LoadingScene::Awake()
{
    // The two Single loads below replace the running scenes; without this the object would go with
    // them, before it could finish the switch.
    engine::DontDestroyOnLoad(GetGameObject());
    // Init must come first, since it prepares the cover that Enter shows.
    Init();
    Enter([this] { StartLoading(); });
}

void LoadingScene::StartLoading()
{
    engine::Routines::Instance().Start(
        this, GetWatch(),
        [this]() -> engine::Routine
        {
            // The operations live in members, not in the routine's frame: GCC 12
            // destroys shared_ptr locals of a suspended coroutine twice.
            mBlankLoad = SceneManager::LoadSceneAsync(kBlankSceneName, LoadSceneMode::Single);
            co_await engine::WaitUntil([this] { return mBlankLoad->IsDone(); });
            // Starts only after the blank scene is done, so the old scene has been replaced before
            // the target begins to load.
            mNextLoad = SceneManager::LoadSceneAsync(NextScene, LoadSceneMode::Single);
            co_await engine::WaitUntil([this] { return mNextLoad->IsDone(); });
            // A failed load is only logged: Exit still runs, so the cover is removed and later
            // switches are accepted.
            if (!mNextLoad->Succeeded())
                engine::Log::Error("LoadingScene: scene \"{0}\" could not be loaded", NextScene);
            else
                engine::Log::Info("LoadingScene: scene \"{0}\" loaded", NextScene);
            Exit(
                [this]
                {
                    engine::DestroyImmediate(GetGameObject());
                    // Reset last, so GotoScene keeps dropping requests until the loading object is
                    // destroyed.
                    Loading = false;
                });
        });
}

void LoadingScene::ResetForTests()
{
    Loading = false;
    NextScene.clear();
}

void RegisterLoadingScenes()
{
    engine::ComponentRegistry::Register<LoadingSceneFade>("LoadingSceneFade");
    engine::ComponentRegistry::Register<LoadingBlankScene>("LoadingBlankScene");
    SceneManager::Register("LoadingScene",
                           [](engine::Scene&) { engine::Templates::Instantiate(kLoadingSceneTemplate); });
    SceneManager::Register(
        LoadingScene::kBlankSceneName, [](engine::Scene&)
        { engine::GameObject::Create(LoadingScene::kBlankSceneName)->AddComponent<LoadingBlankScene>(); });
}
