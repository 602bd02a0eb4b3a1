/*
 * Turns knocks, blasts and contacts into falling, breaking and scoring blocks. Physics contacts,
 * the ball's handler and the per-frame check share two steps: DoNormalBlockDrop flashes the block
 * and takes it out of its group, then DestoryAndPlayEffects queues a DestructionStep that scores
 * and removes it. TNT and glass skip that queue and destroy themselves directly. A Dynamic body is
 * the mark of a loose block, and mCountedLoose pairs the addition to the manager's loose count
 * with the later subtraction. The driver attaches the component to each new board.
 */
#include "game/BlockRules.h"

#include <algorithm>
#include <exception>

#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "framework/SampleSound2D.h"
#include "framework/VornUtils.h"
#include "game/AimEnvironment.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaBounce.h"
#include "game/BrekkaMap.h"
#include "game/EditorParams.h"
#include "game/GameManager.h"
#include "game/GameRandom.h"
#include "game/GameScene.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace
{

bool IsNormalFamily(const BrekkaBlock* b)
{
    // The cast also accepts classes derived from BrekkaNormal, and a null block gives false.
    return dynamic_cast<const BrekkaNormal*>(b) != nullptr;
}

bool IsDynamic(const engine::Rigidbody2D* body)
{
    return body && body->BodyType() == engine::RigidbodyType2D::Dynamic;
}

Vec2 XY(const Vec3& v)
{
    return {v.x, v.y};
}

} // namespace

BlockRules* BlockRules::Of(GameObject* object)
{
    if (!object || object->IsDestroyed())
        return nullptr;
    if (auto* rules = object->GetComponent<BlockRules>())
        return rules;
    // Objects without a block get no component, so callers may pass in whatever was hit and test
    // the result for null.
    if (!object->GetComponent<BrekkaBlock>())
        return nullptr;
    return object->AddComponent<BlockRules>();
}

void BlockRules::AttachAll(GameObject* root)
{
    if (!root)
        return;
    for (BrekkaBlock* b : root->GetComponentsInChildren<BrekkaBlock>(true))
        Of(b->GetGameObject());
}

void BlockRules::Awake()
{
    mBlock = GetComponent<BrekkaBlock>();
}

bool BlockRules::IsLoose() const
{
    return mBlock && IsDynamic(mBlock->BlockRigidBody);
}

void BlockRules::CountLoose(GameObject* obj)
{
    BlockRules* rules = Of(obj);
    // The flag makes repeated calls harmless: a block reached by both a contact and a blast is
    // added to the manager once. DestructionStep clears it when it takes the block off the count
    // again.
    if (!rules || rules->mCountedLoose || !rules->mBlock || rules->mBlock->IsJustShow ||
        !IsNormalFamily(rules->mBlock))
        return;
    rules->mCountedLoose = true;
    GameManager::getInstance().AddDynamicBlock(obj);
}

// Sets the flag directly instead of calling CountLoose, which would add the block to the manager a
// second time.
void BlockRules::OnKnockedByBall()
{
    // The ball has made the body dynamic and counted it already.
    if (mBlock && IsNormalFamily(mBlock) && !mBlock->IsJustShow)
        mCountedLoose = true;
    DoNormalBlockDrop(GetGameObject());
    DestoryAndPlayEffects(GetGameObject(), kFallLifetime);
}

// Picks up normal blocks whose body was made dynamic without a drop, such as those thrown by TNT.
// It also runs once after a contact or ball drop, because those leave mIsBreak unset: the repeated
// drop changes nothing, but the 2 s timer restarts with this block as its issuer.
void BlockRules::Update()
{
    if (!mBlock || !IsNormalFamily(mBlock) || mIsBreak || !IsLoose())
        return;
    mIsBreak = true;
    DoNormalBlockDrop(GetGameObject());
    DestoryAndPlayEffects(GetGameObject(), kFallLifetime);
}

void BlockRules::OnCollisionEnter2D(const engine::Collision2D& collision)
{
    if (!mBlock || GetGameObject()->IsDestroyed())
        return;
    // TNT goes off on any contact reported here, whatever the other object is. Kinds that are
    // neither TNT nor normal ignore collisions.
    if (mBlock->IsTNT())
    {
        TNTExplosion(GetGameObject());
        return;
    }
    if (IsNormalFamily(mBlock))
        OnNormalContact(collision);
}

