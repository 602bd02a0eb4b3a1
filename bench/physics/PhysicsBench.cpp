// Physics costs on a full board: one fixed step with ~200 loose pieces
// piling on a floor, and the ball's swept-circle look-ahead among ~200
// resting blocks.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace
{

// The three outlines list their corners counter-clockwise and stay within half a unit of the
// centre.
const std::vector<Vec2> kTriangle = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
const std::vector<Vec2> kSharp = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}};
const std::vector<Vec2> kRhomb = {{-0.5f, 0}, {0, -0.5f}, {0.5f, 0}, {0, 0.5f}};

// Picks one of five shapes from the remainder of kind, so a running counter can be passed in: 7
// gives the circle, as 7 % 5 = 2.
ColliderDef BlockCollider(int kind)
{
    ColliderDef d;
    switch (kind % 5)
    {
    case 0: d.shape = ColliderShape::Box; d.size = {0.95f, 0.95f}; break;
    case 1: d.shape = ColliderShape::Polygon; d.paths = {kTriangle}; break;
    case 2: d.shape = ColliderShape::Circle; d.radius = 0.475f; break;
    case 3: d.shape = ColliderShape::Polygon; d.paths = {kRhomb}; break;
    default: d.shape = ColliderShape::Polygon; d.paths = {kSharp}; break;
    }
    d.scale = {0.95f, 0.95f};
    return d;
}

// The side walls are centred at x = -12 and 12, clear of the block columns, which run from -4.5 to
// 4.5.
void AddWalls(PhysicsWorld& world)
{
    auto wall = [&](Vec2 pos, Vec2 size) {
        BodyDef bd;
        bd.type = BodyType::Static;
        bd.position = pos;
        ColliderDef c;
        c.size = size;
        world.CreateBody(bd)->AddCollider(c);
    };
    wall({0, -2}, {24, 4});
    wall({-12, 15}, {4, 34});
    wall({12, 15}, {4, 34});
}

// A 10 x 20 board of blocks, all kinematic (resting) or all dynamic (loose).
std::unique_ptr<PhysicsWorld> MakeBoard(BodyType type)
{
    auto world = std::make_unique<PhysicsWorld>();
    AddWalls(*world);
    int kind = 0;
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 10; ++col)
        {
            BodyDef bd;
            bd.type = type;
            // Rows are 1.05 apart, so the centres climb from 4.5 to 4.5 + 19 x 1.05 = 24.45.
            bd.position = {-4.5f + float(col), 4.5f + float(row) * 1.05f};
            // Loose blocks start tilted by 0 to 29, the same on every run: row 1, column 2 gives
            // (7 + 26) % 30 = 3.
            bd.rotation = type == BodyType::Dynamic ? float((row * 7 + col * 13) % 30) : 0.0f;
            // Ten columns are a multiple of the five shapes, so a column holds one shape all the
            // way up, and each shape appears 40 times.
            world->CreateBody(bd)->AddCollider(BlockCollider(kind++));
        }
    return world;
}

void BM_DenseBoardStep(benchmark::State& state)
{
    Log::SetStderrEnabled(false);
    PhysicsWorld::SetGravity({0, -60});
    auto world = MakeBoard(BodyType::Dynamic);
    int steps = 0;
    size_t events = 0;
    for (auto _ : state)
    {
        world->Step(0.02f);
        world->DispatchEvents([&](const ContactEvent&) { ++events; });
        // After 300 steps of 0.02, or 6 simulated seconds, a fresh board replaces the old one, so
        // long runs do not end up timing mostly a settled pile.
        if (++steps == 300)
        {
            // Averages over the fall and the settling pile: start again.
            state.PauseTiming();
            world = MakeBoard(BodyType::Dynamic);
            steps = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(events);
    state.counters["bodies"] = double(world->Bodies().size());
}
BENCHMARK(BM_DenseBoardStep)->Unit(benchmark::kMicrosecond);

void CastBench(benchmark::State& state, float length)
{
    Log::SetStderrEnabled(false);
    // Nothing steps this world, so every cast meets the same board.
    auto world = MakeBoard(BodyType::Kinematic);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-9, 9), y(1, 27), angle(0, 2 * kPi);
    struct Ray
    {
        Vec2 origin, dir;
    };
    // The rays are drawn before the loop to keep random numbers and trigonometry out of the
    // timing; the fixed seed repeats them for both cast lengths.
    std::vector<Ray> rays(1024);
    for (auto& r : rays)
    {
        float a = angle(rng);
        r = {{x(rng), y(rng)}, {std::cos(a), std::sin(a)}};
    }
    // The complement lets the cast meet every layer except these three.
    const int32_t mask = ~LayerMask::GetMask("Glass", "IgnoreBall", "Ball");
    size_t i = 0, hits = 0;
    for (auto _ : state)
    {
        // The mask wraps the index, 1024 going back to 0. It works only while the number of rays
        // is a power of two and the mask is one less.
        const Ray& r = rays[i++ & 1023];
        PhysicsHit h = world->CircleCast(r.origin, 0.25f, r.dir, length, mask);
        hits += h ? 1 : 0;
        benchmark::DoNotOptimize(h);
    }
    // The share of casts that hit something, from 0 to 1, shows how much of the time went on
    // misses.
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
}

// The ball's look-ahead: about twice one step's travel.
void BM_CircleCastLookAhead(benchmark::State& state) { CastBench(state, 3.0f); }
BENCHMARK(BM_CircleCastLookAhead);

// A long cast across the whole board.
void BM_CircleCastAcrossBoard(benchmark::State& state) { CastBench(state, 30.0f); }
BENCHMARK(BM_CircleCastAcrossBoard);

} // namespace
