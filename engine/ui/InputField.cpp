/*
 * Keeps a filtered string and shows it, with a blinking caret, in a text component. Clicks start
 * an edit; while focused, typed text and Backspace build a new string that goes through SetText,
 * which filters it, redraws and raises the change event. Enter, Escape, losing the selection or
 * being disabled all end in DeactivateInputField. Text is handled by whole code points, so a
 * multi-byte character is never cut.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine
{

namespace
{
// Splits UTF-8 into code points (each kept as its byte sequence); invalid
// bytes are dropped.
std::vector<std::string> CodePoints(const std::string& s)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size())
    {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xC3 shifted right by 5 is 0x6, so 2 bytes. A
        // stray continuation byte matches no pattern and gets 0.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size())
        {
            ++i;
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                ok = false;
        if (ok)
            out.push_back(s.substr(i, len));
        // After a broken sequence only the lead byte is skipped, so a valid character starting
        // right behind it is still found.
        i += ok ? len : 1;
    }
    return out;
}
} // namespace

std::string InputField::Filter(const std::string& text, ContentType type, int limit)
{
    std::string out;
    int count = 0;
    bool seenDot = false;
    for (const std::string& cp : CodePoints(text))
    {
        // Only kept characters count towards the limit: "a1b2" as an integer with limit 2 gives
        // "12".
        if (limit > 0 && count >= limit)
            break;
        // A multi-byte character becomes 0 here, which fails the digit and letter tests below.
        char c = cp.size() == 1 ? cp[0] : 0;
        bool keep = true;
        switch (type)
        {
        case ContentType::Standard:
            keep = !(cp.size() == 1 && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F));
            break;
        case ContentType::IntegerNumber:
            // The minus must be the first kept character, not the first typed: "x-5" gives "-5",
            // while "5-" gives "5".
            keep = (c >= '0' && c <= '9') || (c == '-' && out.empty());
            break;
        case ContentType::DecimalNumber:
            keep = (c >= '0' && c <= '9') || (c == '-' && out.empty()) || (c == '.' && !seenDot);
            // Later dots are dropped but their digits stay: "1.2.3" becomes "1.23".
            seenDot = seenDot || c == '.';
            break;
        case ContentType::Alphanumeric:
            keep = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            break;
        }
        if (!keep)
            continue;
        out += cp;
        ++count;
    }
    return out;
}

void InputField::Awake() { Refresh(); }

void InputField::SetTextWithoutNotify(const std::string& text)
{
    mText = Filter(text, contentType, characterLimit);
    Refresh();
}

void InputField::SetText(const std::string& text)
{
    std::string filtered = Filter(text, contentType, characterLimit);
    // Input that the filter rejects ends here, so listeners hear only real changes.
    if (filtered == mText)
    {
        Refresh();
        return;
    }
    mText = filtered;
    Refresh();
    onValueChanged.Invoke(mText);
}

void InputField::Refresh()
{
    if (textComponent)
    {
        // The caret shows for the first half of each second of mBlink. It is added to the
        // displayed string only, never to mText.
        bool caret = mFocused && std::fmod(mBlink, 1.0f) < 0.5f;
        textComponent->SetText(caret ? mText + "|" : mText);
    }
    if (placeholder)
        placeholder->SetEnabled(mText.empty() && !mFocused);
}

void InputField::ActivateInputField()
{
    if (!IsInteractable())
        return;
    mFocused = true;
    // Restarting the blink makes the caret visible at once.
    mBlink = 0;
    EventSystem::Instance().SetSelectedGameObject(GetGameObject());
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StartTextInput();
    Refresh();
}

void InputField::DeactivateInputField()
{
    // Ending an edit can reach this method more than once, for instance through Enter and then
    // OnDeselect. This guard lets onEndEdit fire once per edit.
    if (!mFocused)
        return;
    mFocused = false;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StopTextInput();
    Refresh();
    onEndEdit.Invoke(mText);
}

void InputField::Update()
{
    if (!mFocused)
        return;
    mBlink += Time::UnscaledDeltaTime();
    Refresh();
}

void InputField::OnDisable()
{
    if (mFocused)
    {
        if (EventSystem::Instance().CurrentSelectedGameObject() == GetGameObject())
            EventSystem::Instance().SetSelectedGameObject(nullptr);
        DeactivateInputField();
    }
}

void InputField::OnPointerClick(PointerEventData& e)
{
    if (e.button != PointerButton::Left)
        return;
    ActivateInputField();
}

void InputField::OnTextInput(const std::string& utf8)
{
    if (!mFocused)
        return;
    // The whole text is filtered again, so position rules and the limit apply to the joined
    // string, not to the new piece alone.
    SetText(mText + utf8);
}

void InputField::OnKey(Key key)
{
    if (!mFocused)
        return;
    switch (key)
    {
    case Key::Backspace:
    {
        auto cps = CodePoints(mText);
        if (!cps.empty())
        {
            // Removes one whole code point, which may be several bytes.
            cps.pop_back();
            std::string s;
            for (auto& cp : cps)
                s += cp;
            SetText(s);
        }
        break;
    }
    case Key::Enter:
    case Key::Escape:
        EventSystem::Instance().SetSelectedGameObject(nullptr);
        DeactivateInputField();
        break;
    default:
        break;
    }
}

void InputField::OnDeselect() { DeactivateInputField(); }

} // namespace engine
