#include "editor/EditorScene.h"

#include "editor/EditorColorPanel.h"
#include "editor/EditorGroupPanel.h"
#include "game/BrekkaMap.h"

EditorScene::EditorScene()
    : mNodes(this, "EditorScene"), mGroups(std::make_unique<EditorGroupPanel>(*this)),
      mColors(std::make_unique<EditorColorPanel>(*this))
{
}

EditorScene::~EditorScene() = default;

void EditorScene::Awake()
{
    SceneBase::Awake();
    mGroups->WireGroupButtons();
    mGroups->WireActionLayers();
    mColors->WireColorLayer();
}

BrekkaMap* EditorScene::Map() const { return nullptr; }
