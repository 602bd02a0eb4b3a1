#pragma once

// Graphic: a drawable UI element on a RectTransform. Subclasses fill
// geometry in the rect's local space (y up, origin at the pivot); the UI
// renderer maps it to the screen through the canvas, multiplies the
// canvas-group alpha in and clips it to rect masks.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Geometry.h"
#include "engine/render/Texture.h"

namespace engine
{

class Canvas;
class RectTransform;

// What a graphic needs to draw itself: the map from its local rect space
// (y up) to logical screen pixels and the canvas-group alpha.
struct UIDrawContext
{
    std::function<Vec2(Vec2)> localToScreen;
    // The same map as an affine transform (exact for orthographic and overlay canvases).
    Affine2D localToScreenAffine;
    float alpha = 1.0f;
};

class Graphic : public Component
{
public:
    Color color = Color::White();
    bool raycastTarget = true;

    const Color& GetColor() const { return color; }
    void SetColor(const Color& c) { color = c; }
    RectTransform* GetRectTransform() const;
    // The nearest canvas up the parent chain.
    Canvas* GetCanvas() const;

    // Fills geometry (local rect space) and the texture it samples. A
    // graphic that draws nothing leaves it empty but can still take the pointer.
    virtual void PopulateMesh(Geometry& geometry, TexturePtr& texture);
    // Appends this graphic to the frame. The default fills the mesh and maps
    // it; text draws its line textures itself.
    virtual void Draw(DrawList& list, const UIDrawContext& context);
    // Whether a point inside the rect hits this graphic.
    virtual bool IsRaycastLocationValid(Vec2 /*localPoint*/) const { return true; }
};

} // namespace engine
