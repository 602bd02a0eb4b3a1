#pragma once

// Fonts through SDL2_ttf: a Latin face (regular and bold) and a CJK face
// (regular, and emboldened by SDL2_ttf where the font has no bold of its
// own), opened per pixel size and cached. SDL2_ttf has no fallback between
// fonts, so each string is drawn wholly in the Latin face when it provides
// every code point, else wholly in the CJK face.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine
{

struct FontSettings
{
    std::string latinPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string latinBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string cjkPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    int cjkFaceIndex = 0;

    // The defaults with BREKKA_FONT_LATIN, BREKKA_FONT_LATIN_BOLD and
    // BREKKA_FONT_CJK applied when set.
    static FontSettings FromEnvironment();
};

enum class FontFace
{
    Latin,
    LatinBold,
    Cjk,
    // The CJK font with SDL2_ttf's synthetic bold, so bold Chinese text has
    // the weight of the bold Latin face.
    CjkBold,
};

const char* FontFaceName(FontFace face);

// Decodes UTF-8; malformed sequences read as U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view text);

class FontLibrary
{
public:
    explicit FontLibrary(FontSettings settings = FontSettings::FromEnvironment());
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    const FontSettings& Settings() const { return mSettings; }

    // The font at a pixel size (clamped to 1..512); null (logged once) when the file cannot be opened.
    TTF_Font* Get(FontFace face, int size);
    // The face a string is drawn with.
    FontFace Choose(std::string_view utf8, bool bold = false);
    // Whether the Latin face has a glyph for the code point.
    bool LatinProvides(char32_t codePoint);

    size_t OpenFontCount() const { return mFonts.size(); }

private:
    FontSettings mSettings;
    bool mOwnsTtf = false;
    std::map<std::pair<int, int>, TTF_Font*> mFonts;
    std::map<int, bool> mFailed;
    std::unordered_map<char32_t, bool> mLatinHas;
};

} // namespace engine
