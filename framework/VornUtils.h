#pragma once

// Static scene-object utilities: template instantiation and child placement,
// child lookup by name, the root canvas, streaming-asset reads, safe-area
// fractions, colour conversions, point-array conversions, render layers.
// Lookups give nullptr for a missing node or a null/destroyed parent.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "framework/VornUtilsGeometry.h"

namespace engine
{
class Canvas;
class Camera;
class Texture;
} // namespace engine

class VornUtils : public VornUtilsGeometry
{
public:
    VornUtils() = delete;

    // --- templates and placement ---

    // A copy of the template at path at the scene root; nullptr when the
    // resource is not a node template. A path naming no resource throws
    // engine::TemplateError and creates nothing.
    static engine::GameObject* Instantiate(const std::string& path);
    // The same as a child of parent, keeping the template's local placement.
    static engine::GameObject* Instantiate(const std::string& path, engine::Transform* parent);
    static engine::GameObject* Instantiate(const std::string& path, engine::Transform* parent,
                                           const engine::Vec3& localPos, const engine::Quat& localRotation,
                                           const engine::Vec3& localScale);
    // Sets child's parent, then its local position, rotation and scale; returns child.
    static engine::GameObject* AddChild(engine::GameObject* child, engine::Transform* parent,
                                        const engine::Vec3& localPos, const engine::Quat& localRotation,
                                        const engine::Vec3& localScale);
    static engine::GameObject* AddChild(engine::GameObject* child, engine::Transform* parent);
    static engine::GameObject* CreateGameObject(const std::string& name, engine::Transform* parent);
    static engine::GameObject* CreateGameObject(const std::string& name, engine::Transform* parent,
                                                const engine::Vec3& localPos, const engine::Quat& localRotation,
                                                const engine::Vec3& localScale);
    static engine::Transform* CreateTransform(const std::string& name, engine::Transform* parent);

    // --- lookups ---

    // The first direct child (active or not) named name.
    static engine::GameObject* FindGameObjectByName(const engine::GameObject* parent, std::string_view name);
    // The first descendant named name: the children of a node are compared as
    // a group before the search descends into them one after another, so a
    // deep match under an earlier child wins over one under a later child.
    // parent itself never matches.
    static engine::GameObject* FindGameObjectByNameInAllChildren(const engine::GameObject* parent,
                                                                 std::string_view name);
    template <typename T> static T* FindComponent(const engine::GameObject* go, std::string_view name)
    {
        engine::GameObject* node = FindGameObjectByNameInAllChildren(go, name);
        return node ? node->GetComponent<T>() : nullptr;
    }
    // The canvas of the active object named "Canvas"; nullptr when there is none.
    static engine::Canvas* RootCanvas();

    // --- streaming assets and screen ---

    // Whole text of a file in the streaming-asset folder; nullopt when it
    // cannot be read or is empty.
    static std::optional<std::string> ReadStreamingAssets(const std::string& path);
    // Share of the screen outside the safe area on each side.
    static float safeAreaLeft();
    static float safeAreaRight();
    static float safeAreaTop();
    static float safeAreaBottom();

    // --- colours and arrays ---

    // Hue in degrees (-1 for black), saturation and value in 0..1; alpha ignored.
    static void RGB2HSV(const engine::Color& rgb, float& h, float& s, float& v);
    // The sign of the hue is dropped and it wraps into 0..360.
    static engine::Color HSV2RGB(float h, float s, float v, float alpha);
    static std::vector<engine::Vec2> V3sToV2s(const std::vector<engine::Vec3>& points);
    static std::vector<engine::Vec3> V2sToV3s(const std::vector<engine::Vec2>& points);

    // --- camera and render layers ---

    // A w x h picture (RGBA) of what camera sees, drawn once off the frame
    // and read back from the renderer into a new texture. nullptr without a
    // camera or an open display, or for a size outside 1..kMaxSnapshotSide.
    static constexpr int kMaxSnapshotSide = 8192;
    static std::shared_ptr<engine::Texture> Snapshoot(engine::Camera* camera, int w, int h);
    // Mask of the named layers; an unknown name sets bit 31.
    static int NameToLayer(const std::vector<std::string>& layerNames);
    // Moves the objects carrying a TRenderer on go and its active descendants
    // to the named layer.
    template <typename TRenderer> static void SetAllRenderersLayer(engine::GameObject* go, std::string_view layerName)
    {
        if (!go || go->IsDestroyed())
            return;
        int layer = engine::Layers::NameToLayer(layerName);
        for (TRenderer* r : go->GetComponentsInChildren<TRenderer>(false))
            r->GetGameObject()->SetLayer(layer);
    }
};
