#pragma once

// PopupPanel: base of every popup. Show fades the popup in; Hide fades it
// out while it slides to (0, -128, 0), then destroys it. From the moment
// Hide starts the popup takes no input and a second Hide does nothing, so a
// double tap on a closing popup cannot run its buttons twice.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine
{
class CanvasGroup;
class Transform;
} // namespace engine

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

    // The Create of every popup kind T: while the popup recorded in
    // `instance` is live it is handed back unchanged (a second tap on the
    // button that opens it opens no second one); otherwise a new T is made
    // from the screen template under `parent`, recorded, and set up by
    // init(T&). Null, with an error in the log, when the template is missing.
    template <typename T, typename Init>
    static T* CreateOnce(engine::Handle<T>& instance, const char* templatePath, engine::Transform* parent,
                         Init&& init)
    {
        if (T* live = instance.Get(); IsLive(live))
            return live;
        engine::GameObject* go = InstantiateTemplate(templatePath, parent);
        if (!go)
            return nullptr;
        T* popup = go->AddComponent<T>();
        instance = popup;
        init(*popup);
        return popup;
    }

protected:
    void FadeIn(TweenCallback callback, float scale);
    void FadeOut(TweenCallback callback);
    engine::CanvasGroup* PanelCanvasGroup();

    // Buttons that leave the popup call this first: it refuses (returns
    // false) once a leaving button has run, so a second press does nothing.
    bool BeginLeave();

private:
    static engine::GameObject* InstantiateTemplate(const char* templatePath, engine::Transform* parent);

    bool mIsPanelShow = false;
    bool mHiding = false;
    bool mLeft = false;
};
