/*
 * Flies the shot ball along a computed arc and applies the rules of what it hits. SetBallActive
 * starts a segment; each physics step samples the arc, casts ahead, lets React handle the hit and
 * then moves the transform. A bounce starts a new segment from the current point. Positions along
 * the arc are offsets from mOriginalPos. Floor, lifetime and outside callers all end in
 * DestoryAndEffect, which counts the ball off.
 */
#include "game/Ball.h"

#include "engine/core/DelayedCalls.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/SampleSound2D.h"
#include "framework/VornUtils.h"
#include "game/AimEnvironment.h"
#include "game/BubbleShoot.h"
#include "game/DynamicBubble.h"
#include "game/DynamicBubbleUGUI.h"
#include "game/GameManager.h"
#include "game/GameRandom.h"
#include "game/Trajectory.h"

using engine::Vec2;
using engine::Vec3;

void Ball::Awake()
{
    mR2d = GetComponent<engine::Rigidbody2D>();
    mC2d = GetComponent<engine::CircleCollider2D>();
    const Vec3 p = GetTransform()->Position();
    mOriginalPos = {p.x, p.y};
    mCurPos = mChangePos = mNextPos = {};
    mVel0 = mR2d ? mR2d->Velocity() : Vec2{};
    const float ratio = GameManager::getInstance().BallRadiusRatio;
    // The same ratio scales the cast radius in Step: at 1.5 the ball is drawn at 1.5 times its
    // size and cast with radius 0.75. Changing one without the other would make bounces miss the
    // visible edge.
    GetTransform()->SetLocalScale(Vec3{1, 1, 1} * ratio);
}

// The offsets are not reset here; the arc starts at pos because Awake left them at zero.
void Ball::SetBallActive(Vec2 vel, Vec2 pos)
{
    mIsBallActive = true;
    mTimeCount = 0;
    mVel0 = vel;
    mOriginalPos = pos;
}

void Ball::DelayDestoryBall()
{
    engine::Sequence s = engine::Sequence::Create();
    s.AppendInterval(kLifeSeconds);
    s.AppendCallback([this] { DestoryAndEffect(); });
    // The id ties the sequence to the ball's object, so DestoryAndEffect can kill it by that id.
    // Without it the callback could run on a ball that is already gone.
    s.SetId(static_cast<const void*>(GetGameObject()));
}

void Ball::PlayBallBounceEffect()
{
    SampleSound2D::PlayEffect(GameRandom::Below(2) == 0 ? "2019" : "2020");
}

void Ball::DestoryAndEffect()
{
    // Ground and lifetime may both reach here within one frame (the object
    // goes only at the frame's end): the ball is counted off once.
    if (mRemoved)
        return;
    mRemoved = true;
    mIsBallActive = false;
    GameManager& gm = GameManager::getInstance();
    gm.TapticImpact();
    engine::GameObject* self = GetGameObject();
    engine::TweenManager::Instance().Kill(static_cast<const void*>(self), false);
    // The ball is counted off before CheckDeskBallAndBlockCount, which would otherwise still see
    // it on the desk. Position and parent are read before Destroy because the effect needs both.
    --gm.OnDeskBallCount;
    const Vec3 at = GetTransform()->Position();
    engine::Transform* parent = GetTransform()->Parent();
    engine::Destroy(self);
    gm.CheckDeskBallAndBlockCount();

    engine::GameObject* effect = nullptr;
    // A missing effect template costs only the effect; by now the ball is already counted off and
    // the end check has run.
    try
    {
        effect = VornUtils::Instantiate(kBrokenEffectPath, parent);
    }
    catch (const engine::TemplateError& e)
    {
        engine::Log::Warning("Ball: no break effect: {0}", e.what());
    }
    if (!effect)
        return;
    effect->GetTransform()->SetPosition(at);
    // The effect may be destroyed before its second is over, for instance along with its parent;
    // the handle then gives null and nothing is destroyed twice.
    engine::Handle<engine::GameObject> handle(effect);
    engine::DelayedCalls::Instance().Invoke(effect, "DestroyEffect", 1.0,
                                            [handle]
                                            {
                                                if (engine::GameObject* e = handle.Get())
                                                    engine::Destroy(e);
                                            });
}

void Ball::FixedUpdate()
{
    if (!mIsBallActive || mRemoved || GetGameObject()->IsDestroyed())
        return;
    Step();
}

