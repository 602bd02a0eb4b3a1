/*
 * Turns contacts into falls, and falls into scored destruction. A hit by a ball or by another
 * block makes the struck body dynamic and counts it loose, then takes it out of its group and
 * queues a delayed DestructionStep, which settles score and counts. Update does the last part for
 * blocks set loose elsewhere, such as by a blast. The count has to come before DestructionStep,
 * which takes back only what was counted.
 */
#include "game/BrekkaNormal.h"

#include <algorithm>

#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenManager.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/SampleSound2D.h"
#include "game/BrekkaTNT.h"
#include "game/GameManager.h"

using engine::GameObject;
using engine::Vec3;

void BrekkaNormal::CountLoose()
{
    CountLoose(IsNormal());
}

void BrekkaNormal::CountLooseByBall()
{
    CountLoose(true);
}

void BrekkaNormal::CountLoose(bool passedByBalls)
{
    // Several paths can reach the same block, for example a blast and then a ball. The flag lets
    // the first one count it, matching the single subtraction in DestructionStep.
    if (mCountedLoose || IsJustShow)
        return;
    mCountedLoose = true;
    GameManager& gm = GameManager::getInstance();
    if (passedByBalls)
        gm.AddDynamicBlock(GetGameObject());
    else
        ++gm.OnDeskBlockCount; // counted, but silent and still in the balls' way
}

void BrekkaNormal::OnKnockedByBall()
{
    // The ball has made the body dynamic and counted it already.
    if (!IsJustShow)
        mCountedLoose = true;
    DoNormalBlockDrop(GetGameObject());
    DestoryAndPlayEffects(GetGameObject(), kFallLifetime);
}

void BrekkaNormal::Update()
{
    // mIsBreak limits this to one pass; without it each frame would queue the destruction afresh
    // and the delay would never run out.
    if (mIsBreak || !IsLoose())
        return;
    mIsBreak = true;
    DoNormalBlockDrop(GetGameObject());
    DestoryAndPlayEffects(GetGameObject(), kFallLifetime);
}

void BrekkaNormal::OnCollisionEnter2D(const engine::Collision2D& collision)
{
    if (GetGameObject()->IsDestroyed())
        return;
    GameObject* other = collision.gameObject.Get();
    if (!other || other->IsDestroyed())
        return;
    GameManager& gm = GameManager::getInstance();
    const float s = collision.relativeVelocity.SqrLength();
    // The spin grows with the squared impact speed and is capped: s = 150 gives 0.4, and from s =
    // 300 upwards it stays at 0.8.
    const float contactSpin = std::min(s / 300.0f * 0.8f, 0.8f);

    if (other->CompareTag("Block"))
    {
        // A block that is already loose is skipped, so being struck again while falling does not
        // restart its delay.
        BrekkaBlock* b = other->GetComponent<BrekkaBlock>();
        // Glass is a trigger and shatters by its own rule.
        if (!b || b->IsUnbreakable() || b->IsGlass() || b->IsLoose() || !b->BlockRigidBody)
            return;
        b->BlockRigidBody->SetBodyType(engine::RigidbodyType2D::Dynamic);
        if (auto* normal = dynamic_cast<BrekkaNormal*>(b))
            normal->CountLoose();
        // A charge destroys itself in its own explosion, so it must not go on to the spin and the
        // delayed destruction below.
        if (auto* tnt = dynamic_cast<BrekkaTNT*>(b))
        {
            tnt->TNTExplosion();
            return;
        }
        switch (gm.PlayType)
        {
        case 1:
            b->BlockRigidBody->AddTorque(contactSpin, engine::ForceMode2D::Impulse);
            break;
        case 2:
            // The torque fades along a chain: a ball gives the first block 200, the block it
            // strikes gets 120, and the next one 72.
            b->BlockForceRatio = BlockForceRatio * 0.6f;
            b->BlockRigidBody->AddTorque(b->BlockForceRatio, engine::ForceMode2D::Force);
            break;
        default:
            return;
        }
        DoNormalBlockDrop(other);
        DestoryAndPlayEffects(other, kFallLifetime);
    }
    else if (other->CompareTag("Ball"))
    {
        // Once this block is loose, further ball contacts change nothing, neither its count nor
        // its remaining delay.
        engine::Rigidbody2D* body = BlockRigidBody;
        if (!body || IsLoose())
            return;
        switch (gm.PlayType)
        {
        case 1:
            body->SetBodyType(engine::RigidbodyType2D::Dynamic);
            CountLooseByBall();
            body->AddTorque(contactSpin, engine::ForceMode2D::Impulse);
            break;
        case 2:
            body->SetBodyType(engine::RigidbodyType2D::Dynamic);
            CountLooseByBall();
            BlockForceRatio = 200;
            body->AddTorque(200, engine::ForceMode2D::Force);
            break;
        default:
            return;
        }
        DoNormalBlockDrop(GetGameObject());
        DestoryAndPlayEffects(GetGameObject(), kFallLifetime);
    }
    else if (other->CompareTag("GroundWall"))
    {
        // The zero delay replaces the longer one queued when the block came loose, so reaching the
        // floor ends the fall early.
        DoNormalBlockDrop(GetGameObject());
        DestoryAndPlayEffects(GetGameObject(), 0);
        gm.PushBlockToShakePool();
    }
}

