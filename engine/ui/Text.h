#pragma once

// Text: a UI label laid out in its rect (alignment, wrapping, best fit).
// Strings with characters the Latin font lacks are drawn with the Chinese
// font, so every language renders.

#include <string>

#include "engine/render/TextRenderer.h"
#include "engine/ui/Graphic.h"

namespace engine
{

class Text : public Graphic
{
public:
    int fontSize = 30;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    // Wrap at the rect's width (otherwise lines may run past it).
    bool wrap = true;
    // Shrink the font (down to the minimum) until the text fits the rect.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    // Optional outline, drawn when its alpha is above zero.
    Color outlineColor = Color::Clear();
    float outlineWidth = 2.0f;

    Text() { raycastTarget = false; }

    const std::string& GetText() const { return mText; }
    void SetText(std::string text) { mText = std::move(text); }

    void Draw(DrawList& list, const UIDrawContext& context) override;
    // The style the text is drawn with (alpha not yet applied).
    TextStyle Style() const;

private:
    std::string mText;
};

} // namespace engine
