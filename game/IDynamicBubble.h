#pragma once

// The stretchy aiming bubble as its launcher sets it: the pull (offset) and
// the ball radius (size). The mesh and the UI variants implement it.

#include "engine/core/Math.h"

class IDynamicBubble
{
public:
    virtual ~IDynamicBubble() = default;
    virtual float size() const = 0;
    virtual void size(float value) = 0;
    virtual engine::Vec2 offset() const = 0;
    virtual void offset(engine::Vec2 value) = 0;
};
