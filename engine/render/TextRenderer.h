#pragma once

// Text layout and drawing: nine anchors, word wrap (CJK breaks between any
// two characters), line spacing, overflow, best fit, colour, outline and
// shadow. Lines are rendered once in white and tinted by vertex colour, so a
// colour tween does not re-render; the line textures are cached by
// (text, face, size, outline) with least-recently-used eviction.
//
// Coordinates: the layout rect and the produced quads are in a y-down space
// (screen pixels unless a transform maps them).

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Geometry.h"
#include "engine/render/Texture.h"

namespace engine
{

class RenderDevice;

enum class TextAnchor
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class HorizontalOverflow
{
    Wrap,
    Overflow,
};

enum class VerticalOverflow
{
    Truncate, // lines that do not fit wholly are dropped
    Overflow,
};

struct TextStyle
{
    int fontSize = 32;
    bool bold = false;
    Color color = Color::White();
    TextAnchor anchor = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Overflow;
    bool bestFit = false;
    int bestFitMinSize = 10;
    int bestFitMaxSize = 40;
    bool outline = false;
    Color outlineColor = Color::Black();
    int outlineWidth = 2;
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};
    Vec2 shadowOffset{2, 2}; // y down
};

struct TextLine
{
    std::string text;
    float width = 0;
    Vec2 origin; // top-left of the line in the layout's space
};

struct TextLayout
{
    FontFace face = FontFace::Latin;
    int fontSize = 0;
    float lineHeight = 0;
    std::vector<TextLine> lines;
    Rect bounds; // union of the laid-out lines
    bool fits = true; // every line fits the rect in both directions
};

class TextRenderer
{
public:
    TextRenderer(const RenderDevice& device, FontLibrary& fonts, size_t cacheCapacity = 512);

    FontLibrary& Fonts() { return mFonts; }

    // Width and height in pixels of one line of text.
    Vec2 Measure(std::string_view text, FontFace face, int size);
    // Where each line goes inside rect (without rendering anything).
    TextLayout Layout(std::string_view text, const TextStyle& style, const Rect& rect);
    // Lays out and appends the text's quads; returns the layout used.
    TextLayout Draw(DrawList& list, std::string_view text, const TextStyle& style, const Rect& rect,
                    const Affine2D& toScreen = Affine2D::Identity());

    // The white line texture (cached).
    TexturePtr LineTexture(std::string_view line, FontFace face, int size, int outline = 0);

    size_t CacheSize() const { return mLru.size(); }
    size_t CacheCapacity() const { return mCapacity; }
    void ClearCache();

private:
    TextLayout LayoutAtSize(const std::vector<char32_t>& cps, FontFace face, int size, const TextStyle& style,
                            const Rect& rect);
    float MeasureWidth(const std::u32string& text, FontFace face, int size);

    struct Entry
    {
        std::string key;
        TexturePtr texture;
    };
    const RenderDevice& mDevice;
    FontLibrary& mFonts;
    size_t mCapacity;
    std::list<Entry> mLru; // front = most recent
    std::unordered_map<std::string, std::list<Entry>::iterator> mIndex;
};

std::string EncodeUtf8(std::u32string_view text);

} // namespace engine
