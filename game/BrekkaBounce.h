#pragma once

// The hanging reward of a gift level: it hangs by a spring joint from its
// nail, drawn with a rope, and is shot down. Each counted hit cracks it,
// throws out coloured cube debris and pushes it along the ball's flight; the
// sixth counted hit makes it swell and burst into diamonds, removes it with
// its nail and wins the level.

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine
{
class GameObject;
class Transform;
class Rigidbody2D;
class Collider2D;
class MeshRenderer;
class LineRenderer;
} // namespace engine

class Ball;

// The rope from the nail's upper end to the reward's "ConnectPos".
class Line : public engine::Component
{
public:
    engine::Handle<engine::GameObject> gameObject1;
    engine::Handle<engine::GameObject> gameObject2;
    engine::Handle<engine::GameObject> ConnectObject;
    engine::LineRenderer* line = nullptr;

    void Start() override;
    void LateUpdate() override;
    // Draws the rope now (both ends present).
    void Refresh();
};

class BrekkaBounce : public engine::Component
{
public:
    static constexpr const char* kTemplateFormat = "UI/Prefabs/GameScene/Reward_{0}";
    static constexpr const char* kCrackFormat = "Entities/Textures/RewardBroken_0{0}";
    static constexpr int kCountedHits = 5;
    static constexpr int kCubeDebris = 10;
    static constexpr int kDiamondDebris = 30;
    static constexpr float kPushSpeed = 10.0f;
    static constexpr float kSwellScale = 1.3f;
    static constexpr float kSwellTime = 1.5f;
    static constexpr float kBurstEffectLifetime = 2.0f;

    // The reward of a type under parent, hung from the nail FixedObj;
    // nullptr when the type has no template.
    static BrekkaBounce* Create(int type, engine::Transform* parent, engine::GameObject* FixedObj);
    // "Reward_NN" of a type.
    static std::string MeshNameFor(int type);

    void Init();
    void OnHit(engine::Vec2 vel, Ball* hitBall);
    void ShowBoomAction();
    void ShowBlockAction();
    void ShowDiamondAction();

    void Update() override;

    engine::Handle<engine::GameObject> FixedObject;
    engine::Collider2D* mPolygonCollider = nullptr;
    engine::Rigidbody2D* mRigidbody = nullptr;
    engine::MeshRenderer* meshRenderer = nullptr;
    int BlockCount = 0;
    bool mIsFinish = false;
    std::string MeshName;
    engine::Handle<Ball> CurHitBall;
    bool IsIgnore = false;
    static const std::array<engine::Color, 7> colors;
    static const engine::Color kDiamondDebrisColor;

private:
    void ThrowDebris(int kind, int count, bool diamond);
    void Burst();
};

// Registers the rope component kind "Line" of the nail template (idempotent).
void RegisterBounceKinds();
