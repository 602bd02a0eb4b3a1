/*
 * Passes the pull offset and radius to the bubble graphic each frame, so other code only changes
 * the fields.
 */
#include "game/BubbleShoot.h"

#include "engine/core/Ease.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "game/IDynamicBubble.h"

void BubbleShoot::Start()
{
    mBubble = GetComponent<IDynamicBubble>();
}

void BubbleShoot::Update()
{
    if (!mBubble)
        return;
    mBubble->offset(offset);
    mBubble->size(size);
}

void BubbleShoot::ResumeOffset()
{
    // Starts from the offset held at release; Update passes each tweened value on.
    engine::Tween::To<engine::Vec2>([this] { return offset; }, [this](const engine::Vec2& v) { offset = v; },
                                    engine::Vec2{}, kResumeSeconds)
        .SetEase(engine::Ease::OutBack)
        .SetTarget(this);
}
