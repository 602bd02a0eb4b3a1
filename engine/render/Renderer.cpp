/*
 * Keeps the shared list of enabled renderers and the defaults that concrete renderers inherit.
 * OnEnable and OnDisable edit one static vector and All returns a reference to it, so callers see
 * it change as renderers come and go.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/RenderJson.h"

namespace engine
{

namespace
{
std::vector<Renderer*>& EnabledRenderers()
{
    static std::vector<Renderer*> renderers;
    return renderers;
}
} // namespace

Vec3 Renderer::SortPoint() const
{
    Transform* t = GetTransform();
    return t ? t->Position() : Vec3{};
}

const std::vector<Renderer*>& Renderer::All() { return EnabledRenderers(); }

void Renderer::OnEnable()
{
    auto& list = EnabledRenderers();
    // The search keeps a repeated OnEnable from listing, and so drawing, a renderer twice.
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
}

void Renderer::OnDisable()
{
    auto& list = EnabledRenderers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Both fields are checked before either is written, so a failed read keeps the old pair.
bool SpriteRef::Read(const nlohmann::json& props, const char* key)
{
    auto it = props.find(key);
    if (it == props.end() || !it->is_object() || !it->contains("atlas") || !it->contains("name") ||
        !(*it)["atlas"].is_string() || !(*it)["name"].is_string())
        return false;
    atlas = (*it)["atlas"].get<std::string>();
    name = (*it)["name"].get<std::string>();
    return true;
}

void Renderer::ReadCommon(const nlohmann::json& props) { renderjson::ReadInt(props, "sortingOrder", sortingOrder); }

} // namespace engine
