// The same 150-cube board built from scene objects (Camera, MeshFilter,
// MeshRenderer) and drawn through the render system, to show the cost of the
// component path over drawing the meshes directly.

#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace
{

// Builds its objects in the shared World, so that is reset before and after: leftovers could be
// drawn too, and these objects must not reach the next benchmark. Only the frame loop is timed.
// The desk of the directly drawn scene is left out.
void BM_RenderSystemBoard(benchmark::State& state)
{
    Log::SetMinLevel(LogLevel::Error);
    RenderDevice device;
    RenderDeviceOptions o;
    o.headless = true;
    o.size = {768, 1366};
    if (!device.Open(o))
    {
        state.SkipWithError("cannot open the headless renderer");
        return;
    }
    // No Display is opened here, so the screen size is set by hand to match the device.
    Screen::SetSize(768, 1366);
    World::Instance().Reset();
    GameObject* camObj = GameObject::Create("MainCamera");
    camObj->GetTransform()->SetPosition({0, 8, -24});
    camObj->GetTransform()->SetRotation(Quat::Euler(12, 0, 0));
    camObj->AddComponent<Camera>();
    // One material and one mesh are shared by all 150 blocks, whereas the direct scene builds a
    // mesh for each cube.
    auto material = std::make_shared<Material>();
    auto cube = std::make_shared<Mesh>(Mesh::Box({0.9f, 0.9f, 0.9f}, Color::FromHex(0x29adff)));
    for (int i = 0; i < 150; ++i)
    {
        GameObject* go = GameObject::Create("Block");
        // Integer division gives the row: i = 149 lands at (7, 9.5).
        go->GetTransform()->SetPosition({-7.0f + i % 15, 0.5f + i / 15, 0});
        go->AddComponent<MeshFilter>()->sharedMesh = cube;
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    for (auto _ : state)
    {
        device.BeginFrame(Color::Black());
        RenderSystem::Instance().Render(device);
    }
    state.counters["triangles"] = double(RenderSystem::Instance().LastStats().triangles);
    World::Instance().Reset();
}
BENCHMARK(BM_RenderSystemBoard)->Unit(benchmark::kMillisecond);

} // namespace
