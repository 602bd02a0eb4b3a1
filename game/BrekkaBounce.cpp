/*
 * Drives a hanging reward and redraws the rope it hangs on. Create instantiates the template, adds
 * the component and calls Init, which ties rope, spring joint and nail together. From then on
 * OnHit is the entry point: it counts the hit, swaps the crack texture, throws debris and pushes
 * the body. When the count passes kCountedHits it sets mIsFinish and starts a swell tween, whose
 * completion runs Burst to remove reward and nail and report the win. mIsFinish also blocks
 * further hits while the swell is playing.
 */
#include "game/BrekkaBounce.h"

#include <cstdio>
#include <exception>
#include <random>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/TweenShortcuts.h"
#include "framework/SampleSound2D.h"
#include "framework/VornUtils.h"
#include "game/Ball.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaUtils.h"
#include "game/GameManager.h"
#include "game/GameRandom.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// The block colours of the game's palette (docs/art.md): red, orange,
// yellow, green, blue, purple, pink.
const std::array<engine::Color, 7> BrekkaBounce::colors = {{
    {1.0f, 0.353f, 0.373f, 1.0f},
    {1.0f, 0.624f, 0.11f, 1.0f},
    {1.0f, 0.824f, 0.247f, 1.0f},
    {0.298f, 0.851f, 0.482f, 1.0f},
    {0.247f, 0.655f, 1.0f, 1.0f},
    {0.608f, 0.365f, 0.898f, 1.0f},
    {1.0f, 0.439f, 0.651f, 1.0f},
}};
// Untinted: the burst's diamonds look like the diamonds on the boards.
const engine::Color BrekkaBounce::kDiamondDebrisColor{1, 1, 1, 1};

