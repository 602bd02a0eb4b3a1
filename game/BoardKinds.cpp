#include "game/BoardKinds.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Template.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "framework/LevelTemplate.h"
#include "game/BrekkaMap.h"
#include "game/EditorParams.h"

using namespace engine;

namespace
{

// Board framing of the level scene: the board node spans 18 world units
// across, whatever the board's width, above the desk.
constexpr float kBoardSpan = 18.0f;
constexpr float kBoardBottomY = -9.0f;
// Inner edge of the top wall: a tall board rises from lower down so that it
// still fits under it.
constexpr float kBoardTopLimitY = 13.0f;

GameObject* MakeSlab(const char* name, Transform* parent, Vec3 position, Vec3 size, Color color)
{
    GameObject* go = GameObject::Create(name, parent);
    go->GetTransform()->SetLocalPosition(position);
    auto* filter = go->AddComponent<MeshFilter>();
    filter->sharedMesh = std::make_shared<Mesh>(Mesh::Box(size, color));
    auto* renderer = go->AddComponent<MeshRenderer>();
    auto material = std::make_shared<Material>(name);
    material->lit = true;
    material->blend = BlendMode::None;
    renderer->SetSharedMaterial(material);
    return go;
}

void BuildLevelView(Scene&)
{
    const int level = Settings::Current().level.value_or(1);
    GameObject* root = GameObject::Create("LevelView");

    GameObject* cam = GameObject::Create("MainCamera", root->GetTransform());
    cam->SetTag("MainCamera");
    cam->GetTransform()->SetLocalPosition({0, 0, -36});
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 55.0f;
    camera->backgroundColor = Color(0.16f, 0.2f, 0.3f, 1);

    Transform* art = GameObject::Create("Art3D", root->GetTransform())->GetTransform();
    // Desk: a frame round the board and the table top behind it.
    const Color wood(0.55f, 0.4f, 0.3f, 1);
    MakeSlab("desk", art, {0, -0.5f, 1.2f}, {20, 29, 1.5f}, Color(0.93f, 0.88f, 0.78f, 1));
    MakeSlab("Wall1", art, {-9.6f, -0.5f, 0}, {1.2f, 29, 1.2f}, wood);
    MakeSlab("Wall2", art, {9.6f, -0.5f, 0}, {1.2f, 29, 1.2f}, wood);
    MakeSlab("Wall3", art, {0, kBoardTopLimitY + 0.6f, 0}, {20.4f, 1.2f, 1.2f}, wood);
    MakeSlab("Wall4", art, {0, -14.6f, 0}, {20.4f, 1.2f, 1.2f}, wood);

    GameObject* mapNode = GameObject::Create("__MapNode", art);
    // The level id the level table gives for the number, else the number itself.
    std::string id = FormatInt(level);
    if (auto row = LevelTemplate::Tem(level); row && !row->LevelID.empty())
        id = row->LevelID;
    std::string error;
    BrekkaMap* map = BrekkaMap::CreateByLevelName(mapNode->GetTransform(), id, nullptr, &error);
    if (!map)
    {
        Log::Error("LevelView: level {0} not shown: {1}", level, error);
        return;
    }
    const float s = kBoardSpan / float(map->width());
    mapNode->GetTransform()->SetLocalScale({s, s, s});
    const float bottom = std::min(kBoardBottomY, kBoardTopLimitY - s * float(map->height()));
    mapNode->GetTransform()->SetLocalPosition({-kBoardSpan / 2 + s / 2, bottom + s / 2, 0});
    map->GetTransform()->SetLocalPosition({0, 0, 0});
    map->BreakableBlocksScaleAction({});
}

} // namespace

void RegisterBoardKinds()
{
    ComponentRegistry::Register<EditorParams>("EditorParams");
}

void RegisterBoardScenes()
{
    SceneManager::Register(kLevelViewScene, BuildLevelView);
}
