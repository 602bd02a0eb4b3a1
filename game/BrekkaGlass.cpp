/*
 * Sets up glass blocks as triggers and, when something that can break them enters, takes them out
 * of their group, plays the feedback and destroys them.
 */
#include "game/BrekkaGlass.h"

#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/SampleSound2D.h"
#include "game/GameManager.h"
#include "game/GameRandom.h"

using engine::GameObject;

void BrekkaGlass::OnCreate()
{
    BrekkaBlock::OnCreate();
    GetGameObject()->SetLayer(engine::Layers::NameToLayer("Glass"));
    // Set in the family step because BrekkaKind adds the collider right after it.
    mColliderIsTrigger = true;
}

void BrekkaGlass::OnTriggerEnter2D(const engine::Collider2DHit& hit)
{
    if (GetGameObject()->IsDestroyed())
        return;
    GameObject* other = hit.gameObject.Get();
    if (!other)
        return;
    if (BrekkaBlock* ob = other->GetComponent<BrekkaBlock>(); ob && ob->IsUnbreakable())
        return;
    auto* collider = dynamic_cast<engine::Collider2D*>(hit.collider.Get());
    engine::Rigidbody2D* body =
        collider ? collider->AttachedRigidbody() : other->GetComponent<engine::Rigidbody2D>();
    // Blocks still fixed in place are kinematic and do not break glass; a null body does.
    if (body && body->IsKinematic())
        return;
    // Done before the destroy so the group layer's block count drops.
    LeaveGroup();
    GameManager::getInstance().TapticImpact();
    SampleSound2D::PlayEffect(GameRandom::Below(2) == 0 ? "2027" : "2028");
    SpawnEffect(kBrokenGlassTemplate, GetTransform()->Parent(), GetTransform()->Position(), nullptr);
    engine::Destroy(GetGameObject());
}
