/*
 * Turns pointer events on a touch layer into pushes on new balls, over a map that Awake builds
 * from a level record held in a static. A press stores the world start point, a drag rewrites
 * TouchOffset from it and copies it to the bubble, and the release spends the offset and zeroes
 * it, so the three handlers rely on that order. A node that cannot be found skips its step instead
 * of stopping the scene.
 */
#include "editor/EditorPlayScene.h"

#include <algorithm>
#include <cmath>

#include "editor/EditorScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/PointerEventData.h"
#include "framework/CustomButton.h"
#include "framework/LocalizeTexts.h"
#include "framework/UGUIEvent.h"
#include "game/BrekkaMap.h"
#include "game/BrekkaUtils.h"
#include "game/BubbleShoot.h"

using namespace engine;

namespace
{
float HoldAxis(float v, float limit)
{
    return std::clamp(v, -limit, limit);
}
} // namespace

// The axes are held separately, so a long pull can change direction as well as length: a drag of
// (1, -2) world units gives (50, -100), which becomes (50, -70).
Vec2 EditorPlayScene::PullOf(const Vec3& begin, const Vec3& world)
{
    return {HoldAxis((world.x - begin.x) * kPullPerUnit, kMaxPull),
            HoldAxis((world.y - begin.y) * kPullPerUnit, kMaxPull)};
}

void EditorPlayScene::Awake()
{
    SceneBase::Awake();
    BrekkaUtils::IsEditing = false;
    LocalizeTexts::Localize(GetGameObject());
    // IsTest has to be set before Awake runs; it leaves out only the map, while the button and
    // touch handlers are still wired.
    if (!IsTest)
        BuildMap();
    if (auto* back = Find<CustomButton>("goback"))
        back->onClick.Subscribe(this, [this] { OnClickGoback(); });
    if (auto* relay = Find<UGUIEvent>("TouchLayer"))
    {
        relay->onPointerDown.Subscribe(this, [this](PointerEventData& e) { OnTouchTouchLayerBegin(e); });
        relay->onDrag.Subscribe(this, [this](PointerEventData& e) { OnDragTouchLayer(e); });
        relay->onPointerUp.Subscribe(this, [this](PointerEventData& e) { OnTouchTouchLayerEnd(e); });
    }
    for (const char* hidden : {"fullscreen", "saveGuide"})
        if (GameObject* node = Node(hidden))
            node->SetActive(false);
}

void EditorPlayScene::BuildMap()
{
    // A record already handed over wins. The default level is stored in the same static, so the
    // editor also opens it after goback.
    if (LastEditLevel.is_null())
    {
        if (auto jd = Resources::LoadOrderedJson(kDefaultLevel))
            LastEditLevel = std::move(*jd);
        else
            Log::Error("play-test: {0} does not read as a level", kDefaultLevel);
    }
    GameObject* mapNode = Node("__MapNode");
    if (!mapNode || LastEditLevel.is_null())
        return;
    std::string error;
    BrekkaMap* built =
        BrekkaMap::CreateByJson(mapNode->GetTransform(), LastEditLevel, nullptr, false, "play-test", &error);
    if (!built)
    {
        Log::Error("play-test: the map could not be built: {0}", error);
        return;
    }
    map = built;
    built->GetTransform()->SetLocalPosition({0, 0, 0});
    // Scaling the parent node makes the map's width span kBoardCells: 36 columns give 0.5. The max
    // keeps a width of 0 from dividing by zero.
    const float s = kBoardCells / float(std::max(1, built->width()));
    mapNode->GetTransform()->SetLocalScale({s, s, s});
    built->BreakableBlocksScaleAction([] {});
}

void EditorPlayScene::OnTouchTouchLayerBegin(PointerEventData& ped)
{
    BeginPos = EditorScene::Screen2World(ped.position);
}

void EditorPlayScene::OnDragTouchLayer(PointerEventData& ped)
{
    TouchOffset = PullOf(BeginPos, EditorScene::Screen2World(ped.position));
    if (auto* bubble = Find<BubbleShoot>("BubbleShoot"))
        bubble->offset = TouchOffset;
}

GameObject* EditorPlayScene::ShootBall(Vec2 impulse)
{
    GameObject* art = Node("Art3D");
    if (!art)
        return nullptr;
    GameObject* ball = nullptr;
    try
    {
        ball = Templates::Instantiate(kBallTemplate, art->GetTransform());
    }
    catch (const TemplateError& e)
    {
        Log::Error("play-test: no ball: {0}", e.what());
        return nullptr;
    }
    if (!ball)
        return nullptr;
    // Balls start at the launcher's point of the table.
    if (GameObject* pos = Node("BallPos"))
        ball->GetTransform()->SetPosition(pos->GetTransform()->Position());
    // One push, and the physics engine flies it from there: the ball's own
    // arc is never started, so it is neither steered nor removed.
    if (auto* body = ball->GetComponent<Rigidbody2D>())
        body->AddForce(impulse, ForceMode2D::Impulse);
    return ball;
}

void EditorPlayScene::OnTouchTouchLayerEnd(PointerEventData&)
{
    // The push opposes the pull: (50, -70) becomes (-50, 70). A release without a drag still makes
    // a ball, with no push, and the reset keeps it from reusing the last pull.
    ShootBall(-TouchOffset);
    TouchOffset = {0, 0};
    if (auto* bubble = Find<BubbleShoot>("BubbleShoot"))
        bubble->ResumeOffset();
}

void EditorPlayScene::OnClickGoback()
{
    // Loaded at the next frame: this handler runs inside the scene it replaces.
    SceneManager::LoadSceneAsync(EditorScene::kSceneName);
}