void BlockRules::OnNormalContact(const engine::Collision2D& collision)
{
    GameObject* other = collision.gameObject.Get();
    if (!other || other->IsDestroyed())
        return;
    GameManager& gm = GameManager::getInstance();
    const float s = collision.relativeVelocity.SqrLength();
    // Spin grows with the squared impact speed and is capped at 0.8. A speed of 10 gives 100 / 300
    // * 0.8, about 0.27; the cap is reached at a squared speed of 300, a little over 17 units per
    // second.
    const float contactSpin = std::min(s / 300.0f * 0.8f, 0.8f);

    if (other->CompareTag("Block"))
    {
        BrekkaBlock* b = other->GetComponent<BrekkaBlock>();
        // Glass is a trigger and shatters by its own rule.
        if (!b || b->IsUnbreakable() || b->IsGlass() || IsDynamic(b->BlockRigidBody) || !b->BlockRigidBody)
            return;
        // The body has to be dynamic before the torque below, since a kinematic body does not
        // respond to torque. The Dynamic test above keeps an already loose block from being
        // knocked again.
        b->BlockRigidBody->SetBodyType(engine::RigidbodyType2D::Dynamic);
        CountLoose(other);
        if (b->IsTNT())
        {
            TNTExplosion(other);
            return;
        }
        switch (gm.PlayType)
        {
        case 1:
            b->BlockRigidBody->AddTorque(contactSpin, engine::ForceMode2D::Impulse);
            break;
        case 2:
            // The push weakens by 0.6 with each block it passes through: a block struck by the
            // ball has 200, the next gets 120, the one after that 72.
            b->BlockForceRatio = mBlock->BlockForceRatio * 0.6f;
            b->BlockRigidBody->AddTorque(b->BlockForceRatio, engine::ForceMode2D::Force);
            break;
        default:
            // In other play types a normal block is left dynamic, and its own Update then starts
            // the drop.
            return;
        }
        DoNormalBlockDrop(other);
        DestoryAndPlayEffects(other, kFallLifetime);
    }
    else if (other->CompareTag("Ball"))
    {
        engine::Rigidbody2D* body = mBlock->BlockRigidBody;
        if (!body || IsLoose())
            return;
        switch (gm.PlayType)
        {
        case 1:
            body->SetBodyType(engine::RigidbodyType2D::Dynamic);
            CountLoose(GetGameObject());
            body->AddTorque(contactSpin, engine::ForceMode2D::Impulse);
            break;
        case 2:
            body->SetBodyType(engine::RigidbodyType2D::Dynamic);
            CountLoose(GetGameObject());
            // Starting value of the chain that the block branch above passes on at 60 percent.
            mBlock->BlockForceRatio = 200;
            body->AddTorque(200, engine::ForceMode2D::Force);
            break;
        default:
            // Returns before the body is touched, so in other play types a ball contact leaves the
            // block in place.
            return;
        }
        DoNormalBlockDrop(GetGameObject());
        DestoryAndPlayEffects(GetGameObject(), kFallLifetime);
    }
    else if (other->CompareTag("GroundWall"))
    {
        DoNormalBlockDrop(GetGameObject());
        // A delay of 0 replaces the pending 2 s destruction, so a block reaching the floor does
        // not wait out its fall time.
        DestoryAndPlayEffects(GetGameObject(), 0);
        gm.PushBlockToShakePool();
    }
}

void BlockRules::LeaveGroup(BrekkaBlock* b)
{
    if (b->GroupIndex() <= 0)
        return;
    // Clearing the index first makes a second call return at once, so one block cannot lower the
    // layer's count twice.
    b->SetGroupIndex(0);
    engine::Transform* layer = b->GetTransform()->Parent();
    // Only a real group layer is left; a block elsewhere stays where it is.
    EditorParams* params = layer ? layer->GetGameObject()->GetComponent<EditorParams>() : nullptr;
    if (!params)
        return;
    // The block moves up to the layer's parent before the layer may be destroyed, otherwise it
    // would go down with it. userTag works as the number of blocks still in the layer: from 3 it
    // goes to 2, 1 and 0, and at 0 the empty layer is removed.
    b->GetTransform()->SetParent(layer->Parent(), true);
    --params->userTag;
    if (params->userTag <= 0)
        engine::Destroy(layer->GetGameObject());
}

void BlockRules::DoNormalBlockDrop(GameObject* obj)
{
    BrekkaBlock* b = obj ? obj->GetComponent<BrekkaBlock>() : nullptr;
    if (!b)
        return;
    if (!b->IsJustShow)
        b->ChangerColor();
    LeaveGroup(b);
}

