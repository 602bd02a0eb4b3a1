#pragma once

// Where a UI node is on screen, for tests that press it with the pointer.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"

// The screen point at the centre of a UI node's rectangle.
inline engine::Vec2 ScreenPointOf(engine::GameObject* node)
{
    engine::Vec3 corners[4];
    node->GetRectTransform()->GetWorldCorners(corners);
    engine::Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    engine::Canvas* canvas = node->GetComponentInParent<engine::Canvas>();
    engine::Vec3 p = canvas->WorldToScreen(centre);
    return {p.x, p.y};
}
