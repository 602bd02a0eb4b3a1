// The trajectory preview as computed every physics step while a ball is
// held: 100 samples, each with a look-ahead circle cast, over a full board
// of resting blocks inside walls. Every block bounces the line and none
// ends it, so all 100 samples are taken.

#include <benchmark/benchmark.h>

#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/AimEnvironment.h"
#include "game/Trajectory.h"

using namespace engine;

namespace
{

class UnbreakableBoard final : public AimEnvironment
{
public:
    AimBlockKind BlockKind(GameObject* object) override
    {
        return blocks.count(object) ? AimBlockKind::Unbreakable : AimBlockKind::None;
    }
    void SetBlockForceRatio(GameObject*, float) override {}
    void DoNormalBlockDrop(GameObject*) override {}
    void TNTExplosion(GameObject*) override {}
    void RewardHit(GameObject*, Vec2, Ball*) override {}
    std::unordered_set<GameObject*> blocks;
};

void Wall(Vec2 centre, Vec2 size, const char* tag)
{
    GameObject* g = GameObject::Create("Wall");
    g->SetTag(tag);
    g->GetTransform()->SetPosition({centre.x, centre.y, 0});
    g->AddComponent<BoxCollider2D>()->SetSize(size);
}

// An 18 x 18 board (324 blocks of mixed shapes at a 0.5 cell scale) above
// the launcher, inside thick walls; the floor lies far below so the line
// never ends early.
void BuildBoard(UnbreakableBoard& env)
{
    Wall({-7, 0}, {4, 400}, "Wall");
    Wall({7, 0}, {4, 400}, "Wall");
    Wall({0, 12}, {20, 4}, "Wall");
    Wall({0, -300}, {20, 4}, "GroundWall");
    for (int row = 0; row < 18; ++row)
        for (int col = 0; col < 18; ++col)
        {
            GameObject* g = GameObject::Create("Block");
            g->SetTag("Block");
            g->GetTransform()->SetPosition({-4.25f + 0.5f * float(col), 1.25f + 0.5f * float(row), 0});
            g->GetTransform()->SetLocalScale({0.5f, 0.5f, 1});
            g->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
            switch ((row + col) % 3)
            {
            case 0:
                g->AddComponent<BoxCollider2D>()->SetSize({0.95f, 0.95f});
                break;
            case 1:
                g->AddComponent<CircleCollider2D>()->SetRadius(0.475f);
                break;
            default:
                g->AddComponent<PolygonCollider2D>()->SetPoints(
                    {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}});
                break;
            }
            env.blocks.insert(g);
        }
}

void BM_TrajectoryPreviewFullBoard(benchmark::State& state)
{
    Log::SetMinLevel(LogLevel::Error);
    Engine::Instance().ResetForTests();
    Physics2D::Install();
    Physics2D::ResetWorld();
    Physics2D::SetGravity({0, -60});
    UnbreakableBoard env;
    BuildBoard(env);
    Physics2D::SyncTransforms();

    Trajectory::PreviewInput in;
    in.startVelocity = {-25, 55};
    in.origin = {0, -4};
    in.radius = 0.5f;
    in.gravityY = -60;
    in.dt = 0.02f;
    Trajectory::Preview last;
    for (auto _ : state)
    {
        Trajectory::Preview p = Trajectory::CalculateTrajectory(in, env);
        benchmark::DoNotOptimize(p);
        last = std::move(p);
    }
    // Turns of the line (a sign change of x or y travel): the board is met.
    int turns = 0;
    for (size_t i = 3; i < last.points.size(); ++i)
    {
        const Vec2 a = last.points[i - 1] - last.points[i - 2];
        const Vec2 b = last.points[i] - last.points[i - 1];
        turns += (a.x * b.x < 0 || a.y * b.y < 0) ? 1 : 0;
    }
    state.counters["points"] = double(last.points.size());
    state.counters["turns"] = double(turns);
    Engine::Instance().ResetForTests();
    Physics2D::ResetWorld();
}
BENCHMARK(BM_TrajectoryPreviewFullBoard)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
