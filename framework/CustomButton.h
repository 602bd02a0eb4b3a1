#pragma once

// CustomButton: the button of every screen. A press grows or dims it, plays
// the press sound and a light haptic; a release over it clicks. Dragging off
// cancels the press, dragging back presses again. It handles drags itself, so
// a drag that starts on a button does not move a list behind it.

#include <functional>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"
// The screens that wire their buttons wire pointer relays beside them.
#include "framework/UGUIEvent.h"

namespace engine
{
class CanvasGroup;
class Transform;
} // namespace engine

class CustomButton : public engine::Component, public engine::IPressAndDragHandler
{
public:
    enum class TouchAction
    {
        none = 0,
        Fade = 1,
        Scale = 2,
    };
    using onClickEvent = std::function<void(engine::PointerEventData&)>;

    TouchAction touchAction = TouchAction::none;
    engine::Event<> onClick;
    onClickEvent onClickedEvent;
    bool NeedClickUpSound = true;
    float ShowScale = 1.0f;

    void setEnable(bool enable);
    bool IsEnabled() const { return mEnabled; }
    bool IsTouched() const { return mTouched; }

    // The light haptic of a press. The game's facade installs it at start-up
    // (the framework cannot reach the game's application object directly).
    static void SetHapticHook(std::function<void()> hook);

    void Start() override;
    void OnEnable() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

    void Deserialize(const nlohmann::json& props);

private:
    void Press();
    void Release();
    bool IsOverButton(const engine::PointerEventData& e) const;
    void EnsureStarted();

    engine::CanvasGroup* mCanvasGroup = nullptr;
    engine::Transform* mTransform = nullptr;
    bool mTouched = false;
    bool mEnabled = true;
    engine::Vec3 mSavedScale{1, 1, 1};
};
