/*
 * Keeps a chosen index into a list of options, shows its text in a caption, and builds a temporary
 * popup to choose another. Show creates a transparent full-canvas blocker and, above it, a list
 * with one row per option, both under the root canvas. A click on a row closes the popup and calls
 * SetValue; a click on the blocker only closes it. The handles mList and mBlocker are the sole
 * record of the open state.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine
{

void Dropdown::Awake() { RefreshShownValue(); }

int Dropdown::Clamp(int v) const
{
    // An empty list would give std::clamp an upper bound of -1, below its lower bound, which is
    // undefined. With three options, 7 becomes 2 and -1 becomes 0.
    if (options.empty())
        return 0;
    return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValueWithoutNotify(int value)
{
    mValue = Clamp(value);
    RefreshShownValue();
}

void Dropdown::SetValue(int value)
{
    int v = Clamp(value);
    // Compared after clamping: with three options and index 2 chosen, SetValue(9) raises no event.
    if (v == mValue)
    {
        RefreshShownValue();
        return;
    }
    // Value and caption are updated before the event, so listeners already see the new state.
    mValue = v;
    RefreshShownValue();
    onValueChanged.Invoke(mValue);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts)
{
    for (const auto& t : texts)
        options.push_back({t});
    RefreshShownValue();
}

void Dropdown::ClearOptions()
{
    options.clear();
    mValue = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue()
{
    // Clamped again because options is public and may have shrunk since mValue was set.
    if (captionText)
        captionText->SetText(options.empty() ? std::string() : options[static_cast<size_t>(Clamp(mValue))].text);
}

void Dropdown::OnPointerClick(PointerEventData& e)
{
    if (e.button != PointerButton::Left || !IsInteractable())
        return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

// The open list hangs under the root canvas, not under this object, so it would otherwise stay on
// screen.
void Dropdown::OnDisable() { Hide(); }

namespace
{
// A button-like row of the open list.
class DropdownItem : public Component, public IPointerClickHandler
{
public:
    Dropdown* owner = nullptr;
    int index = 0;
    void OnPointerClick(PointerEventData& e) override
    {
        if (e.button != PointerButton::Left || !owner)
            return;
        // Copied to locals first because Hide destroys the list this row belongs to. Closing
        // before SetValue lets listeners find the dropdown already collapsed.
        Dropdown* d = owner;
        int i = index;
        d->Hide();
        d->SetValue(i);
    }
};

class DropdownBlocker : public Component, public IPointerClickHandler, public IPointerDownHandler
{
public:
    Dropdown* owner = nullptr;
    // Empty on purpose: it makes the blocker itself the press target. Otherwise a press handler on
    // a parent could take the press, and the click, which needs press and click target to match,
    // would not arrive.
    void OnPointerDown(PointerEventData&) override {}
    void OnPointerClick(PointerEventData&) override
    {
        if (owner)
            owner->Hide();
    }
};
} // namespace

void Dropdown::Show()
{
    if (IsExpanded() || options.empty())
        return;
    Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>(true);
    RectTransform* self = GetGameObject()->GetRectTransform();
    if (!canvas || !self)
        return;
    Canvas* root = canvas->RootCanvas();
    RectTransform* rootRt = root->GetRectTransform();

    // A full-canvas blocker under the list closes it on a click elsewhere.
    GameObject* blocker = GameObject::CreateUI("Blocker", rootRt);
    RectTransform* brt = blocker->GetRectTransform();
    brt->SetAnchorMin({0, 0});
    // Stretched anchors with a zero size delta give exactly the parent's size.
    brt->SetAnchorMax({1, 1});
    brt->SetSizeDelta({0, 0});
    brt->SetAnchoredPosition({0, 0});
    // Invisible, but the blocker needs a graphic for the pointer raycast to find it.
    blocker->AddComponent<Image>()->color = Color(0, 0, 0, 0.0f);
    blocker->AddComponent<DropdownBlocker>()->owner = this;
    mBlocker = blocker;

    // The list sits below the dropdown, as wide as it.
    GameObject* list = GameObject::CreateUI("Dropdown List", self);
    RectTransform* lrt = list->GetRectTransform();
    float height = itemHeight * static_cast<float>(options.size());
    Rect r = self->GetRect();
    lrt->SetAnchorMin({0.5f, 0.5f});
    lrt->SetAnchorMax({0.5f, 0.5f});
    lrt->SetPivot({0.5f, 1.0f});
    lrt->SetSizeDelta({r.width, height});
    // The list is placed while still a child of the dropdown, so its rect can be used directly. A
    // centred 300 x 56 rect has r.x = -150 and r.y = -28, giving (0, -28); the top pivot makes the
    // list hang down from there.
    lrt->SetAnchoredPosition({r.x + r.width * 0.5f, r.y});
    // Draw above everything else of the canvas.
    lrt->SetParent(rootRt, true);
    // Last sibling also puts the list above the blocker, so rows get their clicks first.
    lrt->SetAsLastSibling();
    // A long list opened low on the screen moves up until it ends on the
    // canvas, so every option can be reached (it may cover the dropdown).
    {
        const Rect canvasRect = rootRt->GetRect();
        Vec3 p = lrt->LocalPosition();
        // After reparenting, the local scale converts the height into root canvas units.
        const float listHeight = height * lrt->LocalScale().y;
        const float bottom = p.y - listHeight;
        if (bottom < canvasRect.y)
        {
            // The pivot is at the top, so p.y is the top edge. With the canvas bottom at -960, a
            // top of -900 and height 280 end at -1180, so the list rises 220 to -680. The cap at
            // YMax keeps the first rows in view when the list is taller than the canvas.
            p.y = std::min(p.y + (canvasRect.y - bottom), canvasRect.YMax());
            lrt->SetLocalPosition(p);
        }
    }
    list->AddComponent<Image>()->color = Color(1, 1, 1, 1);
    mList = list;

    for (size_t i = 0; i < options.size(); ++i)
    {
        GameObject* item = GameObject::CreateUI("Item " + std::to_string(i), lrt);
        RectTransform* irt = item->GetRectTransform();
        irt->SetAnchorMin({0, 1});
        irt->SetAnchorMax({1, 1});
        irt->SetPivot({0.5f, 1});
        irt->SetSizeDelta({0, itemHeight});
        // Rows stack down from the top edge: at height 56, row 2 starts at -112.
        irt->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
        Image* bg = item->AddComponent<Image>();
        bool chosen = static_cast<int>(i) == mValue;
        bg->color = chosen ? Color(0.86f, 0.92f, 1.0f, 1) : Color(1, 1, 1, 1);
        auto* di = item->AddComponent<DropdownItem>();
        di->owner = this;
        di->index = static_cast<int>(i);

        GameObject* label = GameObject::CreateUI("Item Label", irt);
        RectTransform* trt = label->GetRectTransform();
        trt->SetAnchorMin({0, 0});
        trt->SetAnchorMax({1, 1});
        // The label is 24 units narrower than its row. A click on it still reaches the row, as
        // handler lookup climbs through the parents.
        trt->SetSizeDelta({-24, 0});
        Text* t = label->AddComponent<Text>();
        t->SetText(options[i].text);
        t->fontSize = itemFontSize;
        t->alignment = TextAnchor::MiddleLeft;
        t->color = Color(0.15f, 0.15f, 0.2f, 1);
    }
}

void Dropdown::Hide()
{
    if (GameObject* list = mList.Get())
        Destroy(list);
    if (GameObject* blocker = mBlocker.Get())
        Destroy(blocker);
    // Resetting the handles makes IsExpanded false at once, so Show can run again straight away.
    mList.Reset();
    mBlocker.Reset();
}

} // namespace engine
