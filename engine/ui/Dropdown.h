#pragma once

// Dropdown: shows the chosen option's text; a click opens a list of the
// options below it, a click on one chooses it, a click elsewhere closes the
// list.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"

namespace engine
{

class Text;
class GameObject;

class Dropdown : public Selectable, public IPointerClickHandler
{
public:
    struct OptionData
    {
        std::string text;
    };

    Text* captionText = nullptr;
    std::vector<OptionData> options;
    // Height of one row of the open list, in UI units.
    float itemHeight = 56.0f;
    int itemFontSize = 28;
    Event<int> onValueChanged;

    int Value() const { return mValue; }
    // Selects an option (clamped to the list) and raises onValueChanged when it changed.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    void RefreshShownValue();

    bool IsExpanded() const { return static_cast<bool>(mList); }
    void Show();
    void Hide();

    void Awake() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& e) override;

private:
    int Clamp(int v) const;
    int mValue = 0;
    Handle<GameObject> mList;
    Handle<GameObject> mBlocker;
};

} // namespace engine
