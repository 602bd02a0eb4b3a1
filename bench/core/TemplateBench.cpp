// Instantiating and destroying a 500-node screen template.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

using namespace engine;

namespace
{
// Reads two properties on load and counts its Awake calls in a static shared by every instance, so
// a node costs a little parsing and one virtual call.
class Widget : public Component
{
public:
    std::string text;
    float alpha = 1;
    void Deserialize(const nlohmann::json& props)
    {
        // A missing key falls back to an empty text and full alpha.
        text = props.value("text", "");
        alpha = props.value("alpha", 1.0f);
    }
    void Awake() override { ++awakes; }
    static inline long long awakes = 0;
};
class Layout : public Component
{
public:
    static int ExecutionOrder() { return -10; }
};

// A tree of `count` UI nodes, eight children per node, breadth first.
nlohmann::json MakeTree(int count)
{
    std::vector<nlohmann::json> nodes(count);
    for (int i = 0; i < count; ++i)
    {
        nodes[i] = {{"name", "node" + std::to_string(i)},
                    {"rectTransform",
                     {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-4, -4}}, {"anchoredPosition", {1, 2}}}},
                    {"components", nlohmann::json::array({{{"kind", "Widget"}, {"text", "@1004"}, {"alpha", 0.5}}})}};
        // Every eighth node also carries a Layout: indices 0, 8, up to 496, which makes 63 of 500.
        if (i % 8 == 0)
            nodes[i]["components"].push_back({{"kind", "Layout"}});
    }
    // The parent of node i is (i - 1) / 8, so nodes 1 to 8 hang under node 0 and node 9 under node
    // 1. The walk must go from last to first: a node is copied into its parent, so its own
    // children have to be inside it by then.
    for (int i = count - 1; i > 0; --i)
    {
        auto& children = nodes[(i - 1) / 8]["children"];
        if (children.is_null())
            children = nlohmann::json::array();
        // Inserting at the front undoes the backward walk and leaves siblings in ascending order.
        children.insert(children.begin(), nodes[i]);
    }
    return nodes[0];
}

struct Fixture
{
    std::filesystem::path dir;
    Fixture()
    {
        Log::SetStderrEnabled(false);
        ComponentRegistry::Register<Widget>("Widget");
        ComponentRegistry::Register<Layout>("Layout");
        // The process id keeps two benchmark runs at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("brekka-bench-core-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "UI");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a template is loaded from it.
        std::ofstream(dir / "UI" / "Big.json") << MakeTree(500).dump();
        Resources::SetDataRoot(dir);
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& Setup()
{
    // Built on the first call and shared by all benchmarks here; the folder is removed when the
    // process exits.
    static Fixture fixture;
    return fixture;
}

void BM_InstantiateAndDestroy500(benchmark::State& state)
{
    Setup();
    GameObject* parent = GameObject::CreateUI("Canvas");
    for (auto _ : state)
    {
        GameObject* copy = Templates::Instantiate("UI/Big", parent->GetTransform());
        benchmark::DoNotOptimize(copy);
        // Both the destroy request and its processing are inside the timing, unlike in
        // BM_Instantiate500.
        Destroy(copy);
        World::Instance().ProcessDestroys();
    }
    state.SetItemsProcessed(state.iterations() * 500);
    World::Instance().Reset();
}
BENCHMARK(BM_InstantiateAndDestroy500)->Unit(benchmark::kMicrosecond);

void BM_Instantiate500(benchmark::State& state)
{
    Setup();
    GameObject* parent = GameObject::CreateUI("Canvas");
    for (auto _ : state)
    {
        GameObject* copy = Templates::Instantiate("UI/Big", parent->GetTransform());
        benchmark::DoNotOptimize(copy);
        // The clock stops for the teardown, so only the instantiation counts, while the world
        // still holds one copy at most.
        state.PauseTiming();
        DestroyImmediate(copy);
        World::Instance().ProcessDestroys();
        state.ResumeTiming();
    }
    World::Instance().Reset();
}
BENCHMARK(BM_Instantiate500)->Unit(benchmark::kMicrosecond);

// A frame over a screen of 500 live nodes with nothing to do.
void BM_Frame500Nodes(benchmark::State& state)
{
    Setup();
    Templates::Instantiate("UI/Big");
    for (auto _ : state)
        Engine::Instance().Tick(1.0f / 60.0f);
    Engine::Instance().ResetForTests();
}
BENCHMARK(BM_Frame500Nodes)->Unit(benchmark::kMicrosecond);
} // namespace
