/*
 * Builds a mesh in local rect space, moves it to screen pixels and appends it to the draw list.
 * Draw gets its mesh from the virtual PopulateMesh, so a subclass can change the shape or texture
 * by overriding that alone. The base version is an untextured rectangle, or nothing without a
 * RectTransform.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"

namespace engine
{

RectTransform* Graphic::GetRectTransform() const { return GetGameObject()->GetRectTransform(); }

Canvas* Graphic::GetCanvas() const { return GetGameObject()->GetComponentInParent<Canvas>(true); }

void Graphic::Draw(DrawList& list, const UIDrawContext& context)
{
    Geometry geometry;
    TexturePtr texture;
    PopulateMesh(geometry, texture);
    if (geometry.indices.empty())
        return;
    for (Vertex& v : geometry.vertices)
    {
        v.position = context.localToScreen(v.position);
        // The 0.5 rounds to nearest: 255 at alpha 0.5 gives 127.5, stored as 128 rather than 127.
        if (context.alpha < 1.0f)
            v.color.a = static_cast<uint8_t>(v.color.a * context.alpha + 0.5f);
    }
    list.AddTriangles(texture, BlendMode::Alpha, geometry.vertices, geometry.indices);
}

void Graphic::PopulateMesh(Geometry& geometry, TexturePtr& /*texture*/)
{
    RectTransform* rt = GetRectTransform();
    if (rt)
        BuildRect(geometry, rt->GetRect(), color);
}

} // namespace engine
