#pragma once

// RenderSystem: draws the world of every enabled camera, in camera depth
// order, into the device's current frame. For each camera: its clear, then
// the renderers on layers it sees, back to front (lower sortingOrder first),
// then the camera hooks (canvases drawn by that camera). The display's
// render stage calls Render between BeginFrame and the UI overlay.

#include <functional>
#include <string>
#include <vector>

#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshDrawer.h"

namespace engine
{

class Camera;
class Renderer;
class RenderDevice;
class TextureCache;
class AtlasCache;

struct RenderStats
{
    int cameras = 0;
    int renderersDrawn = 0;
    size_t triangles = 0;
};

class RenderSystem
{
public:
    static RenderSystem& Instance();

    // Caches used to resolve texture paths and sprite names from templates.
    void SetTextureCache(TextureCache* cache) { mTextures = cache; }
    void SetAtlasCache(AtlasCache* cache) { mAtlases = cache; }

    using CameraHook = std::function<void(const Camera&, const CameraView&, DrawList&)>;
    void AddCameraHook(const std::string& name, CameraHook hook);
    void RemoveCameraHook(const std::string& name);

    void Render(RenderDevice& device);
    // Builds the frame's draw list without a device (tests, tools).
    void BuildFrame(DrawList& list, int screenWidth, int screenHeight);
    // What one camera sees (its renderers and the canvases it draws), drawn
    // into a width x height picture off the frame: RGBA8 rows, top first;
    // empty when it cannot be drawn.
    std::vector<uint8_t> RenderCamera(RenderDevice& device, Camera& camera, int width, int height);

    MeshDrawer& Meshes() { return mMeshes; }
    const RenderStats& LastStats() const { return mStats; }

private:
    RenderSystem() = default;
    // Adds one camera's clear, renderers and hooks to list; false when its
    // viewport is empty at this size.
    bool BuildCamera(DrawList& list, Camera& cam, int screenWidth, int screenHeight,
                     const std::vector<Renderer*>& renderers);
    struct NamedHook
    {
        std::string name;
        CameraHook hook;
    };
    TextureCache* mTextures = nullptr;
    AtlasCache* mAtlases = nullptr;
    std::vector<NamedHook> mHooks;
    MeshDrawer mMeshes;
    DrawList mList;
    RenderStats mStats;
};

// Registers Camera, MeshFilter, MeshRenderer, SpriteRenderer, LineRenderer and
// ParticleSystem with the template registry (safe to call more than once).
void RegisterRenderKinds();

} // namespace engine
