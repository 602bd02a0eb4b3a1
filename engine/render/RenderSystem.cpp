/*
 * Turns the enabled cameras and renderers into a draw list and hands it to the device. Render
 * refills one member list through BuildFrame, which runs BuildCamera for each active camera;
 * RenderCamera sends a single camera down the same path into a list of its own that is drawn off
 * the frame. BuildCamera appends the clear, the sorted renderers and then the hooks under one clip
 * rectangle, so the order of these steps decides what covers what.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Geometry.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine
{

RenderSystem& RenderSystem::Instance()
{
    static RenderSystem instance;
    return instance;
}

void RenderSystem::AddCameraHook(const std::string& name, CameraHook hook)
{
    // A known name has its hook replaced in place, so it keeps its position in the calling order
    // and does not run twice.
    for (auto& h : mHooks)
        if (h.name == name)
        {
            h.hook = std::move(hook);
            return;
        }
    mHooks.push_back({name, std::move(hook)});
}

void RenderSystem::RemoveCameraHook(const std::string& name)
{
    mHooks.erase(std::remove_if(mHooks.begin(), mHooks.end(), [&](const NamedHook& h) { return h.name == name; }),
                 mHooks.end());
}

void RenderSystem::Render(RenderDevice& device)
{
    mList.Clear();
    BuildFrame(mList, device.Width(), device.Height());
    device.Submit(mList);
}

void RenderSystem::BuildFrame(DrawList& list, int screenWidth, int screenHeight)
{
    mStats = {};
    // Hooks and draws may enable or destroy renderers; work on a copy.
    const std::vector<Renderer*> renderers = Renderer::All();
    for (Camera* cam : Camera::AllCameras())
        if (cam->IsActiveAndEnabled() && BuildCamera(list, *cam, screenWidth, screenHeight, renderers))
            ++mStats.cameras;
    mStats.triangles = list.TriangleCount();
}

std::vector<uint8_t> RenderSystem::RenderCamera(RenderDevice& device, Camera& camera, int width, int height)
{
    // The frame's statistics stay those of the frame.
    const RenderStats frameStats = mStats;
    DrawList list;
    // The live list can be passed without a copy because BuildCamera walks it to the end before
    // the first Draw or hook runs. The camera's enabled state is not checked here, so a disabled
    // camera can still be pictured.
    const bool seen = BuildCamera(list, camera, width, height, Renderer::All());
    mStats = frameStats;
    if (!seen)
        return {};
    return device.RenderOffscreen(list, width, height);
}

bool RenderSystem::BuildCamera(DrawList& list, Camera& cam, int screenWidth, int screenHeight,
                               const std::vector<Renderer*>& renderers)
{
    struct Entry
    {
        Renderer* renderer;
        float depth;
    };
    // The view is a local copy, so giving it this output size leaves the camera alone. The size
    // has to be set before PixelRect is asked for.
    CameraView view = cam.View();
    view.screenWidth = screenWidth;
    view.screenHeight = screenHeight;
    Rect px = view.PixelRect();
    if (px.width <= 0 || px.height <= 0)
        return false;
    // The empty viewport returns before this push, and standard exceptions from draws and hooks
    // are caught below, so the matching PopClip is still reached.
    list.PushClip(px);
    // The clear is a rectangle in the list, not a device clear, so it covers only this camera's
    // viewport. With other flags nothing is added and earlier cameras' output stays beneath.
    if (cam.clearFlags == CameraClearFlags::SolidColor)
    {
        Geometry g;
        BuildRect(g, px, cam.backgroundColor);
        AddGeometry(list, nullptr, BlendMode::None, g, Affine2D::Identity());
    }
    std::vector<Entry> visible;
    for (Renderer* r : renderers)
    {
        GameObject* go = r->GetGameObject();
        if (!go || !r->IsActiveAndEnabled() || !view.SeesLayer(go->Layer()))
            continue;
        visible.push_back({r, view.WorldToCamera(r->SortPoint()).z});
    }
    // Depths 4 and 10 at order 0 and depth 50 at order 1 are drawn as 10, 4, 50: sortingOrder wins
    // over distance. The stable sort keeps full ties in the order of the renderers list, so they
    // do not swap between frames.
    std::stable_sort(visible.begin(), visible.end(), [](const Entry& a, const Entry& b) {
        if (a.renderer->sortingOrder != b.renderer->sortingOrder)
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        return a.depth > b.depth;
    });
    RenderContext ctx{list, view, mMeshes, mTextures, mAtlases};
    for (const Entry& e : visible)
    {
        try
        {
            e.renderer->Draw(ctx);
            // Reached only when Draw returns normally, so a renderer that threw is not counted.
            ++mStats.renderersDrawn;
        }
        catch (const std::exception& ex)
        {
            // One broken renderer must not blank the frame.
            Log::Error("Render of {0} ({1}) failed: {2}", e.renderer->GetGameObject()->Path(),
                       e.renderer->TypeName(), ex.what());
        }
    }
    // This walks mHooks itself, so a hook must not add or remove hooks while it runs.
    for (const auto& h : mHooks)
    {
        try
        {
            h.hook(cam, view, list);
        }
        catch (const std::exception& ex)
        {
            Log::Error("Camera hook \"{0}\" failed: {1}", h.name, ex.what());
        }
    }
    list.PopClip();
    return true;
}

void RegisterRenderKinds()
{
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<MeshFilter>("MeshFilter");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<LineRenderer>("LineRenderer");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
}

} // namespace engine
