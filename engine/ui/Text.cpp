/*
 * Gathers a label's fields into a TextStyle and passes it, with the string and a flipped rect, to
 * the shared text renderer.
 */
#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/UIRenderer.h"

namespace engine
{

TextStyle Text::Style() const
{
    TextStyle s;
    s.fontSize = fontSize;
    s.bold = bold;
    s.color = color;
    s.anchor = alignment;
    s.lineSpacing = lineSpacing;
    s.horizontalOverflow = wrap ? HorizontalOverflow::Wrap : HorizontalOverflow::Overflow;
    s.verticalOverflow = VerticalOverflow::Overflow;
    s.bestFit = resizeTextForBestFit;
    s.bestFitMinSize = resizeTextMinSize;
    s.bestFitMaxSize = resizeTextMaxSize;
    s.outline = outlineColor.a > 0.0f;
    s.outlineColor = outlineColor;
    // Adding 0.5 before the cast rounds positive widths to the nearest integer: 1.6 becomes 2.
    s.outlineWidth = static_cast<int>(outlineWidth + 0.5f);
    return s;
}

void Text::Draw(DrawList& list, const UIDrawContext& context)
{
    TextRenderer* renderer = UIRenderer::GetTextRenderer();
    RectTransform* rt = GetRectTransform();
    if (!renderer || !rt || mText.empty())
        return;
    // The text lays out in a y-down space: flip the local rect and prepend the flip to the map.
    Rect r = rt->GetRect();
    // The top edge becomes the smallest y: a rect spanning -20..30 turns into -30..20.
    Rect layoutRect{r.x, -(r.y + r.height), r.width, r.height};
    Affine2D flip{1, 0, 0, -1, 0, 0};
    TextStyle style = Style();
    // Alpha is scaled on the local copy, so the label's own colours do not fade further with each
    // draw.
    style.color.a *= context.alpha;
    style.outlineColor.a *= context.alpha;
    renderer->Draw(list, mText, style, layoutRect, context.localToScreenAffine * flip);
}

} // namespace engine