void BlockRules::DestoryAndPlayEffects(GameObject* destoryObj, float delay)
{
    if (!destoryObj || destoryObj->IsDestroyed())
        return;
    // The object's address is the tween id, both here and in SetId below. That match is what
    // limits a block to one pending destruction.
    engine::TweenManager::Instance().Kill(static_cast<const void*>(destoryObj), false);
    // Both blocks can disappear during the delay, so the callback holds handles and looks them up
    // again when it runs.
    engine::Handle<GameObject> target = destoryObj;
    engine::Handle<BlockRules> self = this;
    engine::Sequence s = engine::Sequence::Create();
    s.AppendInterval(delay);
    s.AppendCallback([self, target] {
        if (BlockRules* issuer = self.Get())
            issuer->DestructionStep(target);
        else if (GameObject* obj = target.Get())
            engine::Destroy(obj); // the issuer went first: the block still goes, quietly
    });
    s.SetId(static_cast<const void*>(destoryObj));
}

void BlockRules::DestructionStep(engine::Handle<GameObject> target)
{
    GameObject* obj = target.Get();
    if (!obj || obj->IsDestroyed())
        return;
    GameManager& gm = GameManager::getInstance();
    SampleSound2D::PlayEffect("2033");
    gm.TapticImpact();

    BrekkaBlock* b = obj->GetComponent<BrekkaBlock>();
    BlockRules* rules = obj->GetComponent<BlockRules>();
    const Vec3 wp = obj->GetTransform()->Position();
    const Vec3 p{wp.x, wp.y + 1, 0};
    const engine::Color c = b ? b->blockColor() : engine::Color::White();
    // The effect hangs on the block's parent, not on the block, so it outlives the Destroy at the
    // end of this step.
    SpawnEffect(kBrokenObjectsTemplate, obj->GetTransform()->Parent(), p, &c);

    // Debris on either side is enough to suppress the score: the block being destroyed or the
    // block that issued the destruction.
    const bool displayOnly = (b && b->IsJustShow) || (mBlock && mBlock->IsJustShow);
    if (!displayOnly)
    {
        const int n = gm.AddCurrentScore(1);
        gm.ShowBlockAddScore(p, {0, 1, 0, 1}, n);
        // Only normal kinds make up the level's total, and only a block
        // counted loose may leave the loose count.
        if (b && b->IsNormal())
            gm.AddFallBlock();
        if (rules && rules->mCountedLoose)
        {
            // Cleared together with the subtraction, so each addition made for this block is taken
            // back once at most.
            rules->mCountedLoose = false;
            gm.SubOnDeskBlock();
        }
    }
    else if (b && b->type() == BrekkaBlock::Type::diamond)
    {
        // Diamond debris shows a red 1 but adds nothing to the score.
        gm.ShowBlockAddScore(p, {1, 0, 0, 1}, 1);
    }
    engine::Destroy(obj);
}

void BlockRules::SpawnEffect(const char* path, engine::Transform* parent, Vec3 worldPos, const engine::Color* color)
{
    GameObject* fx = nullptr;
    try
    {
        fx = VornUtils::Instantiate(path, parent);
    }
    catch (const std::exception& e)
    {
        engine::Log::Warning("Blocks: no effect {0}: {1}", path, e.what());
        // A template that cannot be instantiated costs the effect alone; the block's destruction
        // carries on.
        return;
    }
    if (!fx)
        return;
    fx->GetTransform()->SetPosition(worldPos);
    if (color)
        for (auto* ps : fx->GetComponentsInChildren<engine::ParticleSystem>(true))
            ps->emitter.settings.startColor = *color;
    engine::Handle<GameObject> h = fx;
    engine::Sequence s = engine::Sequence::Create();
    s.AppendInterval(kEffectLifetime);
    s.AppendCallback([h] {
        if (GameObject* g = h.Get())
            engine::Destroy(g);
    });
    s.SetId(static_cast<const void*>(fx));
}

