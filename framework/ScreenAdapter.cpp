/*
 * Multiplies the node's own size by the safe-area values: width 1000 and a left value of 0.05 move
 * the left edge in by 50.
 */
#include "framework/ScreenAdapter.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "framework/VornUtils.h"

using namespace engine;

void ScreenAdapter::Awake()
{
    RectTransform* rt = GetGameObject()->GetRectTransform();
    if (!rt)
        return;
    // Measured before either offset is set, since SetOffsetMin changes the rect.
    Vec2 size = rt->GetRect().Size();
    rt->SetOffsetMin({size.x * VornUtils::safeAreaLeft(), size.y * VornUtils::safeAreaBottom()});
    rt->SetOffsetMax({-size.x * VornUtils::safeAreaRight(), -size.y * VornUtils::safeAreaTop()});
}
