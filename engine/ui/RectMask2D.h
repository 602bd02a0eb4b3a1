#pragma once

// RectMask2D: clips the graphics below it (and pointer hits on them) to its
// own rectangle. Nested masks intersect.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine
{

class RectMask2D : public Component
{
public:
    // The mask rectangle in logical screen pixels (y down), as an axis-aligned box.
    Rect ScreenRect() const;
    // Intersection of every enabled mask above `object` (not on it); false
    // when there is none. An empty intersection gives a zero-size rect.
    static bool ClipRectFor(const GameObject* object, Rect& clip);
};

} // namespace engine
