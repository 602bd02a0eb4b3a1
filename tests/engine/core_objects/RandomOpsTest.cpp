// Random sequences of tree operations, checked against the invariants the
// rest of the engine relies on. Deterministic (fixed seeds); most useful
// under the sanitizers.

#include <gtest/gtest.h>

#include <random>

#include "Probe.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

namespace
{
// Counts its enables and disables.
class Counter : public Component
{
public:
    int enables = 0, disables = 0, destroys = 0, awakes = 0;
    // Shared by every Counter, because the instances that raise it are gone by the time the test
    // reads it. The per-instance counts above can only be checked while a component is still
    // alive.
    static inline int liveDestroys = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void OnDestroy() override
    {
        ++destroys;
        ++liveDestroys;
    }
};

// Walks the tree from a root down, handing each object's own active state to its children. Roots
// are called with true, as nothing above them can switch them off. A failed ASSERT leaves only the
// current call, so siblings and other roots are still checked.
void CheckTree(const GameObject* g, bool parentActive)
{
    ASSERT_FALSE(g->IsDestroyed());
    ASSERT_EQ(g->ActiveInHierarchy(), parentActive && g->ActiveSelf()) << g->Path();
    for (Counter* c : g->GetComponents<Counter>())
    {
        ASSERT_EQ(c->awakes, 1);
        // Enables and disables must alternate, starting with an enable: after three enables and
        // two disables the difference is 1 and the component has to be active.
        ASSERT_EQ(c->enables - c->disables, c->IsActiveAndEnabled() ? 1 : 0) << g->Path();
    }
    for (const auto& child : g->Children())
    {
        ASSERT_EQ(child->Parent(), g);
        CheckTree(child.get(), g->ActiveInHierarchy());
    }
}

class RandomOpsTest : public probe::EngineTest, public ::testing::WithParamInterface<unsigned>
{
};

TEST_P(RandomOpsTest, TreeAndCallbackInvariantsHold)
{
    std::mt19937 rng(GetParam());
    std::vector<Handle<GameObject>> objects;
    std::vector<Handle<Counter>> counters;
    auto pick = [&]() -> GameObject* {
        if (objects.empty())
            return nullptr;
        // May return null when there is nothing to pick or the handle has gone empty, so each
        // caller tests the result.
        return objects[rng() % objects.size()].Get();
    };
    int created = 0;
    for (int step = 0; step < 3000; ++step)
    {
        // Creation and toggling own two of the ten values each and the other operations one, so
        // the tree tends to grow.
        switch (rng() % 10)
        {
        case 0:
        case 1: {
            GameObject* parent = pick();
            GameObject* g = GameObject::Create("n" + std::to_string(created++), parent ? parent->GetTransform() : nullptr);
            objects.emplace_back(g);
            break;
        }
        case 2:
            if (GameObject* g = pick())
                counters.emplace_back(g->AddComponent<Counter>());
            break;
        case 3:
            if (GameObject* g = pick())
                (rng() % 2 ? Destroy(g) : DestroyImmediate(g));
            break;
        case 4: {
            GameObject* a = pick();
            GameObject* b = pick();
            // With a non-null b, three draws in four attach a to it and the fourth makes a a root.
            // Nothing stops b from being a itself or one of its descendants, so SetParent is also
            // exercised with requests that would form a cycle.
            if (a)
                a->GetTransform()->SetParent(b && rng() % 4 ? b->GetTransform() : nullptr, rng() % 2);
            break;
        }
        case 5:
        case 6:
            if (GameObject* g = pick())
                g->SetActive(!g->ActiveSelf());
            break;
        case 7:
            if (!counters.empty())
                if (Counter* c = counters[rng() % counters.size()].Get())
                    c->SetEnabled(!c->Enabled());
            break;
        case 8:
            if (!counters.empty())
                if (Counter* c = counters[rng() % counters.size()].Get())
                    (rng() % 2 ? Destroy(c) : DestroyImmediate(c));
            break;
        case 9:
            Engine::Instance().Tick(1.0f / 60.0f);
            break;
        }
        if (step % 100 == 0)
            for (const auto& root : World::Instance().Roots())
                CheckTree(root.get(), true);
        std::erase_if(objects, [](const Handle<GameObject>& h) { return !h; });
        std::erase_if(counters, [](const Handle<Counter>& h) { return !h; });
    }
    Engine::Instance().Tick(1.0f / 60.0f);
    for (const auto& root : World::Instance().Roots())
        CheckTree(root.get(), true);
    size_t live = 0;
    for (auto& h : objects)
        live += h ? 1 : 0;
    // The totals can be compared because each object in this world was created by the loop and its
    // handle is dropped only once empty.
    EXPECT_EQ(World::Instance().ObjectCount(), live);

    // Every awoken component gets exactly one OnDestroy by the end.
    int awoken = 0;
    for (auto& h : counters)
        awoken += h ? 1 : 0;
    // Discards the destroys counted during the steps, leaving only those that Reset causes. The
    // expected number is taken beforehand, while the handles still resolve.
    Counter::liveDestroys = 0;
    World::Instance().Reset();
    EXPECT_EQ(Counter::liveDestroys, awoken);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomOpsTest, ::testing::Values(1u, 2u, 3u, 42u));
} // namespace
