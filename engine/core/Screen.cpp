/*
 * Keeps the screen size and an optional safe area in one static state shared by the accessors.
 */
#include "engine/core/Screen.h"

namespace engine
{

namespace
{
struct ScreenState
{
    int width = 720;
    int height = 1280;
    Rect safeArea;
};
ScreenState& State()
{
    static ScreenState state;
    return state;
}
} // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
void Screen::SetSize(int width, int height)
{
    // Sizes below 1 become 1, so SetSize(0, 600) gives 1 by 600.
    State().width = width > 0 ? width : 1;
    State().height = height > 0 ? height : 1;
}
Rect Screen::SafeArea()
{
    const ScreenState& s = State();
    // Worked out per call, so the fallback follows later size changes.
    if (s.safeArea.width <= 0 || s.safeArea.height <= 0)
        return Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
    return s.safeArea;
}
void Screen::SetSafeArea(const Rect& area) { State().safeArea = area; }

} // namespace engine
