#pragma once

// Toolkit widgets that take the pointer: Selectable (the shared interactable
// switch), Button, Toggle and Slider.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEventData.h"

namespace engine
{

class Graphic;
class RectTransform;

class Selectable : public Component
{
public:
    bool interactable = true;
    // Interactable itself and not under a non-interactable canvas group.
    bool IsInteractable() const;
};

class Button : public Selectable, public IPointerClickHandler
{
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
};

class Toggle : public Selectable, public IPointerClickHandler
{
public:
    // Shown while the toggle is on (a check mark).
    Graphic* graphic = nullptr;
    Event<bool> onValueChanged;

    bool IsOn() const { return mIsOn; }
    // Changes the state and raises onValueChanged when it changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void Awake() override;
    void OnPointerClick(PointerEventData& e) override;

private:
    void Refresh();
    bool mIsOn = false;
};

class Slider : public Selectable, public IPointerDownHandler, public IDragHandler, public IInitializePotentialDragHandler
{
public:
    enum class Direction
    {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3,
    };

    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    float Value() const { return mValue; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float n);

    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void ValueFromPointer(const PointerEventData& e);
    float mValue = 0;
};

} // namespace engine
