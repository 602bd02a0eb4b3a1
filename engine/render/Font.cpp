/*
 * Turns strings into a face choice and a face plus pixel size into an open SDL2_ttf font. Choose
 * decodes the text and asks LatinProvides about its printable code points; the resulting face goes
 * to Get, which opens the file on first use and keeps the handle. LatinProvides itself calls Get,
 * so choosing a face can open a font. The library owns the cached handles, and they stay valid
 * until it is destroyed.
 */
#include "engine/render/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine
{

FontSettings FontSettings::FromEnvironment()
{
    FontSettings s;
    // A variable that is set but empty counts as unset, so the default path stays.
    if (const char* v = std::getenv("BREKKA_FONT_LATIN"); v && *v)
        s.latinPath = v;
    if (const char* v = std::getenv("BREKKA_FONT_LATIN_BOLD"); v && *v)
        s.latinBoldPath = v;
    if (const char* v = std::getenv("BREKKA_FONT_CJK"); v && *v)
        s.cjkPath = v;
    return s;
}

const char* FontFaceName(FontFace face)
{
    switch (face)
    {
    case FontFace::Latin: return "Latin";
    case FontFace::LatinBold: return "LatinBold";
    case FontFace::Cjk: return "Cjk";
    case FontFace::CjkBold: return "CjkBold";
    }
    return "?";
}

std::vector<char32_t> DecodeUtf8(std::string_view s)
{
    std::vector<char32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size())
    {
        unsigned char c = s[i];
        // The lead byte gives the length: 0xE4 >> 4 is 14, so 3 bytes. A stray continuation byte
        // matches no pattern and gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size())
        {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k)
        {
            unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80)
            {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point allowed per length, which rejects overlong forms: C0 80 decodes to
        // 0, below 0x80. Decoding then resumes one byte later, so those two bytes yield two
        // U+FFFD.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

FontLibrary::FontLibrary(FontSettings settings) : mSettings(std::move(settings))
{
    if (!TTF_WasInit())
    {
        if (TTF_Init() == 0)
            mOwnsTtf = true;
        else
            Log::Error("TTF_Init failed: {0}", TTF_GetError());
    }
}

FontLibrary::~FontLibrary()
{
    // Fonts must be closed before TTF_Quit shuts the library down.
    for (auto& [key, font] : mFonts)
        TTF_CloseFont(font);
    mFonts.clear();
    if (mOwnsTtf)
        TTF_Quit();
}

TTF_Font* FontLibrary::Get(FontFace face, int size)
{
    // Clamping comes before the key is built, so sizes 600 and 512 share one cached font.
    size = std::clamp(size, 1, 512);
    auto key = std::make_pair(int(face), size);
    if (auto it = mFonts.find(key); it != mFonts.end())
        return it->second;
    const bool cjk = face == FontFace::Cjk || face == FontFace::CjkBold;
    const std::string& path = face == FontFace::Latin       ? mSettings.latinPath
                              : face == FontFace::LatinBold ? mSettings.latinBoldPath
                                                            : mSettings.cjkPath;
    TTF_Font* font = cjk ? TTF_OpenFontIndex(path.c_str(), size, mSettings.cjkFaceIndex)
                         : TTF_OpenFont(path.c_str(), size);
    if (!font)
    {
        if (!mFailed[int(face)])
            Log::Error("Cannot open font {0} \"{1}\": {2}", FontFaceName(face), path, TTF_GetError());
        // Failure is remembered per face, not per size, and silences the log only; a later call
        // tries the file again.
        mFailed[int(face)] = true;
        // A missing bold face falls back to the regular one.
        if (face == FontFace::LatinBold)
            return Get(FontFace::Latin, size);
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // Style is state on the font handle, so CjkBold needs its own cache entry although it shares
    // the regular face's path.
    if (face == FontFace::CjkBold)
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    mFonts.emplace(key, font);
    return font;
}

bool FontLibrary::LatinProvides(char32_t cp)
{
    if (auto it = mLatinHas.find(cp); it != mLatinHas.end())
        return it->second;
    TTF_Font* probe = Get(FontFace::Latin, 16);
    // Without a Latin font the answer is false and is cached, which sends printable text to the
    // CJK face.
    bool has = probe && TTF_GlyphIsProvided32(probe, Uint32(cp)) != 0;
    mLatinHas.emplace(cp, has);
    return has;
}

FontFace FontLibrary::Choose(std::string_view utf8, bool bold)
{
    for (char32_t cp : DecodeUtf8(utf8))
    {
        // Control characters such as newline have no say in the choice; an empty string gets the
        // Latin face.
        if (cp < 0x20 || cp == 0x7F)
            continue;
        if (!LatinProvides(cp))
            return bold ? FontFace::CjkBold : FontFace::Cjk;
    }
    return bold ? FontFace::LatinBold : FontFace::Latin;
}

} // namespace engine
