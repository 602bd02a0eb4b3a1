#pragma once

// EventSystem: one pointer (mouse-left on the desktop, the first touch on a
// phone), raycast against the UI in draw order, and delivery of press, drag,
// release, click and scroll events to the handler interfaces of
// PointerEventData.h. Keyboard text goes to the selected object.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"

namespace engine
{

class Graphic;

// Receives typed text and editing keys while its object is selected.
struct ITextInputHandler
{
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
    enum class Key
    {
        Backspace,
        Delete,
        Left,
        Right,
        Home,
        End,
        Enter,
        Escape,
    };
    virtual void OnKey(Key key) = 0;
};
// Told when selection moves away.
struct IDeselectHandler
{
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

struct GraphicHit
{
    Graphic* graphic = nullptr;
    Vec2 localPoint;
    Vec3 worldPoint;
};

class EventSystem
{
public:
    static EventSystem& Instance();

    // Pixels the pointer must move from its press point before a drag begins.
    float dragThreshold = 10.0f;

    // Pointer input in logical screen pixels (y down), delivered at once.
    void PointerDown(Vec2 position, PointerButton button = PointerButton::Left);
    void PointerMove(Vec2 position);
    void PointerUp(Vec2 position);
    void Scroll(Vec2 position, Vec2 delta);
    void TextInput(const std::string& utf8);
    void Key(ITextInputHandler::Key key);

    // Graphics under a screen point, topmost first.
    std::vector<GraphicHit> RaycastAll(Vec2 screen) const;
    // The topmost object under the point, or none.
    GameObject* RaycastTop(Vec2 screen) const;
    bool IsPointerOverGameObject() const;
    bool IsPressed() const { return mPressed; }
    const PointerEventData& Pointer() const { return mData; }

    GameObject* CurrentSelectedGameObject() const { return mSelected.Get(); }
    void SetSelectedGameObject(GameObject* object);

    // Forgets the pointer state (scene loads, tests).
    void Reset();

    // The first object from `object` up through its parents with an enabled
    // component implementing handler I, skipping subtrees whose canvas groups
    // are not interactable; none when there is none.
    template <typename I> static GameObject* GetEventHandler(GameObject* object)
    {
        for (GameObject* g = object; g; g = g->Parent())
            if (FindHandler<I>(g))
                return CanvasGroupAllowsInput(g) ? g : nullptr;
        return nullptr;
    }
    template <typename I> static I* FindHandler(GameObject* object)
    {
        if (!object || !object->ActiveInHierarchy() || object->IsDestroyed())
            return nullptr;
        for (const auto& c : object->Components())
            if (c->IsActiveAndEnabled())
                if (I* h = dynamic_cast<I*>(c.get()))
                    return h;
        return nullptr;
    }
    // Sends the event to the handler on `object` (not its parents); false when it has none.
    template <typename I, typename F> static bool Execute(GameObject* object, F&& call);
    // Sends the event to the first handler up the chain; returns the object that took it.
    template <typename I, typename F> static GameObject* ExecuteHierarchy(GameObject* object, F&& call)
    {
        GameObject* target = GetEventHandler<I>(object);
        if (target)
            Execute<I>(target, call);
        return target;
    }

private:
    static bool CanvasGroupAllowsInput(GameObject* object);
    void UpdateEnter(GameObject* over);

    PointerEventData mData;
    bool mPressed = false;
    Handle<GameObject> mSelected;
};

} // namespace engine

#include "engine/core/ErrorBoundary.h"

namespace engine
{
template <typename I, typename F> bool EventSystem::Execute(GameObject* object, F&& call)
{
    for (const auto& c : object->Components())
    {
        if (!c->IsActiveAndEnabled())
            continue;
        if (I* h = dynamic_cast<I*>(c.get()))
        {
            Component* comp = c.get();
            InvokeCallback(comp, "UI event", [&] { call(*h); });
            return true;
        }
    }
    return false;
}
} // namespace engine
