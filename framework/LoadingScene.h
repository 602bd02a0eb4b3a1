#pragma once

// Scene switching through a loading scene. GotoScene adds the loading scene
// on top of the running one; its LoadingScene component covers the screen,
// passes through the empty "LoadingBlankScene" (which releases unused
// resources), loads the target, uncovers the screen and removes itself.
// One switch runs at a time; a request during a switch is dropped.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine
{
class AsyncOperation;
}

class LoadingScene : public engine::Component
{
public:
    static constexpr const char* kBlankSceneName = "LoadingBlankScene";

    // True from an accepted GotoScene until the loading object is gone.
    inline static bool Loading = false;
    // The target of the running switch.
    inline static std::string NextScene;

    static void GotoScene(const std::string& nextSceneName, const std::string& loadingSceneName);

    // Prepares the cover.
    virtual void Init() = 0;
    // Shows the cover; callback runs once the screen is covered.
    virtual void Enter(std::function<void()> callback) = 0;
    // Removes the cover; callback runs once the screen is clear.
    virtual void Exit(std::function<void()> callback) = 0;

    // After the scene's layout, like other scene scripts.
    static int ExecutionOrder() { return 100; }
    void Awake() override;

    // Back to idle without a switch. For tests.
    static void ResetForTests();

private:
    std::shared_ptr<engine::AsyncOperation> mBlankLoad;
    std::shared_ptr<engine::AsyncOperation> mNextLoad;
    void StartLoading();
};

// Registers the component kinds "LoadingSceneFade" and "LoadingBlankScene"
// and the scenes "LoadingScene" and "LoadingBlankScene" with the scene manager.
void RegisterLoadingScenes();