void Ball::Step()
{
    // Time within the current segment, counted in whole steps: with a fixed step of 0.02 s, count
    // 5 gives t = 0.1.
    const float t = engine::Time::FixedDeltaTime() * float(mTimeCount);
    const float g = Trajectory::GravityY();
    mNextPos = Trajectory::PositionAt(mChangePos, mVel0, t, g);
    // The arc moves the ball, not the engine's integration. The ball's own
    // collider stays on: the cast's mask leaves out the "Ball" layer already,
    // and switching a collider off and on would rebuild its contacts.
    if (mR2d)
        mR2d->SetVelocity({});
    const Vec2 v = Trajectory::VelocityAt(mVel0, t, g);
    const float radius = 0.5f * GameManager::getInstance().BallRadiusRatio;
    // The cast is as long as this step's move, so a fast ball cannot skip over a thin collider
    // between two samples.
    const engine::RaycastHit2D hit =
        Trajectory::LookAhead(mOriginalPos + mCurPos, radius, v, (mNextPos - mCurPos).Length());

    // Tests the speed the segment started with, not the current one, so a ball slowing at the top
    // of its arc flies on. This step still completes; from the next one FixedUpdate returns early
    // and leaves the ball to the physics engine.
    if (mVel0.Length() <= Trajectory::kStopSpeed)
    {
        if (mR2d)
            mR2d->SetVelocity({});
        mIsBallActive = false;
    }

    if (hit && !React(hit, t, g))
        return;

    // After a bounce React has set the count to 0 and this makes it 1, so the next step samples
    // one step into the new segment instead of its starting point again.
    mTimeCount += 1;
    mCurPos = mNextPos;
    mBallPosition = {mOriginalPos.x + mCurPos.x, mOriginalPos.y + mCurPos.y, kDepth};
    GetTransform()->SetPosition(mBallPosition);
}

// Handles the object first and the bounce last, so the block rules still see the segment's old
// mVel0.
bool Ball::React(const engine::RaycastHit2D& hit, float t, float g)
{
    engine::GameObject* object = hit.collider->GetGameObject();
    if (object->CompareTag("GroundWall"))
    {
        DestoryAndEffect();
        return false;
    }
    const int layer = object->Layer();
    bool reflect = !(layer == engine::kIgnoreBallLayer || layer == engine::kIgnoreBounceLayer ||
                     object->CompareTag("Ball"));
    AimEnvironment& env = AimEnvironment::Current();
    if (object->CompareTag("BlockBounce"))
    {
        env.RewardHit(object, mVel0, this);
    }
    else if (!object->CompareTag("Wall") && hit.rigidbody)
    {
        switch (env.BlockKind(object))
        {
        case AimBlockKind::Normal:
            // A block that is already dynamic is not knocked loose or counted again, but the ball
            // still bounces off it.
            if (hit.rigidbody->BodyType() != engine::RigidbodyType2D::Dynamic)
                KnockLoose(object, hit.rigidbody);
            break;
        case AimBlockKind::TNT:
            env.TNTExplosion(object);
            break;
        case AimBlockKind::Glass:
            // Glass lets the ball through: no bounce, and the arc goes on unchanged.
            reflect = false;
            break;
        case AimBlockKind::Unbreakable:
            PlayBallBounceEffect();
            break;
        default:
            break;
        }
    }
    else if (object->CompareTag("Wall"))
    {
        PlayBallBounceEffect();
    }
    // The hit rules may have removed the ball (a blast reaching it).
    if (mRemoved)
        return false;

    if (reflect && Trajectory::CanReflect(hit.normal))
    {
        mChangePos = mNextPos;
        // Mirrors the velocity at the moment of the hit, with gravity's share in it, not the one
        // the segment started with.
        mVel0 = Trajectory::Reflect(Trajectory::VelocityAt(mVel0, t, g), hit.normal);
        mTimeCount = 0;
    }
    return true;
}

void Ball::KnockLoose(engine::GameObject* block, engine::Rigidbody2D* body)
{
    GameManager& gm = GameManager::getInstance();
    AimEnvironment& env = AimEnvironment::Current();
    switch (gm.PlayType)
    {
    case 1:
        body->SetBodyType(engine::RigidbodyType2D::Dynamic);
        gm.AddDynamicBlock(block);
        body->AddTorque(10, engine::ForceMode2D::Impulse);
        break;
    case 2:
        body->SetBodyType(engine::RigidbodyType2D::Dynamic);
        gm.AddDynamicBlock(block);
        env.SetBlockForceRatio(block, 200);
        body->AddTorque(200, engine::ForceMode2D::Force);
        break;
    default:
        // Any other PlayType leaves the block at rest: no speed and no drop handling.
        return;
    }
    // Only the direction of the shot counts: mVel0 (3, 4) gives the block (15, 20), a speed of 25,
    // as would (30, 40).
    body->SetVelocity(mVel0.Normalized() * kKnockSpeed);
    env.DoNormalBlockDrop(block);
}

void RegisterAimKinds()
{
    // "Ball" stands for all four kinds, as they are registered together.
    if (engine::ComponentRegistry::Find("Ball"))
        return;
    engine::ComponentRegistry::Register<Ball>("Ball");
    engine::ComponentRegistry::Register<BubbleShoot>("BubbleShoot");
    engine::ComponentRegistry::Register<DynamicBubble>("DynamicBubble");
    engine::ComponentRegistry::Register<DynamicBubbleUGUI>("DynamicBubbleUGUI");
}
