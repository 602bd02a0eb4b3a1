#include "game/GameApplication.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "framework/LoadingScene.h"
#include "framework/Sound2D.h"
#include "framework/Sound2DKey2AudioProxy.h"
#include "game/GameManager.h"
#include "game/ItemManager.h"
#include "platform/VornApplicationImp.h"

using namespace engine;

namespace
{
// The application object over one back-end: the game's start-up from
// GameApplication, every platform operation from the back-end.
template <class Backend> class GameApplicationOn final : public GameApplication, public Backend
{
public:
    void Awake() override { GameApplication::Awake(); }

protected:
    void AwakeBackend() override { Backend::Awake(); }
};
} // namespace

void GameApplication::InstallHooks()
{
    VornApplication::SetFactory([]() -> VornApplication* { return GameApplication::Instance(); });
    VornApplication::Hooks& hooks = VornApplication::GetHooks();
    if (!hooks.attachSound2D)
        hooks.attachSound2D = [](GameObject* go) {
            if (!go->GetComponent<Sound2D>())
                go->AddComponent<Sound2D>();
        };
}

GameApplication* GameApplication::Instance()
{
    if (GameApplication* app = _instance.Get())
        return app;
    if (sShuttingDown)
        return nullptr;
    GameObject* go = GameObject::Create("GameApplication");
    return VornApplicationImp::AddTo<GameApplication, GameApplicationOn>(go);
}

void GameApplication::Awake()
{
    // 1. The single instance.
    _instance = this;
    InstallHooks();
    // 2. The back-end's and the facade's own creation (bridges, the object's
    // name, haptics, cross-promotion, sound player, remote parameters,
    // product ids, surviving scene loads).
    AwakeBackend();
    Log::Info("Start-up: application object \"{0}\" created", GetGameObject()->Name());
    // 3.
    Time::SetTargetFrameRate(60);
    // 4. Sound effects by key through the sound table from here on.
    Sound2DKey2AudioProxy::Install();
    // 5. The event system delivers a single pointer; a second touch is ignored.
    Log::Info("Start-up: one pointer, 60 frames a second");
    // 6. The catalogue; the first table access loads every table.
    ItemManager::Instance().Initialize();
    Log::Info("Start-up: catalogue of {0} levels", ItemManager::Instance().LevelCount);
    // 7. The first screen; the switch runs over the next frames.
    if (!StartupScene.empty())
    {
        Log::Info("Start-up: switching to \"{0}\"", StartupScene);
        LoadingScene::GotoScene(StartupScene, "LoadingScene");
    }
    // 8. The game state: stored progress and the ad-control document.
    GameManager& gm = GameManager::getInstance();
    // 9.
    gm.UEventLogin();
    Log::Info("Start-up done: level {0}, {1} diamonds", gm.CurrentLevel, gm.GetDiamondCount());
}

void GameApplication::callback_fullscreenVideoAdDidClickSkip(const std::string&)
{
    Log::Info("NAV-callback_fullscreenVideoAdDidClickSkip");
    GameManager::getInstance().FullscreenVideoAdDidClickSkip = true;
}

void RegisterGameScenes()
{
    if (!SceneManager::IsRegistered("HomeScene"))
        SceneManager::Register("HomeScene", [](Scene&) {});
}
