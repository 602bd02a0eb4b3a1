/*
 * Fades the white cover by tweening its alpha, from 0 to 1 on Enter and back to 0 on Exit. Both go
 * through FadeTo, which runs the caller's callback when the tween completes.
 */
#include "framework/LoadingSceneFade.h"

#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/TweenShortcuts.h"
#include "framework/VornUtils.h"

void LoadingSceneFade::Init()
{
    image = VornUtils::FindComponent<engine::Image>(GetGameObject(), "Image");
    // The cover starts fully transparent, so the running scene stays visible until the fade
    // begins.
    if (image)
        image->SetColor(engine::Color(1, 1, 1, 0));
    else
        engine::Log::Error("LoadingSceneFade: no image \"Image\" under {0}; the switch runs uncovered",
                           GetGameObject()->Path());
}

void LoadingSceneFade::Enter(std::function<void()> callback)
{
    FadeTo(1.0f, std::move(callback));
}

void LoadingSceneFade::Exit(std::function<void()> callback)
{
    FadeTo(0.0f, std::move(callback));
}

void LoadingSceneFade::FadeTo(float alpha, std::function<void()> callback)
{
    // Without a cover the switch must still go on to its end.
    if (!image)
    {
        // Here the callback runs at once, inside Enter or Exit, rather than 0.3 seconds later.
        callback();
        return;
    }
    engine::tweens::Color(image.Get(), engine::Color(1, 1, 1, alpha), kFadeDuration)
        .SetUpdate(true)
        .OnComplete(std::move(callback));
}