void BrekkaNormal::DoNormalBlockDrop(GameObject* obj)
{
    BrekkaBlock* b = obj ? obj->GetComponent<BrekkaBlock>() : nullptr;
    if (!b)
        return;
    if (!b->IsJustShow)
        b->ChangerColor();
    b->LeaveGroup();
}

void BrekkaNormal::DestoryAndPlayEffects(GameObject* destoryObj, float delay)
{
    if (!destoryObj || destoryObj->IsDestroyed())
        return;
    // The object's address is the key, set again by SetId below. Whichever block issued the
    // earlier sequence, it is found and dropped, leaving one pending destruction per object.
    engine::TweenManager::Instance().Kill(static_cast<const void*>(destoryObj), false);
    // Either block may be destroyed before the delay ends, so the callback holds handles and looks
    // both up again instead of keeping raw pointers.
    engine::Handle<GameObject> target = destoryObj;
    engine::Handle<BrekkaNormal> self = this;
    engine::Sequence s = engine::Sequence::Create();
    s.AppendInterval(delay);
    s.AppendCallback(
        [self, target]
        {
            if (BrekkaNormal* issuer = self.Get())
                issuer->DestructionStep(target);
            else if (GameObject* obj = target.Get())
                engine::Destroy(obj); // the issuer went first: the block still goes, quietly
        });
    s.SetId(static_cast<const void*>(destoryObj));
}

void BrekkaNormal::DestructionStep(engine::Handle<GameObject> target)
{
    GameObject* obj = target.Get();
    if (!obj || obj->IsDestroyed())
        return;
    GameManager& gm = GameManager::getInstance();
    SampleSound2D::PlayEffect("2033");
    gm.TapticImpact();

    BrekkaBlock* b = obj->GetComponent<BrekkaBlock>();
    auto* normal = dynamic_cast<BrekkaNormal*>(b);
    const Vec3 wp = obj->GetTransform()->Position();
    const Vec3 p{wp.x, wp.y + 1, 0};
    const engine::Color c = b ? b->blockColor() : engine::Color::White();
    SpawnEffect(kBrokenObjectsTemplate, obj->GetTransform()->Parent(), p, &c);

    // Debris on either side, target or issuer, keeps the destruction out of score and counts.
    const bool displayOnly = (b && b->IsJustShow) || IsJustShow;
    if (!displayOnly)
    {
        const int n = gm.AddCurrentScore(1);
        gm.ShowBlockAddScore(p, {0, 1, 0, 1}, n);
        // Only normal kinds make up the level's total, and only a block
        // counted loose may leave the loose count.
        if (b && b->IsNormal())
            gm.AddFallBlock();
        if (normal && normal->mCountedLoose)
        {
            // Clearing the flag before the subtraction pairs it with the one count taken in
            // CountLoose.
            normal->mCountedLoose = false;
            gm.SubOnDeskBlock();
        }
    }
    else if (b && b->type() == BrekkaBlock::Type::diamond)
    {
        // A display-only diamond shows a 1 here, but no score is added for it.
        gm.ShowBlockAddScore(p, {1, 0, 0, 1}, 1);
    }
    engine::Destroy(obj);
}
