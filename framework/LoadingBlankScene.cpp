/*
 * Releases unused assets and then collects garbage when the blank scene's component starts,
 * logging the step first.
 */
#include "framework/LoadingBlankScene.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

void LoadingBlankScene::Start()
{
    engine::Log::Info("Loading Blank Scene: release resources.");
    engine::SceneManager::UnloadUnusedAssets();
    engine::SceneManager::CollectGarbage();
}
