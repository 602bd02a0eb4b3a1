#pragma once

// InputField: a one-line text input. A click gives it the keyboard; typed
// text is filtered by the content type and the character limit; Enter or a
// click elsewhere ends the edit.

#include <string>

#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace engine
{

class Text;
class Graphic;

class InputField : public Selectable, public IPointerClickHandler, public ITextInputHandler, public IDeselectHandler
{
public:
    enum class ContentType
    {
        Standard = 0,
        IntegerNumber = 1,
        DecimalNumber = 2,
        Alphanumeric = 3,
    };

    Text* textComponent = nullptr;
    // Shown while the text is empty.
    Graphic* placeholder = nullptr;
    ContentType contentType = ContentType::Standard;
    // Maximum characters (code points); 0 = no limit.
    int characterLimit = 0;

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& GetText() const { return mText; }
    // Sets the text (filtered) and raises onValueChanged when it changed.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    bool IsFocused() const { return mFocused; }
    void ActivateInputField();
    void DeactivateInputField();

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnTextInput(const std::string& utf8) override;
    void OnKey(Key key) override;
    void OnDeselect() override;

    // Keeps only what the content type and limit allow.
    static std::string Filter(const std::string& text, ContentType type, int limit);

private:
    void Refresh();
    std::string mText;
    bool mFocused = false;
    float mBlink = 0;
};

} // namespace engine
