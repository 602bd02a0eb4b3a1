#include "game/GameScenes.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "game/Ball.h"
#include "game/FPSCounter.h"
#include "game/CannonSkill.h"
#include "game/GameScene.h"
#include "game/GameSceneAim.h"
#include "game/LevelEnd.h"
#include "game/PlayFeedback.h"

namespace
{
bool gGameplayOnBuild = true;
}

void SetGameplayOnBuild(bool enabled) { gGameplayOnBuild = enabled; }

void InstallGameplay(GameScene& scene)
{
    // Aiming first, then the cannon, which puts its touch handlers in front
    // of the aiming's.
    InstallAim(scene);
    InstallCannon(scene);
    InstallFeedback(scene);
    InstallLevelEnd(scene);
    LevelEnd::Hooks().closeCrazy = [](GameScene& s) { Cannon::CloseCrazy(s); };
    LevelEnd::Hooks().showNiceBallTips = [](GameScene& s, bool perfect, std::function<void(bool)> done) {
        // Tips follow only wins of normal levels; a reward level ends without one.
        ShowNiceBallTips(s, perfect, std::move(done), false);
    };
}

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
                                           engine::GameObject* root =
                                               engine::Templates::Instantiate(GameScene::kTemplatePath);
                                           GameScene* scene = root ? root->GetComponent<GameScene>() : nullptr;
                                           if (scene && gGameplayOnBuild)
                                               InstallGameplay(*scene);
                                       }
                                       catch (const engine::TemplateError& e)
                                       {
                                           engine::Log::Error("The level screen cannot be built: {0}",
                                                              e.what());
                                       }
                                   });
}
