// The physics step as the loop runs it on scene objects: syncing ~200
// block objects under a board hierarchy, stepping, writing poses back and
// delivering contact callbacks.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace
{

// Gives each block a contact callback to receive, so that a step pays for the dispatch; the body
// is a single increment.
struct Counter : Component
{
    // Shared by all 200 blocks and never set back to zero, so it keeps growing across board
    // rebuilds.
    static inline size_t hits = 0;
    void OnCollisionEnter2D(const Collision2D&) override { ++hits; }
};

void BuildBoard(RigidbodyType2D type)
{
    Engine::Instance().ResetForTests();
    Physics2D::ResetWorld();
    GameObject* floor = GameObject::Create("GroundWall");
    floor->GetTransform()->SetPosition({0, -2, 0});
    floor->AddComponent<BoxCollider2D>()->SetSize({24, 4});
    GameObject* map = GameObject::Create("Map");
    map->GetTransform()->SetLocalScale({0.9f, 0.9f, 1});
    GameObject* group = GameObject::Create("Group", map->GetTransform());
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 10; ++col)
        {
            GameObject* b = GameObject::Create("Block", group->GetTransform());
            // Columns run from x = -4.5 to 4.5 and rows from y = 5 to 24.95; the map's 0.9 scale
            // brings the lowest row to world y = 4.5, clear of the floor.
            b->GetTransform()->SetLocalPosition({-4.5f + float(col), 5.0f + float(row) * 1.05f, 0});
            b->SetTag("Block");
            b->AddComponent<Rigidbody2D>()->SetBodyType(type);
            if ((row + col) % 2 == 0)
                b->AddComponent<BoxCollider2D>()->SetSize({0.95f, 0.95f});
            else
                b->AddComponent<PolygonCollider2D>()->SetPoints({{-0.5f, 0}, {0, -0.5f}, {0.5f, 0}, {0, 0.5f}});
            b->AddComponent<Counter>();
        }
    // Syncs the new blocks here, so the first timed step does not pay for it.
    Physics2D::SyncTransforms();
}

void BM_SceneBoardStep(benchmark::State& state)
{
    Log::SetStderrEnabled(false);
    PhysicsWorld::SetGravity({0, -60});
    BuildBoard(RigidbodyType2D::Dynamic);
    int steps = 0;
    for (auto _ : state)
    {
        Physics2D::Simulate(0.02f);
        // 300 steps of 0.02 s are 6 simulated seconds; a fresh board then keeps the timing on the
        // fall and pile-up instead of one settled heap.
        if (++steps == 300)
        {
            state.PauseTiming();
            BuildBoard(RigidbodyType2D::Dynamic);
            steps = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(Counter::hits);
    Engine::Instance().ResetForTests();
}
BENCHMARK(BM_SceneBoardStep)->Unit(benchmark::kMicrosecond);

// Resting kinematic board: the sync of unchanged objects is the cost.
void BM_SceneRestingBoardSync(benchmark::State& state)
{
    Log::SetStderrEnabled(false);
    // Nothing calls Simulate or moves a transform after this, so each timed sync meets the poses
    // that BuildBoard already synced.
    BuildBoard(RigidbodyType2D::Kinematic);
    for (auto _ : state)
        Physics2D::SyncTransforms();
    Engine::Instance().ResetForTests();
}
BENCHMARK(BM_SceneRestingBoardSync)->Unit(benchmark::kMicrosecond);

} // namespace
