/*
 * Hands the scene manager one builder for each of two scenes. A builder instantiates the screen's
 * template, gives up with a log entry when no root comes back, and attaches the scene's script to
 * the root as its last step. The editor screen also gets two separately built parts docked under
 * named nodes in between, and it still opens when one of them cannot be added. Template errors are
 * caught here and logged, so they do not leave the builders.
 */
#include "editor/EditorScenes.h"

#include "editor/ColorPicker.h"
#include "editor/EditorPlayScene.h"
#include "editor/EditorScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "framework/VornUtils.h"

using namespace engine;

namespace
{

constexpr const char* kRightTemplate = "UI/Prefabs/EditorScene/Right";
constexpr const char* kColorLayerTemplate = "UI/Prefabs/EditorScene/ColorLayer";

// A part of the screen made by its own template, placed under the node named
// dock; a missing template leaves the screen without it.
void AddPart(GameObject* root, const char* path, const char* dock)
{
    // The dock is looked up before the template is touched, so a missing node costs one log entry
    // and nothing is instantiated without a parent.
    GameObject* parent = VornUtils::FindGameObjectByNameInAllChildren(root, dock);
    if (!parent)
    {
        Log::Error("EditorScene: no node '{0}' for '{1}'", dock, path);
        return;
    }
    try
    {
        // A template that is absent is only a warning, while one that exists but fails to build
        // throws and is logged as an error below. Both leave the root usable.
        if (!Templates::IsTemplate(path))
        {
            Log::Warning("EditorScene: no template '{0}'; the screen goes on without it", path);
            return;
        }
        Templates::Instantiate(path, parent->GetTransform());
    }
    catch (const TemplateError& e)
    {
        Log::Error("EditorScene: '{0}' cannot be built: {1}", path, e.what());
    }
}

} // namespace

void RegisterEditorScenes()
{
    // The colour layer's picker parts are kinds of its template.
    RegisterColorPickerKinds();

    SceneManager::Register(EditorScene::kSceneName,
                           [](Scene&)
                           {
                               // Stays null both when Instantiate throws and when it returns
                               // nothing, so the single check below covers both cases. After a
                               // throw two entries are logged: the reason, then the template's
                               // path.
                               GameObject* root = nullptr;
                               try
                               {
                                   root = Templates::Instantiate(EditorScene::kTemplatePath);
                               }
                               catch (const TemplateError& e)
                               {
                                   Log::Error("EditorScene: the screen cannot be built: {0}", e.what());
                               }
                               if (!root)
                               {
                                   Log::Error("EditorScene: template '{0}' did not load",
                                              EditorScene::kTemplatePath);
                                   return;
                               }
                               // Every node is below the scene object before the script's creation runs.
                               AddPart(root, kRightTemplate, "RightDock");
                               AddPart(root, kColorLayerTemplate, "Canvas");
                               // The script goes on last, since it may look for nodes inside the
                               // docked parts.
                               root->AddComponent<EditorScene>();
                           });

    SceneManager::Register(EditorPlayScene::kSceneName,
                           [](Scene&)
                           {
                               GameObject* root = nullptr;
                               try
                               {
                                   root = Templates::Instantiate(EditorPlayScene::kTemplatePath);
                               }
                               catch (const TemplateError& e)
                               {
                                   Log::Error("EditorPlayScene: the screen cannot be built: {0}", e.what());
                               }
                               if (!root)
                               {
                                   Log::Error("EditorPlayScene: template '{0}' did not load",
                                              EditorPlayScene::kTemplatePath);
                                   return;
                               }
                               // This screen comes from a single template, so the script can
                               // follow the root directly.
                               root->AddComponent<EditorPlayScene>();
                           });
}