void BlockRules::TNTExplosion(GameObject* tntObj)
{
    auto* tnt = tntObj ? tntObj->GetComponent<BrekkaTNT>() : nullptr;
    if (!tnt || tnt->IsExploded || tntObj->IsDestroyed())
        return;
    // Must be set before the neighbours are visited. Two TNT blocks within reach of each other
    // would otherwise set each other off without end, and this block's own collider may be in the
    // list too.
    tnt->IsExploded = true;
    SampleSound2D::PlayEffect("2024");

    const Vec3 centre = tntObj->GetTransform()->Position();
    const std::vector<engine::Collider2D*> hits = engine::Physics2D::OverlapCircleAll(XY(centre), kTNTRadius);
    // A chained blast may destroy colliders of this list; each is re-checked by handle.
    std::vector<engine::Handle<engine::Collider2D>> list(hits.begin(), hits.end());
    for (const auto& h : list)
    {
        engine::Collider2D* c = h.Get();
        if (!c)
            continue;
        GameObject* o = c->GetGameObject();
        if (o->IsDestroyed())
            continue;
        BrekkaBlock* b = o->GetComponent<BrekkaBlock>();
        if (!b || b->IsUnbreakable())
            continue;
        if (b->IsTNT())
        {
            TNTExplosion(o);
            continue;
        }
        engine::Rigidbody2D* body = c->AttachedRigidbody();
        if (!body)
            continue;
        // The blast makes the block loose but does not start its drop; for normal kinds Update
        // does that when it finds the body dynamic.
        body->SetBodyType(engine::RigidbodyType2D::Dynamic);
        CountLoose(o);
        // The push points away from the blast centre with the same strength at any distance. A
        // normal block offset by (1.8, 2.4) has direction (0.6, 0.8) and gets an impulse of (18,
        // 24).
        const Vec3 d = (o->GetTransform()->Position() - centre).Normalized();
        const float k = b->IsNormal() ? kTNTNormalImpulse : kTNTOtherImpulse;
        body->AddForce(Vec2{d.x, d.y} * k, engine::ForceMode2D::Impulse);
    }
    SpawnEffect(kTNTTemplate, tntObj->GetTransform()->Parent(), centre, nullptr);
    engine::Destroy(tntObj);
}

void BlockRules::OnTriggerEnter2D(const engine::Collider2DHit& hit)
{
    if (mBlock && mBlock->IsGlass() && !GetGameObject()->IsDestroyed())
        OnGlassEntered(hit);
}

void BlockRules::OnGlassEntered(const engine::Collider2DHit& hit)
{
    GameObject* other = hit.gameObject.Get();
    if (!other)
        return;
    if (BrekkaBlock* ob = other->GetComponent<BrekkaBlock>(); ob && ob->IsUnbreakable())
        return;
    auto* collider = dynamic_cast<engine::Collider2D*>(hit.collider.Get());
    engine::Rigidbody2D* body = collider ? collider->AttachedRigidbody() : other->GetComponent<engine::Rigidbody2D>();
    // Blocks still fixed to the board are kinematic, so a moving group can pass through glass
    // without breaking it. A collider with no body does break it.
    if (body && body->IsKinematic())
        return;
    // Leaving the group first makes Parent() below the node above the layer, so the effect is not
    // lost if the layer is destroyed as its last block goes.
    LeaveGroup(mBlock);
    GameManager::getInstance().TapticImpact();
    SampleSound2D::PlayEffect(GameRandom::Below(2) == 0 ? "2027" : "2028");
    SpawnEffect(kBrokenGlassTemplate, GetTransform()->Parent(), GetTransform()->Position(), nullptr);
    engine::Destroy(GetGameObject());
}

void BlockRulesDriver::Scan()
{
    GameObject* sceneObj = scene.Get();
    if (!sceneObj)
        return;
    auto* gs = sceneObj->GetComponent<GameScene>();
    GameObject* map = gs ? gs->MapObject() : nullptr;
    // Runs on each frame and physics step, but does its work once per board; a replaced board is a
    // different object and is scanned again.
    if (!map || mScanned.Get() == map)
        return;
    mScanned = map;
    BlockRules::AttachAll(map);
    // A gift board built before the reward maker was set shows its nail
    // only; the reward is hung on it now.
    auto* board = dynamic_cast<BrekkaMap*>(gs->Map());
    if (board && board->BounceIndex > 0 && !map->GetComponentInChildren<BrekkaBounce>(true))
        if (GameObject* nail = VornUtils::FindGameObjectByName(map, "FixedBossNail"))
            BrekkaBounce::Create(board->BounceIndex, board->GetTransform(), nail);
}

void InstallBlockRuleHandlers()
{
    BoardAimEnvironment& env = BoardAimEnvironment::Instance();
    env.normalBlockDrop = [](GameObject* block) {
        if (BlockRules* rules = BlockRules::Of(block))
            rules->OnKnockedByBall();
    };
    env.tntExplosion = [](GameObject* block) { BlockRules::TNTExplosion(block); };
    env.rewardHit = [](GameObject* reward, Vec2 vel0, Ball* ball) {
        if (auto* bounce = reward ? reward->GetComponent<BrekkaBounce>() : nullptr)
            bounce->OnHit(vel0, ball);
    };
    InstallBrekkaBounce();
}

void InstallBlockRules(GameScene& scene)
{
    InstallBlockRuleHandlers();
    GameObject* go = scene.GetGameObject();
    // A repeated install sets the handlers again but keeps the existing driver.
    if (go->GetComponent<BlockRulesDriver>())
        return;
    go->AddComponent<BlockRulesDriver>()->scene = go;
}
