/*
 * Keeps a list of enabled cameras and turns each camera's settings into a CameraView, which does
 * the projection maths. OnEnable and OnDisable maintain the list; AllCameras sorts a copy of it by
 * depth, and Main searches that sorted copy. View takes a fresh snapshot on each call, so it
 * follows the transform and screen size but does not update afterwards.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderJson.h"

namespace engine
{

namespace
{
// Holds plain pointers without owning them, so a camera must go through OnDisable before it is
// destroyed.
std::vector<Camera*>& EnabledCameras()
{
    static std::vector<Camera*> cameras;
    return cameras;
}
} // namespace

CameraView Camera::View() const
{
    CameraView v;
    v.orthographic = orthographic;
    v.fieldOfView = fieldOfView;
    v.orthographicSize = orthographicSize;
    v.nearClip = nearClipPlane;
    v.farClip = farClipPlane;
    v.viewport = rect;
    v.depth = depth;
    v.cullingMask = cullingMask;
    // At least one pixel, so a screen reported as 0 wide or high cannot give the view a zero size.
    v.screenWidth = std::max(1, Screen::Width());
    v.screenHeight = std::max(1, Screen::Height());
    if (Transform* t = GetTransform())
    {
        v.position = t->Position();
        v.rotation = t->Rotation();
    }
    return v;
}

std::vector<Camera*> Camera::AllCameras()
{
    std::vector<Camera*> out = EnabledCameras();
    // Sorting the copy leaves the list in enable order, which the stable sort relies on for ties.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::Main()
{
    for (Camera* c : AllCameras())
        if (c->GetGameObject() && c->GetGameObject()->CompareTag("MainCamera"))
            return c;
    return nullptr;
}

void Camera::OnEnable()
{
    auto& list = EnabledCameras();
    // Enabling twice must not list a camera twice, or AllCameras would return it twice.
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
}

void Camera::OnDisable()
{
    auto& list = EnabledCameras();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Camera::Deserialize(const nlohmann::json& p)
{
    using namespace renderjson;
    ReadBool(p, "orthographic", orthographic);
    ReadFloat(p, "fieldOfView", fieldOfView);
    ReadFloat(p, "orthographicSize", orthographicSize);
    ReadFloat(p, "nearClipPlane", nearClipPlane);
    ReadFloat(p, "farClipPlane", farClipPlane);
    if (auto it = p.find("rect"); it != p.end())
    {
        // Color only carries the four numbers here: r, g, b, a become x, y, width, height. An
        // array of another length leaves rect as it was.
        Color r;
        if (it->is_array() && it->size() == 4 && ReadColorValue(*it, r))
            rect = {r.r, r.g, r.b, r.a};
    }
    ReadFloat(p, "depth", depth);
    ReadMask(p, "cullingMask", cullingMask);
    if (auto it = p.find("clearFlags"); it != p.end() && it->is_string())
    {
        std::string f = it->get<std::string>();
        // A skybox is treated as a plain colour fill; an unknown name keeps the current flags.
        if (f == "SolidColor" || f == "Skybox")
            clearFlags = CameraClearFlags::SolidColor;
        else if (f == "DepthOnly" || f == "Depth")
            clearFlags = CameraClearFlags::DepthOnly;
        else if (f == "Nothing")
            clearFlags = CameraClearFlags::Nothing;
    }
    ReadColor(p, "backgroundColor", backgroundColor);
}

} // namespace engine
