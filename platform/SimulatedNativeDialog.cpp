/*
 * Builds a modal dialog from UI nodes and runs the action of the button pressed. Show replaces the
 * live dialog, creates the panel and gives each button a click target holding a handle and an
 * index; a click goes through that target to Press, which closes the dialog and then calls the
 * action. One global handle tracks the live dialog, and a pressed flag allows at most one action
 * for each.
 */
#include "platform/SimulatedNativeDialog.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace
{

Handle<SimulatedNativeDialog> gLive;

// The click target of one dialog button.
class SimulatedNativeDialogButton : public Component, public IPointerClickHandler
{
public:
    void OnPointerClick(PointerEventData&) override
    {
        // The dialog is reached through a handle, so a click arriving after it is gone does
        // nothing.
        if (SimulatedNativeDialog* d = dialog.Get())
            d->Press(index);
    }

    Handle<SimulatedNativeDialog> dialog;
    size_t index = 0;
};

RectTransform* Rect(GameObject* go) { return go->GetRectTransform(); }

void Stretch(GameObject* go)
{
    // Anchors on opposite corners with a zero size delta make the node fill its parent.
    RectTransform* r = Rect(go);
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
    r->SetAnchoredPosition({0, 0});
}

void Place(GameObject* go, Vec2 anchor, Vec2 size, Vec2 position)
{
    // Both anchors share one point, so the size delta is the node's actual size.
    RectTransform* r = Rect(go);
    r->SetAnchorMin(anchor);
    r->SetAnchorMax(anchor);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(position);
}

Text* Label(GameObject* parent, const char* name, const std::string& text, int size, Vec2 boxSize, Vec2 position)
{
    GameObject* go = GameObject::CreateUI(name, parent->GetTransform());
    Place(go, {0.5f, 0.5f}, boxSize, position);
    Text* t = go->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color(0.1f, 0.1f, 0.15f);
    return t;
}

} // namespace

SimulatedNativeDialog* SimulatedNativeDialog::Live() { return gLive.Get(); }

SimulatedNativeDialog* SimulatedNativeDialog::Show(const std::string& title, const std::string& body,
                                                   std::vector<Button> buttons)
{
    if (SimulatedNativeDialog* old = gLive.Get())
    {
        // Marks the replaced dialog as answered: a late press on it is ignored, and none of its
        // actions runs.
        old->mPressed = true;
        DestroyImmediate(old->GetGameObject());
    }
    GameObject* root = GameObject::CreateUI("SimulatedNativeDialog");
    DontDestroyOnLoad(root);
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 32000; // above every game canvas, as a native screen would be

    // The dim backdrop takes every press: the screen is modal.
    GameObject* dim = GameObject::CreateUI("Backdrop", root->GetTransform());
    Stretch(dim);
    dim->AddComponent<Image>()->color = Color(0, 0, 0, 0.75f);

    GameObject* panel = GameObject::CreateUI("Panel", root->GetTransform());
    Place(panel, {0.5f, 0.5f}, {560, 420}, {0, 0});
    panel->AddComponent<Image>()->color = Color(0.96f, 0.96f, 0.92f);
    Label(panel, "Title", title, 36, {520, 70}, {0, 150});
    Label(panel, "Body", body, 26, {520, 160}, {0, 40});

    SimulatedNativeDialog* dialog = root->AddComponent<SimulatedNativeDialog>();
    dialog->mTitle = title;
    dialog->mButtons = std::move(buttons);
    const size_t n = dialog->mButtons.size();
    // Each button gets an equal slot of the 520-wide row, less a gap of 12. Two buttons are 248
    // wide, centred at x = -130 and 130. The check for zero buttons avoids a division by zero.
    const float width = n ? 520.0f / static_cast<float>(n) - 12.0f : 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        GameObject* b = GameObject::CreateUI("Button" + std::to_string(i), panel->GetTransform());
        const float x = -260.0f + (width + 12.0f) * (static_cast<float>(i) + 0.5f);
        Place(b, {0.5f, 0.5f}, {width, 80}, {x, -140});
        b->AddComponent<Image>()->color = i == 0 ? Color(0.3f, 0.75f, 0.4f) : Color(0.8f, 0.8f, 0.8f);
        auto* click = b->AddComponent<SimulatedNativeDialogButton>();
        click->dialog = dialog;
        click->index = i;
        Label(b, "Label", dialog->mButtons[i].label, 24, {width, 80}, {0, 0});
    }
    gLive = dialog;
    return dialog;
}

void SimulatedNativeDialog::Press(size_t i)
{
    if (mPressed || i >= mButtons.size())
        return;
    mPressed = true;
    // Copied out because the action may call Show, which can destroy this dialog and its button
    // list while the action is still running. After the copy, no member is used once the action
    // starts.
    std::function<void()> action = mButtons[i].action;
    Destroy(GetGameObject());
    if (action)
        action();
}

void SimulatedNativeDialog::OnDestroy()
{
    // A newer dialog may already be registered when this one is destroyed, and its handle must
    // stay.
    if (gLive.Get() == this)
        gLive.Reset();
}
