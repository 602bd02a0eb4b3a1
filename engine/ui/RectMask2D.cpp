/*
 * Turns a mask's transform into a screen box and intersects the boxes of the enabled masks among
 * an object's ancestors, so nested masks narrow one clip rectangle.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"

namespace engine
{

Rect RectMask2D::ScreenRect() const
{
    RectTransform* rt = GetGameObject()->GetRectTransform();
    Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>(true);
    if (!rt || !canvas)
        return {};
    Vec3 corners[4];
    rt->GetWorldCorners(corners);
    // A rotated rect gives the box around its four corners, which is larger than its true outline.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Vec3& c : corners)
    {
        Vec3 s = canvas->WorldToScreen(c);
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y);
        maxY = std::max(maxY, s.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool RectMask2D::ClipRectFor(const GameObject* object, Rect& clip)
{
    bool any = false;
    for (const GameObject* g = object ? object->Parent() : nullptr; g; g = g->Parent())
    {
        for (RectMask2D* m : g->GetComponents<RectMask2D>())
        {
            if (!m->Enabled())
                continue;
            Rect r = m->ScreenRect();
            if (!any)
            {
                // The first enabled mask seeds the clip, so the caller's rect stays untouched when
                // the result is false.
                clip = r;
                any = true;
                continue;
            }
            float x0 = std::max(clip.x, r.x), y0 = std::max(clip.y, r.y);
            float x1 = std::min(clip.XMax(), r.XMax()), y1 = std::min(clip.YMax(), r.YMax());
            // Disjoint masks must not give a negative size: x spans 0..10 and 20..30 give x0 = 20,
            // x1 = 10 and width 0.
            clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
    }
    return any;
}

} // namespace engine
