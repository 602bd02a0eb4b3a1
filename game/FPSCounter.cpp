/*
 * Counts frames until the window is full, then shows their rounded average rate on the text and
 * starts over.
 */
#include "game/FPSCounter.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

void FPSCounter::Update()
{
    ++mFrames;
    mElapsed += engine::Time::UnscaledDeltaTime();
    if (mElapsed < kWindowSeconds)
        return;
    // For example, 31 frames in 0.51 seconds show as 61.
    if (auto* text = GetComponent<engine::Text>())
        text->SetText(engine::Format("FPS {0}", static_cast<int>(std::lround(mFrames / mElapsed))));
    mFrames = 0;
    mElapsed = 0;
}
