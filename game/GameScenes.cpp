/*
 * Builds the level screen and registers it as a loadable scene. RegisterLevelScene makes the
 * component kinds known and stores a builder holding its own copy of the setup; that builder calls
 * BuildLevelScreen, which instantiates the template and, when gameplay is on, adds the play parts
 * to its root.
 */
#include "game/GameScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "game/Ball.h"
#include "game/CannonSkill.h"
#include "game/FPSCounter.h"
#include "game/GameScene.h"
#include "game/GameSceneAim.h"
#include "game/LevelEnd.h"
#include "game/PlayFeedback.h"

GameScene* BuildLevelScreen(const LevelSceneSetup& setup)
{
    engine::GameObject* root = nullptr;
    try
    {
        root = engine::Templates::Instantiate(GameScene::kTemplatePath);
    }
    catch (const engine::TemplateError& e)
    {
        engine::Log::Error("The level screen cannot be built: {0}", e.what());
        return nullptr;
    }
    GameScene* scene = root ? root->GetComponent<GameScene>() : nullptr;
    if (!scene)
    {
        engine::Log::Error("The level screen's template \"{0}\" has no GameScene", GameScene::kTemplatePath);
        return nullptr;
    }
    if (setup.gameplay)
    {
        // The parts go on the root itself because aiming and level end find their GameScene with
        // GetComponent on their own object.
        root->AddComponent<GameSceneAim>();
        root->AddComponent<CannonSkill>();
        root->AddComponent<PlayFeedback>();
        root->AddComponent<LevelEnd>()->openDailyWheel = setup.openDailyWheel;
    }
    return scene;
}

void RegisterLevelScene(LevelSceneSetup setup)
{
    RegisterAimKinds();
    // The check keeps a second call from registering the kinds again; the scene registration below
    // runs at every call.
    if (!engine::ComponentRegistry::Find(GameScene::kSceneName))
    {
        engine::ComponentRegistry::Register<GameScene>(GameScene::kSceneName);
        engine::ComponentRegistry::Register<FPSCounter>("FPSCounter");
    }
    engine::SceneManager::Register(GameScene::kSceneName,
                                   [setup = std::move(setup)](engine::Scene&) { BuildLevelScreen(setup); });
}
