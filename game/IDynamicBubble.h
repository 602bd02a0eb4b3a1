#pragma once

// The stretchy aiming bubble as its launcher sets it: the pull (offset) and
// the ball radius (size). The mesh and the UI variants draw it.

#include "engine/core/Math.h"

class IDynamicBubble
{
public:
    virtual ~IDynamicBubble() = default;
    float size() const { return mSize; }
    void size(float value)
    {
        mSize = value;
        mIsDirty = true;
    }
    engine::Vec2 offset() const { return mOffset; }
    void offset(engine::Vec2 value)
    {
        mOffset = value;
        mIsDirty = true;
    }
    // Whether the shape changed since the variant last redrew it.
    bool IsDirty() const { return mIsDirty; }

protected:
    bool mIsDirty = true;
    engine::Vec2 mOffset;
    float mSize = 32;
};
