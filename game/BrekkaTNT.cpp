/*
 * Any contact sets off a charge, which pushes the breakable blocks within its radius outward,
 * triggers other charges there and then destroys itself. Blocks of the normal family are only made
 * dynamic and counted here; their own Update starts the drop and the delayed destruction.
 */
#include "game/BrekkaTNT.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/SampleSound2D.h"
#include "game/BrekkaNormal.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

void BrekkaTNT::OnCollisionEnter2D(const engine::Collision2D&)
{
    TNTExplosion();
}

void BrekkaTNT::TNTExplosion()
{
    GameObject* self = GetGameObject();
    if (IsExploded || self->IsDestroyed())
        return;
    // Set before the search because the circle can return this charge itself, and two charges in
    // range of each other would otherwise call back and forth without end.
    IsExploded = true;
    SampleSound2D::PlayEffect("2024");

    const Vec3 centre = self->GetTransform()->Position();
    const std::vector<engine::Collider2D*> hits =
        engine::Physics2D::OverlapCircleAll({centre.x, centre.y}, kRadius);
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
        if (auto* tnt = dynamic_cast<BrekkaTNT*>(b))
        {
            // The chained charge finishes its whole blast before this loop moves on.
            tnt->TNTExplosion();
            continue;
        }
        engine::Rigidbody2D* body = c->AttachedRigidbody();
        if (!body)
            continue;
        // The body turns dynamic before the impulse, since a body that is not dynamic does not
        // respond to forces.
        body->SetBodyType(engine::RigidbodyType2D::Dynamic);
        if (auto* normal = dynamic_cast<BrekkaNormal*>(b))
            normal->CountLoose();
        // Normalizing makes the push equal at any distance: an offset of (3, 4, 0) becomes (0.6,
        // 0.8, 0). A diamond is counted above but takes kOtherImpulse, as its IsNormal is false.
        const Vec3 d = (o->GetTransform()->Position() - centre).Normalized();
        const float k = b->IsNormal() ? kNormalImpulse : kOtherImpulse;
        body->AddForce(Vec2{d.x, d.y} * k, engine::ForceMode2D::Impulse);
    }
    SpawnEffect(kTNTTemplate, self->GetTransform()->Parent(), centre, nullptr);
    engine::Destroy(self);
}
