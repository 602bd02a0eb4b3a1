#pragma once

// The event system's record of the one pointer (the mouse, or a touch).

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine
{

class GameObject;

enum class PointerButton
{
    Left = 0,
    Right = 1,
    Middle = 2,
};

struct RaycastResult
{
    Handle<GameObject> gameObject;
    Vec2 screenPosition;
    // World point on the hit graphic's plane.
    Vec3 worldPosition;
};

struct PointerEventData
{
    // Logical screen pixels, origin top left, y down.
    Vec2 position;
    Vec2 pressPosition;
    // Movement since the last event of this pointer.
    Vec2 delta;
    // Mouse-wheel or scroll amount (y > 0 scrolls content down).
    Vec2 scrollDelta;
    PointerButton button = PointerButton::Left;

    // The object whose handler received the press (none when nothing took it).
    Handle<GameObject> pointerPress;
    // The object hit at press time, before bubbling.
    Handle<GameObject> rawPointerPress;
    // The object that receives drag events, found at press time.
    Handle<GameObject> pointerDrag;
    // The object currently under the pointer.
    Handle<GameObject> pointerEnter;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    bool used = false;

    void Use() { used = true; }
};

// Handler interfaces. A component implements the events it handles; the event
// goes to the first object, from the hit object up through its parents, with
// an enabled component implementing that interface.
struct IPointerDownHandler
{
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler
{
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler
{
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler
{
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler
{
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler
{
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler
{
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// The press, release and drag events together, for the widgets that take a
// press and may turn it into a drag (buttons, pointer relays, scroll cells).
struct IPressAndDragHandler : IPointerDownHandler, IPointerUpHandler, IBeginDragHandler, IDragHandler, IEndDragHandler
{
};
struct IScrollHandler
{
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
struct IPointerEnterHandler
{
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler
{
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};

} // namespace engine