namespace
{

// Draws from the game's shared random engine; lo must not exceed hi, and hi itself is excluded.
float Uniform(float lo, float hi)
{
    return std::uniform_real_distribution<float>(lo, hi)(GameRandom::Engine());
}

// Whole numbers in [lo, hi].
int Between(int lo, int hi)
{
    // Below leaves out its bound, hence the + 1: Between(-2, 1) takes Below(4), which is 0 to 3,
    // and yields -2 to 1.
    return lo + GameRandom::Below(hi - lo + 1);
}

// Pads to at least two digits: 3 gives "03", 12 stays "12".
std::string TwoDigits(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// The callback holds a handle rather than the pointer, so an object that is destroyed before the
// delay ends is simply skipped.
void DestroyLater(GameObject* go, float seconds)
{
    engine::Handle<GameObject> h = go;
    engine::Sequence s = engine::Sequence::Create();
    s.AppendInterval(seconds);
    s.AppendCallback([h] {
        if (GameObject* g = h.Get())
            engine::Destroy(g);
    });
    s.SetId(static_cast<const void*>(go));
}

// A missing effect must not stop the caller half way through a burst, so a standard exception
// becomes a warning here.
void SpawnAt(const std::string& path, engine::Transform* parent, Vec3 worldPos, float lifetime)
{
    try
    {
        if (GameObject* fx = VornUtils::Instantiate(path, parent))
        {
            fx->GetTransform()->SetPosition(worldPos);
            DestroyLater(fx, lifetime);
        }
    }
    catch (const std::exception& e)
    {
        engine::Log::Warning("Reward: no effect {0}: {1}", path, e.what());
    }
}

} // namespace

// --- rope ---

void Line::Start()
{
    line = GetComponent<engine::LineRenderer>();
    if (!line)
        return;
    // Colour, width and the rope texture come from the nail's template.
    line->useWorldSpace = true;
    // Two points are set up front so the line has both ends even if Refresh returns early because
    // an end is not known yet.
    line->SetPositions({Vec3{}, Vec3{}});
    Refresh();
}

// Both ends can move under physics, so their positions are read again on each call.
void Line::LateUpdate()
{
    Refresh();
}

// gameObject2 is not drawn to; it only has to be alive. Before Start has found the renderer, or
// once an end is gone, the call leaves the line as it was.
void Line::Refresh()
{
    GameObject* top = gameObject1.Get();
    GameObject* bottom = ConnectObject.Get();
    if (!line || !top || !gameObject2.Get() || !bottom)
        return;
    line->SetPositions({top->GetTransform()->Position(), bottom->GetTransform()->Position()});
}

// --- reward ---

std::string BrekkaBounce::MeshNameFor(int type)
{
    return "Reward_" + TwoDigits(type);
}

BrekkaBounce* BrekkaBounce::Create(int type, engine::Transform* parent, GameObject* FixedObj)
{
    RegisterBounceKinds();
    const std::string path = "UI/Prefabs/GameScene/" + MeshNameFor(type);
    GameObject* go = nullptr;
    try
    {
        go = VornUtils::Instantiate(path, parent);
    }
    catch (const std::exception& e)
    {
        engine::Log::Error("Reward: no template {0}: {1}", path, e.what());
        return nullptr;
    }
    if (!go)
        return nullptr;
    // FixedObject has to be set before Init, which reads it. MeshName is needed later, when Burst
    // builds the effect's path from it.
    auto* bounce = go->AddComponent<BrekkaBounce>();
    bounce->FixedObject = FixedObj;
    bounce->MeshName = MeshNameFor(type);
    bounce->Init();
    return bounce;
}

// Works without a nail too: the rope is then skipped and the joint gets a null body.
void BrekkaBounce::Init()
{
    GameObject* nail = FixedObject.Get();
    if (nail)
        if (auto* rope = nail->GetComponent<Line>())
        {
            rope->gameObject2 = GetGameObject();
            rope->ConnectObject = VornUtils::FindGameObjectByName(GetGameObject(), "ConnectPos");
            rope->Refresh();
        }
    if (auto* joint = GetComponent<engine::SpringJoint2D>())
        joint->SetConnectedBody(nail ? nail->GetComponent<engine::Rigidbody2D>() : nullptr);
    mPolygonCollider = GetComponent<engine::Collider2D>();
    mRigidbody = GetComponent<engine::Rigidbody2D>();
    meshRenderer = GetComponent<engine::MeshRenderer>();
}

// Ignores a repeat hit by the ball that hit last, so one ball in lasting contact counts once; ball
// A, then B, then A again counts three times. A null ball is not filtered. Hits 1 to 5 crack the
// reward, and the sixth takes BlockCount to 6, which is put back to 5 and finishes it.
void BrekkaBounce::OnHit(Vec2 vel, Ball* hitBall)
{
    if (mIsFinish || (hitBall && CurHitBall.Get() == hitBall))
        return;
    CurHitBall = hitBall;
    ++BlockCount;
    if (BlockCount > kCountedHits)
    {
        BlockCount = kCountedHits;
        mIsFinish = true;
        ShowBoomAction();
    }
    if (meshRenderer)
        if (engine::Material* m = meshRenderer->GetMaterial(0))
        {
            // BlockCount is at most 5 here, so the path runs from "RewardBroken_01" to
            // "RewardBroken_05"; the finishing hit uses the fifth picture again.
            const std::string crack = engine::Format(kCrackFormat, BlockCount);
            for (const char* slot : {"_MainTex", "_SpecGlossMap"})
            {
                m->SetTexture(slot, nullptr);
                m->texturePaths[slot] = crack;
            }
        }
    // Stays set until Update sees no balls left on the desk; after the finishing hit it is not
    // cleared again.
    IsIgnore = true;
    if (mIsFinish)
    {
        SampleSound2D::PlayEffect("2039");
        ShowDiamondAction();
    }
    else
    {
        ShowBlockAction();
        // Below(3) gives 0 to 2, so one of the sounds 2036, 2037 and 2038 is played.
        SampleSound2D::PlayEffect(std::to_string(2036 + GameRandom::Below(3)));
    }
    // Only the direction of the ball's flight counts, not its speed: a vel of (3, 4) becomes (6,
    // 8) at kPushSpeed 10. The body's former velocity is replaced.
    if (mRigidbody)
        mRigidbody->SetVelocity(vel.Normalized() * kPushSpeed);
}

void BrekkaBounce::Update()
{
    if (GameManager::getInstance().OnDeskBallCount <= 0 && !mIsFinish)
        IsIgnore = false;
}

// The pieces become children of the reward's parent, not of the reward, so they outlive it when
// Burst destroys it.
void BrekkaBounce::ThrowDebris(int kind, int count, bool diamond)
{
    engine::Transform* parent = GetTransform()->Parent();
    const Vec3 origin = GetTransform()->Position();
    for (int n = 0; n < count; ++n)
    {
        BrekkaBlock* b = BrekkaUtils::Create(kind, parent);
        if (!b)
            continue;
        b->IsJustShow = true;
        b->SetMesh();
        b->SetBlockColor(diamond ? kDiamondDebrisColor
                                 : colors[size_t(GameRandom::Below(int(colors.size())))]);
        // Starts each piece on a whole-unit offset, from 2 left to 1 right and 0 to 2 up, so the
        // pieces do not all start at one point. The 0.1 in z is dropped when the position is set.
        const int i = Between(-2, 1);
        const int j = Between(0, 2);
        const Vec3 p = origin + Vec3{float(i), float(j), 0.1f};
        b->GetTransform()->SetPosition({p.x, p.y, 0});
        GameObject* go = b->GetGameObject();
        if (engine::Rigidbody2D* body = b->BlockRigidBody)
        {
            body->SetBodyType(engine::RigidbodyType2D::Dynamic);
            // The side is chosen by world x, not by the offset from the reward: with the reward at
            // x = 3 even the leftmost piece, at x = 1, flies right. Diamonds get at least 5 units
            // of sideways speed, cubes may get almost none.
            const float vx = diamond ? (p.x > 0 ? Uniform(5, 10) : Uniform(-10, -5))
                                     : (p.x > 0 ? Uniform(0, 10) : Uniform(-10, 0));
            body->SetVelocity({vx, Uniform(10, 30)});
        }
        // A negative number means there is no such layer, and the piece then keeps the one it has.
        const int layer = engine::LayerMask::NameToLayer("IgnoreBounce");
        if (layer >= 0)
            go->SetLayer(layer);
    }
}

void BrekkaBounce::ShowBlockAction()
{
    ThrowDebris(int(BrekkaBlock::Type::cubeNormal), kCubeDebris, false);
}

void BrekkaBounce::ShowDiamondAction()
{
    ThrowDebris(int(BrekkaBlock::Type::diamond), kDiamondDebris, true);
}

void BrekkaBounce::ShowBoomAction()
{
    SampleSound2D::PlayEffect("2034");
    // The swell lasts 1.5 seconds and the reward may be gone before it ends, so the callback goes
    // through a handle.
    engine::Handle<BrekkaBounce> self = this;
    engine::tweens::Scale(GetTransform(), Vec3{kSwellScale, kSwellScale, kSwellScale}, kSwellTime)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([self] {
            if (BrekkaBounce* b = self.Get())
                b->Burst();
        });
}

void BrekkaBounce::Burst()
{
    SampleSound2D::StopEffect("2034");
    SampleSound2D::PlayEffect("2035");
    // Parent and position are taken first and the effects hang under the parent, so they play on
    // for their two seconds after the reward is destroyed.
    engine::Transform* parent = GetTransform()->Parent();
    const Vec3 at = GetTransform()->Position();
    SpawnAt("Particles/" + MeshName, parent, at, kBurstEffectLifetime);
    SpawnAt("Particles/Ribbons_disperse", parent, at, kBurstEffectLifetime);
    GameObject* nail = nullptr;
    // The nail is taken from the joint's connected body, with FixedObject as the fallback when the
    // joint or its body is missing.
    if (auto* joint = GetComponent<engine::SpringJoint2D>(); joint && joint->ConnectedBody())
        nail = joint->ConnectedBody()->GetGameObject();
    if (!nail)
        nail = FixedObject.Get();
    if (nail)
        engine::Destroy(nail);
    engine::Destroy(GetGameObject());
    GameManager::getInstance().PopGameFinish(true);
}

void RegisterBounceKinds()
{
    // The lookup makes repeat calls harmless; both AddBounce and Create call this.
    if (!engine::ComponentRegistry::Find("Line"))
        engine::ComponentRegistry::Register<Line>(
            "Line", [](Line& line, const nlohmann::json& props, engine::TemplateContext& ctx) {
                // Without a string here the rope's upper end stays empty, and Refresh then draws
                // nothing.
                auto it = props.find("gameObject1");
                if (it == props.end() || !it->is_string())
                    return;
                // The end may be a node built after this one.
                engine::Handle<Line> rope = &line;
                // Held as a plain pointer, so the AfterBuild callbacks have to run while the
                // context is still alive.
                engine::TemplateContext* context = &ctx;
                ctx.AfterBuild([rope, context, path = it->get<std::string>()] {
                    if (Line* l = rope.Get())
                        l->gameObject1 = context->FindNode(path);
                });
            });
}
