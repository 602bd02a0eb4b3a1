#include "home/HomeScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "home/DailySpin.h"
#include "home/HomeScene.h"

void RegisterHomeScenes()
{
    engine::SceneManager::Register(
        HomeScene::kSceneName,
        [](engine::Scene&)
        {
            engine::GameObject* root = engine::Templates::Instantiate(HomeScene::kTemplate);
            if (!root)
            {
                engine::Log::Error("HomeScene: template '{0}' did not load", HomeScene::kTemplate);
                return;
            }
            // Added after the template's own adapters have run, so the screen's
            // creation step sees the fitted canvas and the safe-area inset.
            root->AddComponent<HomeScene>();
        });
}

void OpenDailyWheelFromWin(engine::Transform* parent, std::function<void()> onClosed)
{
    if (DailySpin* wheel = DailySpin::Create(parent, "end", std::move(onClosed)))
        wheel->doPanelClickedAction(true);
}
