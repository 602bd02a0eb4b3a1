#include "game/GameScenes.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "game/Ball.h"
#include "game/FPSCounter.h"
#include "game/GameScene.h"

void RegisterLevelScene()
{
    RegisterAimKinds();
    if (!engine::ComponentRegistry::Find(GameScene::kSceneName))
    {
        engine::ComponentRegistry::Register<GameScene>(GameScene::kSceneName);
        engine::ComponentRegistry::Register<FPSCounter>("FPSCounter");
    }
    engine::SceneManager::Register(GameScene::kSceneName,
                                   [](engine::Scene&)
                                   {
                                       try
                                       {
                                           engine::Templates::Instantiate(GameScene::kTemplatePath);
                                       }
                                       catch (const engine::TemplateError& e)
                                       {
                                           engine::Log::Error("The level screen cannot be built: {0}",
                                                              e.what());
                                       }
                                   });
}
