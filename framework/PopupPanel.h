#pragma once

// PopupPanel: base of every popup. Show fades the popup in; Hide fades it
// out while it slides to (0, -128, 0), then destroys it. From the moment
// Hide starts the popup takes no input and a second Hide does nothing, so a
// double tap on a closing popup cannot run its buttons twice.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine
{
class CanvasGroup;
}

// Counts the popups that faded in and have not finished fading out.
class PopPanelShowCount
{
public:
    static void AddCount() { ++sCount; }
    static void SubCount() { --sCount; }
    static void ResetCount() { sCount = 0; }
    static bool NoShowPopPanel() { return sCount <= 0; }
    static int Count() { return sCount; }

private:
    static inline int sCount = 0;
};

class PopupPanel : public engine::Component
{
public:
    using TweenCallback = std::function<void()>;

    // Does nothing on a popup that is hiding.
    void Show();
    void Hide();
    // needSwitch true: hides a shown popup, shows a hidden one; false: only
    // shows. Returns whether the popup is shown afterwards.
    bool doPanelClickedAction(bool needSwitch);

    bool IsPanelShow() const { return mIsPanelShow; }
    // True from Hide until the popup is destroyed.
    bool IsHiding() const { return mHiding; }
    // A live popup that is not on its way out (what Create may hand back).
    static bool IsLive(const PopupPanel* panel) { return panel && panel->IsAlive() && !panel->mHiding; }

protected:
    void FadeIn(TweenCallback callback, float scale);
    void FadeOut(TweenCallback callback);
    engine::CanvasGroup* PanelCanvasGroup();

    // Buttons that leave the popup call this first: it refuses (returns
    // false) once a leaving button has run, so a second press does nothing.
    bool BeginLeave();

private:
    bool mIsPanelShow = false;
    bool mHiding = false;
    bool mLeft = false;
};
