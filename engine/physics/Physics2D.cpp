/*
 * Keeps lists of registered components and one physics world, and carries data between them. A
 * fixed step runs through Simulate: object poses go into the world, the world steps, poses come
 * back to the rigidbodies, and contact events go out to the components. Between steps, loop hooks
 * and registrations set a shared dirty flag, and a query that finds it set syncs before it asks
 * the world. Answers turn back into components through the user data pointer of each world
 * collider. All of this state sits in one static that is made on first use.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine
{

namespace
{

constexpr const char* kHookName = "Physics2D";

// The lists hold plain pointers and own nothing, so a component must be taken out with Remove
// before it is freed.
struct System
{
    std::unique_ptr<PhysicsWorld> world = std::make_unique<PhysicsWorld>();
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;
    std::vector<Joint2D*> joints;
    // Objects may have moved since the last sync (tweens, code).
    bool dirty = true;
    bool installed = false;
};

// A plain bool has no destructor, so it can still be read after the static holder has been
// destroyed.
bool gSystemGone = false;

struct SystemHolder
{
    System system;
    // This body runs before the system member is destroyed, so the flag is already true while the
    // world and the lists are torn down.
    ~SystemHolder() { gSystemGone = true; }
};

System& Sys()
{
    static SystemHolder holder;
    return holder.system;
}

template <typename T> void AddUnique(std::vector<T*>& list, T* item)
{
    // A linear search keeps entries unique, so registering twice still gives one sync and one
    // write-back per step.
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

template <typename T> void Erase(std::vector<T*>& list, T* item)
{
    // Keeps the order of the rest, and does nothing if the item is not listed.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

Collider2D* ComponentOf(PhysicsCollider* c)
{
    // The cast is unchecked: the user data of a collider in this world must be null or point to a
    // Collider2D.
    return c ? static_cast<Collider2D*>(c->UserData()) : nullptr;
}

// Hands one side of an event to every component of that side's object.
void Deliver(Collider2D* self, Collider2D* other, const ContactEvent& e, float sign)
{
    GameObject* go = self->GetGameObject();
    if (!go || go->IsDestroyed() || !self->IsAlive() || !other->IsAlive())
        return;
    // Callbacks may destroy components or change the object's list, so the receivers are gathered
    // as handles first and each handle is looked up again just before its call.
    std::vector<Handle<Component>> receivers;
    for (const auto& c : go->Components())
        if (c->IsAlive())
            receivers.emplace_back(c.get());

    if (e.IsTrigger())
    {
        Collider2DHit hit;
        hit.gameObject = other->GetGameObject();
        hit.collider = other;
        bool enter = e.IsEnter();
        for (auto& h : receivers)
            if (Component* c = h.Get())
                InvokeCallback(c, enter ? "OnTriggerEnter2D" : "OnTriggerExit2D", [&] {
                    if (enter)
                        c->OnTriggerEnter2D(hit);
                    else
                        c->OnTriggerExit2D(hit);
                });
        return;
    }
    Collision2D col;
    col.gameObject = other->GetGameObject();
    col.collider = other;
    col.otherCollider = self;
    // The event holds one velocity and one normal for both sides, and sign turns them round. With
    // velocity (3,0) and normal (0,1), side A (sign 1) gets (3,0) and contact normal (0,-1); side
    // B (sign -1) gets (-3,0) and (0,1).
    col.relativeVelocity = e.relativeVelocity * sign;
    for (int i = 0; i < e.pointCount; ++i)
        col.contacts.push_back({e.points[size_t(i)], e.normal * -sign});
    bool enter = e.IsEnter();
    for (auto& h : receivers)
        if (Component* c = h.Get())
            InvokeCallback(c, enter ? "OnCollisionEnter2D" : "OnCollisionExit2D", [&] {
                if (enter)
                    c->OnCollisionEnter2D(col);
                else
                    c->OnCollisionExit2D(col);
            });
}

} // namespace

// Reads only the flag, so asking neither creates the system nor touches it once it has gone.
bool Physics2D::Available() { return !gSystemGone; }

PhysicsWorld& Physics2D::World() { return *Sys().world; }

void Physics2D::ResetWorld()
{
    System& s = Sys();
    // The new world is built before the old one is freed. The component lists stay, but a
    // reference taken earlier from World() no longer holds.
    s.world = std::make_unique<PhysicsWorld>();
    s.dirty = true;
}

void Physics2D::Install()
{
    System& s = Sys();
    // Without this guard a second call would add the hooks again, and Simulate would run twice per
    // fixed step.
    if (s.installed)
        return;
    s.installed = true;
    LayerMask::RegisterPhysicsLayers();
    ComponentRegistry::Register<Rigidbody2D>("Rigidbody2D");
    ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D");
    ComponentRegistry::Register<CircleCollider2D>("CircleCollider2D");
    ComponentRegistry::Register<PolygonCollider2D>("PolygonCollider2D");
    ComponentRegistry::Register<DistanceJoint2D>("DistanceJoint2D");
    ComponentRegistry::Register<SpringJoint2D>("SpringJoint2D");
    Engine& engine = Engine::Instance();
    engine.AddHook(LoopStage::Physics, kHookName, [] { Simulate(Time::FixedDeltaTime()); });
    // Anything may move objects between fixed steps; queries sync first.
    for (LoopStage stage : {LoopStage::Input, LoopStage::AfterUpdate, LoopStage::Tweens, LoopStage::EndOfFrame})
        engine.AddHook(stage, kHookName, [] { MarkDirty(); });
}

void Physics2D::Uninstall()
{
    System& s = Sys();
    if (!s.installed)
        return;
    // Only the hooks go. The component kinds, the lists and the world stay, and the cleared flag
    // lets Install add the hooks again.
    s.installed = false;
    Engine& engine = Engine::Instance();
    for (LoopStage stage :
         {LoopStage::Physics, LoopStage::Input, LoopStage::AfterUpdate, LoopStage::Tweens, LoopStage::EndOfFrame})
        engine.RemoveHook(stage, kHookName);
}

// Adding marks the world dirty so that a query made before the next step already sees the
// newcomer. Removing leaves the flag as it is.
void Physics2D::Add(Rigidbody2D* body) { AddUnique(Sys().bodies, body), MarkDirty(); }
void Physics2D::Remove(Rigidbody2D* body) { Erase(Sys().bodies, body); }
void Physics2D::Add(Collider2D* collider) { AddUnique(Sys().colliders, collider), MarkDirty(); }
void Physics2D::Remove(Collider2D* collider) { Erase(Sys().colliders, collider); }
void Physics2D::Add(Joint2D* joint) { AddUnique(Sys().joints, joint), MarkDirty(); }
void Physics2D::Remove(Joint2D* joint) { Erase(Sys().joints, joint); }

void Physics2D::MarkDirty() { Sys().dirty = true; }

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) { World().IgnoreLayerCollision(a, b, ignore); }

bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return World().GetIgnoreLayerCollision(a, b); }

void Physics2D::SyncTransforms()
{
    // Bodies go first, because colliders attach to bodies and joints link them.
    System& s = Sys();
    // Copies: making bodies never adds components, but be safe against it.
    auto bodies = s.bodies;
    for (Rigidbody2D* rb : bodies)
    {
        if (!rb->IsAlive() || !rb->IsActiveAndEnabled())
        {
            // This runs again on each sync while the component stays listed but inactive, so
            // ReleaseBody has to accept repeated calls.
            rb->ReleaseBody();
            continue;
        }
        rb->SyncToBody();
    }
    auto colliders = s.colliders;
    for (Collider2D* c : colliders)
        c->Refresh();
    auto joints = s.joints;
    for (Joint2D* j : joints)
        j->Refresh();
    // Cleared last, so a MarkDirty raised during the sync itself is covered too.
    s.dirty = false;
}

void Physics2D::SyncIfDirty()
{
    if (Sys().dirty)
        SyncTransforms();
}

void Physics2D::Simulate(float dt)
{
    System& s = Sys();
    // Unlike the queries, a step syncs whatever the flag says.
    SyncTransforms();
    s.world->Step(dt);
    auto bodies = s.bodies;
    for (Rigidbody2D* rb : bodies)
        if (rb->IsAlive())
            rb->SyncFromBody();
    // Events go out after the poses are written back, so callbacks see objects where the step left
    // them.
    Dispatch();
    // Callbacks may have moved objects, so the next query has to sync again.
    s.dirty = true;
}

void Physics2D::Dispatch()
{
    Sys().world->DispatchEvents([](const ContactEvent& e) {
        Collider2D* a = ComponentOf(e.colliderA);
        Collider2D* b = ComponentOf(e.colliderB);
        if (!a || !b)
            return;
        // The first delivery may destroy either collider. The handles notice that, and the second
        // side is then skipped instead of being reached through a stale pointer.
        Handle<Component> ha(a), hb(b);
        Deliver(a, b, e, 1.0f);
        if (ha && hb)
            Deliver(b, a, e, -1.0f);
    });
}

RaycastHit2D Physics2D::ToHit(const PhysicsHit& hit)
{
    RaycastHit2D out;
    Collider2D* c = ComponentOf(hit.collider);
    // A miss, a collider without a component and a dead component all give the default result,
    // which tests as false.
    if (!c || !c->IsAlive())
        return out;
    out.collider = c;
    out.rigidbody = c->AttachedRigidbody();
    out.transform = c->GetTransform();
    out.point = hit.point;
    out.normal = hit.normal;
    out.centroid = hit.centroid;
    out.distance = hit.distance;
    out.fraction = hit.fraction;
    return out;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int32_t layerMask, bool hitTriggers)
{
    SyncIfDirty();
    return ToHit(World().Raycast(origin, direction, distance, layerMask, hitTriggers));
}

RaycastHit2D Physics2D::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, int32_t layerMask,
                                   bool hitTriggers)
{
    SyncIfDirty();
    return ToHit(World().CircleCast(origin, radius, direction, distance, layerMask, hitTriggers));
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                                   int32_t layerMask, bool hitTriggers)
{
    SyncIfDirty();
    std::vector<RaycastHit2D> out;
    for (const PhysicsHit& h : World().CircleCastAll(origin, radius, direction, distance, layerMask, hitTriggers))
        if (RaycastHit2D r = ToHit(h))
            out.push_back(r);
    return out;
}

namespace
{

// Keeps the order of the list and leaves out colliders whose component is missing or dead.
std::vector<Collider2D*> ToComponents(const std::vector<PhysicsCollider*>& list)
{
    std::vector<Collider2D*> out;
    for (PhysicsCollider* c : list)
        if (Collider2D* comp = ComponentOf(c); comp && comp->IsAlive())
            out.push_back(comp);
    return out;
}

} // namespace

Collider2D* Physics2D::OverlapPoint(Vec2 point, int32_t layerMask, bool hitTriggers)
{
    SyncIfDirty();
    // Fetches the whole list before taking the first entry, so a dead component in front does not
    // hide a live one behind it.
    auto all = ToComponents(World().OverlapPointAll(point, layerMask, hitTriggers));
    return all.empty() ? nullptr : all.front();
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, int32_t layerMask, bool hitTriggers)
{
    // OverlapCircleAll does the sync, so none is needed here.
    auto all = OverlapCircleAll(center, radius, layerMask, hitTriggers);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, int32_t layerMask, bool hitTriggers)
{
    SyncIfDirty();
    return ToComponents(World().OverlapCircleAll(center, radius, layerMask, hitTriggers));
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vec2 center, Vec2 size, float degrees, int32_t layerMask,
                                                  bool hitTriggers)
{
    SyncIfDirty();
    return ToComponents(World().OverlapBoxAll(center, size, degrees, layerMask, hitTriggers));
}

} // namespace engine
