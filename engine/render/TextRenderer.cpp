/*
 * Breaks UTF-8 text into lines, positions them in a rect and draws them as tinted quads. Draw
 * calls Layout, which decodes the text, picks a face and runs LayoutAtSize once, or repeatedly as
 * a binary search under best fit. Layout measures without rasterising; LineTexture does the
 * rendering and keeps the results in a least-recently-used cache. The list owns the cache entries
 * and the index holds iterators into it, so the two must change together.
 */
#include "engine/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/RenderDevice.h"

namespace engine
{

// The sequence length follows from the code point's range. U+20AC is below 0x10000 and takes three
// bytes: E2, 82, AC.
std::string EncodeUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text)
    {
        if (cp < 0x80)
            out += char(cp);
        else if (cp < 0x800)
        {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        }
        else if (cp < 0x10000)
        {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
        else
        {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

namespace
{

// Characters after which (and before which) a line may break without a space.
bool IsCjkBreakable(char32_t cp)
{
    // The first range also contains the ideographic space 0x3000, so SplitWords has to test
    // IsSpace before this.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

bool IsSpace(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x3000; }

// A run of characters plus the separator that came before it. Empty text with newlineBefore set
// stands for a blank line.
struct Word
{
    std::u32string text;
    bool spaceBefore = false;
    bool newlineBefore = false;
};

// Separators become flags on the word that follows, and a run of spaces collapses into one flag.
// "a  b\n\nc" gives a, b with spaceBefore, an empty word with newlineBefore, and c with
// newlineBefore.
std::vector<Word> SplitWords(const std::vector<char32_t>& cps)
{
    std::vector<Word> words;
    Word cur;
    bool pendingSpace = false, pendingNewline = false;
    auto flush = [&] {
        if (!cur.text.empty())
            words.push_back(std::move(cur));
        // A moved-from string has unspecified contents, so the word is reset before reuse.
        cur = Word{};
    };
    for (char32_t cp : cps)
    {
        // Dropping carriage returns makes CRLF count as one newline.
        if (cp == U'\r')
            continue;
        if (cp == U'\n')
        {
            flush();
            if (pendingNewline)
                words.push_back(Word{U"", false, true}); // keeps empty lines
            pendingNewline = true;
            pendingSpace = false;
            continue;
        }
        if (IsSpace(cp))
        {
            flush();
            pendingSpace = true;
            continue;
        }
        if (IsCjkBreakable(cp))
        {
            flush();
            // The character becomes a word of its own, which lets the layout break on either side
            // of it.
            words.push_back(Word{std::u32string(1, cp), pendingSpace, pendingNewline});
            pendingSpace = pendingNewline = false;
            continue;
        }
        if (cur.text.empty())
        {
            cur.spaceBefore = pendingSpace;
            cur.newlineBefore = pendingNewline;
            pendingSpace = pendingNewline = false;
        }
        cur.text += cp;
    }
    flush();
    if (pendingNewline)
        words.push_back(Word{U"", false, true});
    return words;
}

} // namespace

// A capacity of zero is raised to one, so the line just rendered stays cached.
TextRenderer::TextRenderer(const RenderDevice& device, FontLibrary& fonts, size_t cacheCapacity)
    : mDevice(device), mFonts(fonts), mCapacity(std::max<size_t>(1, cacheCapacity))
{
}

Vec2 TextRenderer::Measure(std::string_view text, FontFace face, int size)
{
    TTF_Font* font = mFonts.Get(face, size);
    if (!font)
        return {};
    int w = 0, h = 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    std::string s(text);
    TTF_SizeUTF8(font, s.c_str(), &w, &h);
    return {float(w), float(h)};
}

float TextRenderer::MeasureWidth(const std::u32string& text, FontFace face, int size)
{
    if (text.empty())
        return 0;
    return Measure(EncodeUtf8(text), face, size).x;
}

// Fills lines greedily at one fixed size, then drops lines that overflow the height if asked, then
// anchors what is left. Widths are measured on the whole candidate line rather than summed per
// word, so spacing between glyphs is counted as it will be drawn.
TextLayout TextRenderer::LayoutAtSize(const std::vector<char32_t>& cps, FontFace face, int size,
                                      const TextStyle& style, const Rect& rect)
{
    TextLayout layout;
    layout.face = face;
    layout.fontSize = size;
    TTF_Font* font = mFonts.Get(face, size);
    if (!font)
    {
        // A size without a font counts as not fitting, which steers best fit towards smaller
        // sizes.
        layout.fits = false;
        return layout;
    }
    float fontHeight = float(TTF_FontHeight(font));
    layout.lineHeight = float(TTF_FontLineSkip(font)) * style.lineSpacing;
    bool wrap = style.horizontalOverflow == HorizontalOverflow::Wrap;
    float maxWidth = rect.width;

    std::vector<std::u32string> lines;
    std::u32string line;
    bool lineStarted = false;
    auto pushLine = [&] {
        lines.push_back(line);
        line.clear();
        lineStarted = false;
    };
    for (const Word& w : SplitWords(cps))
    {
        if (w.newlineBefore)
        {
            // The line is pushed even when empty, which is how blank lines survive.
            pushLine();
        }
        if (w.text.empty())
            continue;
        std::u32string candidate = line;
        // The space is added once the line has text, so spaces at the start of a line vanish.
        if (lineStarted && w.spaceBefore)
            candidate += U' ';
        candidate += w.text;
        // The first word of a line enters here whatever its width, since moving it to another line
        // would not help. Without wrapping, nothing is measured.
        if (!wrap || !lineStarted || MeasureWidth(candidate, face, size) <= maxWidth)
        {
            if (wrap && !lineStarted && MeasureWidth(candidate, face, size) > maxWidth)
            {
                // One word wider than the rect: break it between characters.
                for (char32_t cp : w.text)
                {
                    std::u32string next = line + cp;
                    // A line accepts its first character even if that alone is too wide; otherwise
                    // a very narrow rect would produce an empty line first.
                    if (!line.empty() && MeasureWidth(next, face, size) > maxWidth)
                    {
                        pushLine();
                        next = std::u32string(1, cp);
                    }
                    line = next;
                    lineStarted = true;
                }
                // The last fragment stays in the open line, so later words can still join it.
                continue;
            }
            line = candidate;
            lineStarted = true;
            continue;
        }
        // The word does not fit behind the existing text, so it starts a new line without its
        // leading space and is split between characters if it is too wide even there.
        pushLine();
        line = w.text;
        lineStarted = true;
        if (MeasureWidth(line, face, size) > maxWidth)
        {
            std::u32string word = line;
            line.clear();
            for (char32_t cp : word)
            {
                std::u32string next = line + cp;
                if (!line.empty() && MeasureWidth(next, face, size) > maxWidth)
                {
                    pushLine();
                    next = std::u32string(1, cp);
                }
                line = next;
                lineStarted = true;
            }
        }
    }
    // Empty text still yields one line. A final newline ends a line without opening another: "a\n"
    // gives one line and "a\n\n" gives two.
    if (lineStarted || !line.empty() || lines.empty())
        lines.push_back(line);

    // The last line counts with its font height rather than a full step: three lines with a step
    // of 40 and a font height of 36 take 2 * 40 + 36 = 116.
    auto heightOf = [&](size_t n) { return n == 0 ? 0.0f : float(n - 1) * layout.lineHeight + fontHeight; };
    size_t keep = lines.size();
    // Half a pixel of slack absorbs rounding. In a rect 100 high those three lines are cut to two,
    // which take 76; keep can reach zero when even one line is too tall.
    if (style.verticalOverflow == VerticalOverflow::Truncate)
        while (keep > 0 && heightOf(keep) > rect.height + 0.5f)
            --keep;
    // Judged on the full line count, not on keep, so truncated text reports that it does not fit
    // and best fit goes smaller.
    layout.fits = heightOf(lines.size()) <= rect.height + 0.5f;
    float total = heightOf(keep);

    int anchor = int(style.anchor);
    // Relies on TextAnchor listing three columns per row: MiddleRight is 5, giving column 2 and
    // row 1.
    int column = anchor % 3, row = anchor / 3;
    float top = row == 0 ? rect.y : row == 1 ? rect.y + (rect.height - total) * 0.5f : rect.YMax() - total;
    bool first = true;
    for (size_t i = 0; i < keep; ++i)
    {
        TextLine tl;
        tl.text = EncodeUtf8(lines[i]);
        tl.width = MeasureWidth(lines[i], face, size);
        // Applies to unwrapped text as well, so best fit also shrinks long lines in Overflow mode.
        if (tl.width > rect.width + 0.5f)
            layout.fits = false;
        float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - tl.width) * 0.5f : rect.XMax() - tl.width;
        // Whole pixels keep glyphs crisp.
        tl.origin = {std::round(x), std::round(top + float(i) * layout.lineHeight)};
        Rect r{tl.origin.x, tl.origin.y, tl.width, fontHeight};
        if (first)
            layout.bounds = r;
        else
        {
            float x0 = std::min(layout.bounds.x, r.x), y0 = std::min(layout.bounds.y, r.y);
            float x1 = std::max(layout.bounds.XMax(), r.XMax()), y1 = std::max(layout.bounds.YMax(), r.YMax());
            layout.bounds = {x0, y0, x1 - x0, y1 - y0};
        }
        first = false;
        layout.lines.push_back(std::move(tl));
    }
    return layout;
}

TextLayout TextRenderer::Layout(std::string_view text, const TextStyle& style, const Rect& rect)
{
    auto cps = DecodeUtf8(text);
    FontFace face = mFonts.Choose(text, style.bold);
    if (!style.bestFit)
        return LayoutAtSize(cps, face, style.fontSize, style, rect);
    // Sizes start at 1, and swapped limits collapse to the smaller one: a minimum of 40 with a
    // maximum of 10 tries just 10.
    int lo = std::max(1, std::min(style.bestFitMinSize, style.bestFitMaxSize));
    int hi = std::max(lo, style.bestFitMaxSize);
    // The largest size that fits; the minimum size when none does.
    TextLayout best = LayoutAtSize(cps, face, lo, style, rect);
    while (lo < hi)
    {
        // Rounding up keeps mid above lo, so the loop ends: with lo 10 and hi 11 it tries 11,
        // where rounding down would try 10 again without end.
        int mid = (lo + hi + 1) / 2;
        TextLayout l = LayoutAtSize(cps, face, mid, style, rect);
        if (l.fits)
        {
            lo = mid;
            best = std::move(l);
        }
        else
            hi = mid - 1;
    }
    return best;
}

TexturePtr TextRenderer::LineTexture(std::string_view line, FontFace face, int size, int outline)
{
    if (line.empty())
        return nullptr;
    // The text goes last, so a '|' inside it cannot be mistaken for a field separator.
    std::string key = Format("{0}|{1}|{2}|", int(face), size, outline);
    key.append(line);
    if (auto it = mIndex.find(key); it != mIndex.end())
    {
        // Splicing relinks the node without moving the entry, so the iterator in mIndex stays
        // valid.
        mLru.splice(mLru.begin(), mLru, it->second);
        return it->second->texture;
    }
    TexturePtr texture;
    if (TTF_Font* font = mFonts.Get(face, size))
    {
        std::string s(line);
        // The outline is a setting of the font itself. It is reset right after rendering, or later
        // text using this font would be outlined too.
        if (outline > 0)
            TTF_SetFontOutline(font, outline);
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
        if (outline > 0)
            TTF_SetFontOutline(font, 0);
        if (surface)
        {
            texture = CreateTextureFromSurface(mDevice, surface);
            SDL_FreeSurface(surface);
        }
        else
            Log::Warning("Cannot render text \"{0}\": {1}", line, TTF_GetError());
    }
    // A failed render is stored as null, so its warning is not repeated while the entry stays
    // cached.
    mLru.push_front(Entry{key, texture});
    mIndex[key] = mLru.begin();
    while (mLru.size() > mCapacity)
    {
        // The index goes first because its key is read from the node that pop_back destroys.
        // Callers holding the texture keep it alive.
        mIndex.erase(mLru.back().key);
        mLru.pop_back();
    }
    return texture;
}

void TextRenderer::ClearCache()
{
    mLru.clear();
    mIndex.clear();
}

TextLayout TextRenderer::Draw(DrawList& list, std::string_view text, const TextStyle& style, const Rect& rect,
                              const Affine2D& toScreen)
{
    TextLayout layout = Layout(text, style, rect);
    // The quad takes the texture's pixel size, and its four corners are transformed separately, so
    // toScreen may rotate or skew the text.
    auto quad = [&](const TexturePtr& tex, Vec2 topLeft, const Color& color) {
        if (!tex)
            return;
        Rgba8 c = Rgba8::From(color);
        float w = float(tex->Width()), h = float(tex->Height());
        Vertex v[4] = {{toScreen.Apply(topLeft), c, {0, 0}},
                       {toScreen.Apply(topLeft + Vec2{w, 0}), c, {1, 0}},
                       {toScreen.Apply(topLeft + Vec2{w, h}), c, {1, 1}},
                       {toScreen.Apply(topLeft + Vec2{0, h}), c, {0, 1}}};
        list.AddQuad(tex, BlendMode::Alpha, v);
    };
    for (const auto& line : layout.lines)
    {
        if (line.text.empty())
            continue;
        TexturePtr main = LineTexture(line.text, layout.face, layout.fontSize);
        // Quads are added back to front: shadow, outline, fill. The shadow is the fill's texture
        // in another tint.
        if (style.shadow)
            quad(main, line.origin + style.shadowOffset, style.shadowColor);
        if (style.outline && style.outlineWidth > 0)
        {
            TexturePtr outlined = LineTexture(line.text, layout.face, layout.fontSize, style.outlineWidth);
            float o = float(style.outlineWidth);
            // The outlined image is larger by the outline width on each side, so it moves up and
            // left by that much to line up with the fill: width 2 at {10, 20} starts at {8, 18}.
            quad(outlined, line.origin - Vec2{o, o}, style.outlineColor);
        }
        quad(main, line.origin, style.color);
    }
    return layout;
}

} // namespace engine
