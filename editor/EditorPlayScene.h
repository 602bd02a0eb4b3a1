#pragma once

// EditorPlayScene: the play-test of an edited map. The map of LastEditLevel
// (the packaged "Levels/5" when none was handed over) is played with the
// level's block rules: a drag anywhere pulls the launcher's bubble, a release
// gives a new ball one push against the pull, and the physics engine moves it
// from there (the level screen's own ball flight stays off). There is no ball
// count, score display, win or loss, and balls stay; "goback" returns to the
// editor, which opens the same record.

#include <nlohmann/json.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "framework/NodeCache.h"
#include "framework/SceneBase.h"

namespace engine
{
struct PointerEventData;
class GameObject;
} // namespace engine
class BrekkaMap;

class EditorPlayScene : public SceneBase
{
public:
    static constexpr const char* kSceneName = "EditorPlayScene";
    static constexpr const char* kTemplatePath = "Scenes/EditorPlayScene";
    static constexpr const char* kBallTemplate = "UI/Prefabs/GameScene/Ball";
    static constexpr const char* kDefaultLevel = "Levels/5";
    static constexpr float kBoardCells = 18.0f;
    // A world unit of drag is this much pull; each axis is held to kMaxPull.
    static constexpr float kPullPerUnit = 50.0f;
    static constexpr float kMaxPull = 70.0f;

    // The level record handed over by the editor; kept for the whole run.
    static inline nlohmann::ordered_json LastEditLevel;

    EditorPlayScene() : mNodes(this, "EditorPlayScene") {}

    void Awake() override;

    engine::GameObject* Node(const std::string& name) { return mNodes.Node(name); }
    template <typename T> T* Find(const std::string& name) { return mNodes.Get<T>(name); }
    BrekkaMap* Map() const { return map.Get(); }

    void OnTouchTouchLayerBegin(engine::PointerEventData& ped);
    void OnDragTouchLayer(engine::PointerEventData& ped);
    void OnTouchTouchLayerEnd(engine::PointerEventData& ped);
    void OnClickGoback();

    // The pull of a drag from begin to world: 50 per unit, each axis held to +-70.
    static engine::Vec2 PullOf(const engine::Vec3& begin, const engine::Vec3& world);

    engine::Handle<BrekkaMap> map;
    bool IsTest = false;
    engine::Vec3 BeginPos{0, 0, 0};
    engine::Vec2 TouchOffset{0, 0};

private:
    void BuildMap();
    engine::GameObject* ShootBall(engine::Vec2 impulse);

    NodeCache mNodes;
};
