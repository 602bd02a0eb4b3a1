#pragma once

// Ball: the shot ball. Once launched it flies its own closed-form arc, one
// sample per physics step, looking ahead with a circle cast and reacting to
// what the cast meets (floor, reward, blocks, walls), bouncing with damping.
// A segment that starts at speed 1 or less hands the ball to the physics
// engine; the ball lives at most 3 seconds.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine
{
class Rigidbody2D;
class CircleCollider2D;
struct RaycastHit2D;
} // namespace engine

class Ball : public engine::Component
{
public:
    static constexpr const char* kTemplatePath = "UI/Prefabs/GameScene/Ball";
    static constexpr const char* kBrokenEffectPath = "Particles/Broken_objects";
    static constexpr float kLifeSeconds = 3.0f;
    static constexpr float kDepth = 0.39f;
    static constexpr float kKnockSpeed = 25.0f;

    // Starts the arc from pos (world) with velocity vel.
    void SetBallActive(engine::Vec2 vel, engine::Vec2 pos);
    // Starts the lifetime: removal after 3 s of scaled time.
    void DelayDestoryBall();
    // Removes the ball, counts it off the desk (once) and runs the end check.
    void DestoryAndEffect();
    void PlayBallBounceEffect();

    bool IsBallActive() const { return mIsBallActive; }
    bool IsRemoved() const { return mRemoved; }
    engine::Vec2 OriginalPos() const { return mOriginalPos; }
    engine::Vec2 CurPos() const { return mCurPos; }
    engine::Vec2 ChangePos() const { return mChangePos; }
    engine::Vec2 Vel0() const { return mVel0; }
    int TimeCount() const { return mTimeCount; }
    engine::Vec3 BallPosition() const { return mBallPosition; }

    int HitCount = 0;

    void Awake() override;
    void FixedUpdate() override;

private:
    void Step();
    // The hit rules; false when the ball was removed.
    bool React(const engine::RaycastHit2D& hit, float t, float g);
    void KnockLoose(engine::GameObject* block, engine::Rigidbody2D* body);

    engine::Rigidbody2D* mR2d = nullptr;
    engine::CircleCollider2D* mC2d = nullptr;
    engine::Vec2 mOriginalPos;
    engine::Vec2 mChangePos;
    engine::Vec2 mVel0;
    engine::Vec2 mCurPos;
    engine::Vec2 mNextPos;
    int mTimeCount = 0;
    bool mIsBallActive = false;
    bool mRemoved = false;
    engine::Vec3 mBallPosition;
};

// Registers the "Ball", "BubbleShoot", "DynamicBubble" and
// "DynamicBubbleUGUI" component kinds
// for templates (idempotent).
void RegisterAimKinds();
