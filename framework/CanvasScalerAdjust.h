#pragma once

// CanvasScalerAdjust fits the 768 x 1280 design rectangle into the screen:
// it scales its canvas, sets the canvas camera's orthographic size so the
// whole rectangle shows, and sizes the canvas to the whole visible area.

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"

class CanvasScalerAdjust : public engine::Component
{
public:
    float Scale = 0.01f;
    float MinWidth = 768;
    float MinHeight = 1280;

    static int ExecutionOrder() { return -60; }
    void Awake() override;
    void Deserialize(const nlohmann::json& props);
};
