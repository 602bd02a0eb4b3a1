#pragma once

// The empty scene between the old and the new scene: only the loading object
// survives into it, so this is where resources nobody uses are released.

#include "engine/core/Component.h"

class LoadingBlankScene : public engine::Component
{
public:
    void Start() override;
};
