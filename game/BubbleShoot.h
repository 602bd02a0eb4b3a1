#pragma once

// BubbleShoot: feeds the aiming pull and the ball radius to the bubble
// graphic on its own object every frame, and springs the pull back to zero
// on release.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class IDynamicBubble;

class BubbleShoot : public engine::Component
{
public:
    static constexpr float kResumeSeconds = 0.15f;

    float size = 32;
    engine::Vec2 offset;

    // Tweens offset back to zero with a short overshoot (scaled time).
    void ResumeOffset();
    IDynamicBubble* Bubble() const { return mBubble; }

    void Start() override;
    void Update() override;

private:
    IDynamicBubble* mBubble = nullptr;
};
