#pragma once

// Screen size and safe area in pixels. The renderer sets the size; the safe
// area is the whole screen unless a simulated inset is set (desktop screens
// have no notches).

#include "engine/core/Math.h"

namespace engine
{

class Screen
{
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
    // Origin at the bottom-left corner, in pixels.
    static Rect SafeArea();
    // Simulated insets; a zero-size rect goes back to the whole screen.
    static void SetSafeArea(const Rect& area);
};

} // namespace engine
