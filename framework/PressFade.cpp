/*
 * Tags the fade with the group's own address as its id, which is what the next call kills by.
 */
#include "framework/PressFade.h"

#include "engine/core/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TweenShortcuts.h"

void PressFade(engine::CanvasGroup* group, bool pressed)
{
    engine::TweenManager::Instance().Kill(group);
    engine::tweens::Fade(group, pressed ? 0.3f : 1.0f, 0.1f)
        .SetEase(engine::Ease::Linear)
        .SetUpdate(true)
        .SetId(group);
}
