#pragma once

// Shows the frame rate on the Text of its object: frames counted over each
// half second of real time, as "FPS {0}".

#include "engine/core/Component.h"

class FPSCounter : public engine::Component
{
public:
    static constexpr float kWindowSeconds = 0.5f;

    void Update() override;

private:
    int mFrames = 0;
    float mElapsed = 0;
};
