#pragma once

// ScreenAdapter insets its node by the safe area, once, at creation.

#include "engine/core/Component.h"

class ScreenAdapter : public engine::Component
{
public:
    // Layout adapters run before the scene scripts of their scene.
    static int ExecutionOrder() { return -50; }
    void Awake() override;
};
