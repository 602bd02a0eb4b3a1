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
    engine::DontDestroyOnLoad(GetGameObject());
    Init();
    Enter([this] { StartLoading(); });
}

void LoadingScene::StartLoading()
{
    engine::Routines::Instance().Start(
        this, GetWatch(),
        [this]() -> engine::Routine
        {
            // The locals keep the operations alive; the waits capture plain
            // pointers because GCC 12 mishandles captured shared_ptr copies in
            // co_await operands.
            auto blank = SceneManager::LoadSceneAsync(kBlankSceneName, LoadSceneMode::Single);
            const engine::AsyncOperation* blankOp = blank.get();
            co_await engine::WaitUntil([blankOp] { return blankOp->IsDone(); });
            auto next = SceneManager::LoadSceneAsync(NextScene, LoadSceneMode::Single);
            const engine::AsyncOperation* nextOp = next.get();
            co_await engine::WaitUntil([nextOp] { return nextOp->IsDone(); });
            if (!next->Succeeded())
                engine::Log::Error("LoadingScene: scene \"{0}\" could not be loaded", NextScene);
            else
                engine::Log::Info("LoadingScene: scene \"{0}\" loaded", NextScene);
            Exit(
                [this]
                {
                    engine::DestroyImmediate(GetGameObject());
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
