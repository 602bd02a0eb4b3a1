// Checks the packaged art: every atlas index is well formed, every sprite file
// exists, stays within what SDL2_image's SVG rasteriser draws and rasterises at
// its atlas size with visible pixels; the sprite names the game looks up exist;
// every skin in the tables has its icon and textures.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Each name stands both for the index UI/<name>.atlas.json and for the folder UI/<name>/ that
// holds its sprites. An atlas missing from this list is not covered by the tests that loop over
// it.
const std::vector<std::string> kAtlases = {"common", "game", "home", "ballSkin", "deskSkin", "editor"};

fs::path DataRoot() {
    const char* env = std::getenv("BREKKA_DATA_ROOT");
    return env != nullptr && *env != '\0' ? fs::path(env) : fs::path(BREKKA_DEFAULT_DATA_ROOT);
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A missing index is recorded as a failure but still returns an empty object, so a caller that
// reads "sprites" with a default loops over nothing and goes on to the next atlas. Malformed JSON
// throws from the parser, which ends the running test as failed.
json LoadAtlas(const std::string& name) {
    const fs::path p = DataRoot() / "UI" / (name + ".atlas.json");
    if (!fs::exists(p)) {
        ADD_FAILURE() << "missing atlas index " << p;
        return json::object();
    }
    return json::parse(ReadText(p));
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Rasterises the way the game does: SVG at the requested size, PNG as it is.
Surface Rasterise(const fs::path& file, int w, int h) {
    // A file that cannot be opened gives a null surface, as does a failed decode or conversion
    // below; the callers assert on that.
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (rw == nullptr) {
        return nullptr;
    }
    // The 0 tells IMG_Load_RW to leave the stream open, and the SVG loader does not close it
    // either, so the one SDL_RWclose below serves both branches. The requested size has no effect
    // on a PNG.
    SDL_Surface* raw = file.extension() == ".svg" ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (raw == nullptr) {
        return nullptr;
    }
    // RGBA32 lays the bytes out in memory as red, green, blue, alpha on every platform. Alpha()
    // and the pixel reader of the nine-slice test depend on that order when they take byte 3.
    Surface out(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
    // The conversion made a new surface, so the decoded one is released here whether or not the
    // conversion worked.
    SDL_FreeSurface(raw);
    return out;
}

// Opaque pixels are counted as visible too. Where opaque equals total, the picture has no
// see-through pixel at all.
struct AlphaStats {
    long visible = 0;  // alpha above a faint threshold
    long opaque = 0;   // alpha 255
    long total = 0;
};

// Expects a surface from Rasterise: four bytes to a pixel, with alpha last.
AlphaStats Alpha(SDL_Surface* s) {
    AlphaStats a;
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by the pitch, which is in bytes and may exceed four times the width
        // when rows are padded.
        const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const Uint8 alpha = row[x * 4 + 3];
            a.visible += alpha > 16 ? 1 : 0;
            a.opaque += alpha == 255 ? 1 : 0;
            ++a.total;
        }
    }
    return a;
}

// Parts of SVG that the rasteriser skips without a word: art using them would
// silently lose pieces in the game.
const std::vector<std::string> kUnsupported = {"<text", "<filter", "<mask", "<clipPath", "<pattern", "<style",
                                               "<image", "<use", "<foreignObject", "<symbol", "filter=", "mask=",
                                               "clip-path=", "@import"};

// A plain text search that knows nothing of XML, so a match inside a comment counts too. The
// element entries have no closing bracket so that they match with attributes: "<use" finds "<use
// href=".
std::vector<std::string> UnsupportedIn(const std::string& svg) {
    std::vector<std::string> found;
    for (const std::string& k : kUnsupported) {
        if (svg.find(k) != std::string::npos) {
            found.push_back(k);
        }
    }
    return found;
}

// Rows of a packaged table: rows split by "%-%", fields by "%^%".
std::vector<std::vector<std::string>> ReadTable(const std::string& name) {
    std::string text = ReadText(DataRoot() / "Tables" / (name + ".txt"));
    // Drops a UTF-8 byte order mark, which would otherwise stick to the first field of the first
    // row.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
    }
    auto split = [](const std::string& s, const std::string& sep) {
        std::vector<std::string> out;
        size_t start = 0;
        // Always yields at least one piece: "a%^%b" gives "a" and "b", text without a separator
        // comes back whole, and a separator at the end adds an empty last piece. Empty fields are
        // kept, so a field's index is its column.
        for (;;) {
            const size_t at = s.find(sep, start);
            out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
            if (at == std::string::npos) {
                return out;
            }
            start = at + sep.size();
        }
    };
    std::vector<std::vector<std::string>> rows;
    for (std::string row : split(text, "%-%")) {
        // Line ends after a row are cut first, so that a piece holding nothing else counts as
        // empty and is dropped. A row separator followed by a newline at the end of the file thus
        // adds no row, which matters because the skin test numbers skins by row position.
        while (!row.empty() && (row.back() == '\n' || row.back() == '\r')) {
            row.pop_back();
        }
        if (!row.empty()) {
            rows.push_back(split(row, "%^%"));
        }
    }
    return rows;
}

// Tries .svg before .png, so the SVG wins where both exist. An empty path means that neither does,
// and the callers assert on that.
fs::path TextureFile(const std::string& name) {
    for (const char* ext : {".svg", ".png"}) {
        const fs::path p = DataRoot() / "Entities" / "Textures" / (name + ext);
        if (fs::exists(p)) {
            return p;
        }
    }
    return {};
}

// 7 becomes "07" and 12 stays "12"; the width is a minimum, so 100 keeps its three digits.
std::string TwoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// SDL is started once for the whole suite and shut down after its last test. No subsystem is asked
// for, so no window or display is needed.
class ArtData : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }
};

TEST_F(ArtData, AtlasEntriesAreWellFormed) {
    for (const std::string& atlas : kAtlases) {
        const json doc = LoadAtlas(atlas);
        // The checks run from left to right and stop at the first that fails, so "sprites" is read
        // only once it is known to exist. Reading a missing key of a const json object is not
        // allowed.
        ASSERT_TRUE(doc.contains("sprites") && doc["sprites"].is_object() && !doc["sprites"].empty()) << atlas;
        for (const auto& [name, s] : doc["sprites"].items()) {
            SCOPED_TRACE("UI/" + atlas + " " + name);
            ASSERT_TRUE(s.contains("file") && s["file"].is_string());
            const std::string file = s["file"].get<std::string>();
            // Finding the text at position 0 means that the path starts with the atlas folder.
            // Together with the ban on ".." below, this keeps an entry from leading out of that
            // folder.
            EXPECT_EQ(file.rfind("UI/" + atlas + "/", 0), 0u) << "sprites live beside their atlas: " << file;
            EXPECT_EQ(file.find(".."), std::string::npos);
            ASSERT_TRUE(s.contains("w") && s["w"].is_number_integer() && s.contains("h") && s["h"].is_number_integer());
            const int w = s["w"].get<int>();
            const int h = s["h"].get<int>();
            EXPECT_GT(w, 0);
            EXPECT_GT(h, 0);
            EXPECT_LE(w, 2048);
            EXPECT_LE(h, 2048);
            if (s.contains("border")) {
                const json& b = s["border"];  // [left, bottom, right, top]
                ASSERT_TRUE(b.is_array() && b.size() == 4);
                for (const json& v : b) {
                    ASSERT_TRUE(v.is_number_integer());
                    EXPECT_GE(v.get<int>(), 0);
                }
                // The order is left, bottom, right, top, so entries 0 and 2 share the width and 1
                // and 3 the height. For a width of 64, borders of 30 and 34 pass with no band
                // between them, and 30 and 35 fail.
                EXPECT_LE(b[0].get<int>() + b[2].get<int>(), w) << "left + right borders wider than the sprite";
                EXPECT_LE(b[1].get<int>() + b[3].get<int>(), h) << "bottom + top borders taller than the sprite";
            }
            if (s.contains("pivot")) {
                const json& p = s["pivot"];
                ASSERT_TRUE(p.is_array() && p.size() == 2);
                for (const json& v : p) {
                    ASSERT_TRUE(v.is_number());
                    // The pivot is a fraction of the sprite's size, not a pixel position, so both
                    // parts lie between 0 and 1.
                    EXPECT_GE(v.get<double>(), 0.0);
                    EXPECT_LE(v.get<double>(), 1.0);
                }
            }
        }
    }
}

TEST_F(ArtData, EverySpriteRasterisesAtItsSizeWithVisiblePixels) {
    for (const std::string& atlas : kAtlases) {
        // An atlas without sprites passes this loop unchecked; the test for well-formed entries is
        // the one that reports it.
        const json sprites = LoadAtlas(atlas).value("sprites", json::object());
        for (const auto& [name, s] : sprites.items()) {
            SCOPED_TRACE("UI/" + atlas + " " + name);
            const fs::path file = DataRoot() / s.value("file", std::string());
            // An entry without a "file" leaves the bare data root here, which is a directory and
            // so fails as well.
            ASSERT_TRUE(fs::is_regular_file(file)) << file;
            if (file.extension() == ".svg") {
                const std::vector<std::string> bad = UnsupportedIn(ReadText(file));
                // The message is built only when the expectation fails, and then the list holds at
                // least one entry, so front() is valid.
                EXPECT_TRUE(bad.empty()) << "the rasteriser ignores " << bad.front();
            }
            const int w = s.value("w", 0);
            const int h = s.value("h", 0);
            Surface img = Rasterise(file, w, h);
            ASSERT_NE(img, nullptr) << IMG_GetError();
            // An SVG is drawn at the requested size, but a PNG keeps its own, so for a PNG this
            // proves that the file agrees with its atlas entry.
            EXPECT_EQ(img->w, w);
            EXPECT_EQ(img->h, h);
            EXPECT_GT(Alpha(img.get()).visible, 0) << "nothing visible";
        }
    }
}

TEST_F(ArtData, SpritesTheGameLooksUpExist) {
    // Names the code asks for by atlas and name; the templates may use more.
    const std::map<std::string, std::vector<std::string>> required = {
        {"game", {"LevelDot1", "LevelDot2", "LevelBoss_01", "LevelBoss_02", "Shake_01", "Shake_02", "Sound_01",
                  "Sound_02", "Diamond_01", "CrazyShootBg01", "CrazyShootBg02"}},
        {"home", {"DailySpinBtn_02", "BallItemBg_01", "BallItemBg_02", "BallItemBg_03", "DeskItemBg_01",
                  "DeskItemBg_02", "DeskItemBg_03"}},
        {"editor", {"mapGrid"}},
        {"common", {"btn_green", "btn_blue", "btn_orange", "btn_red", "btn_grey", "popup_panel", "panel",
                    "ribbon_title", "toast_bg", "waiting_bg", "spinner", "btn_close", "icon_check", "icon_lock",
                    "icon_diamond", "icon_heart", "icon_video", "icon_coin", "glyph_arrow_left",
                    "glyph_arrow_right", "btn_settings", "btn_sound_on", "btn_sound_off", "btn_vibrate_on",
                    "btn_vibrate_off", "btn_home", "btn_replay", "btn_next", "btn_skip"}},
    };
    for (const auto& [atlas, names] : required) {
        // A missing atlas gives an empty object here, so every name required of it is reported.
        const json sprites = LoadAtlas(atlas).value("sprites", json::object());
        for (const std::string& n : names) {
            EXPECT_TRUE(sprites.contains(n)) << "UI/" << atlas << " lacks " << n;
        }
    }
}

TEST_F(ArtData, NineSliceBordersHoldTheWholeCorners) {
    // The corner boxes of a 9-slice sprite are drawn as they are and the bands
    // between them are stretched, so the sprite's outline (its alpha) must not
    // change across a band: a rounded corner that reaches into a band would
    // come out as a bulge or a notch once stretched. Colours may shade along
    // a band; they stretch smoothly.
    for (const std::string& atlas : kAtlases) {
        const json sprites = LoadAtlas(atlas).value("sprites", json::object());
        for (const auto& [name, s] : sprites.items()) {
            if (!s.contains("border")) {
                continue;
            }
            SCOPED_TRACE("UI/" + atlas + " " + name);
            const int w = s["w"].get<int>();
            const int h = s["h"].get<int>();
            const int l = s["border"][0].get<int>();
            const int b = s["border"][1].get<int>();
            const int r = s["border"][2].get<int>();
            const int t = s["border"][3].get<int>();
            Surface img = Rasterise(DataRoot() / s["file"].get<std::string>(), w, h);
            ASSERT_NE(img, nullptr);
            // Takes one pixel as red, green, blue and alpha. It does no range check, so x and y
            // must lie inside the surface.
            auto px = [&](int x, int y) {
                const auto* p = static_cast<const Uint8*>(img->pixels) + static_cast<ptrdiff_t>(y) * img->pitch + x * 4;
                return std::array<int, 4>{p[0], p[1], p[2], p[3]};
            };
            // Columns inside the horizontal band must match each other on every row.
            const int x0 = l;
            // The last column of the band. With a width of 64 and borders of 20 on both sides, the
            // band runs from column 20 to column 43.
            const int x1 = w - r - 1;
            // A band of one column or none has nothing to compare.
            if (x1 > x0) {
                int worst = 0;
                for (int y = 0; y < h; ++y) {
                    // Only alpha is compared, and only between the first and last columns of the
                    // band; the columns between them are not looked at.
                    worst = std::max(worst, std::abs(px(x0, y)[3] - px(x1, y)[3]));
                }
                // Up to 12 of 255 steps are allowed, which leaves room for slight differences at
                // smoothed edges.
                EXPECT_LE(worst, 12) << "the outline changes across the horizontal band";
            }
            // Image rows count downwards, so the band starts below the top border and ends above
            // the bottom one. With a height of 64, a top of 10 and a bottom of 16, it runs from
            // row 10 to row 47.
            const int y0 = t;
            const int y1 = h - b - 1;
            if (y1 > y0) {
                int worst = 0;
                for (int x = 0; x < w; ++x) {
                    worst = std::max(worst, std::abs(px(x, y0)[3] - px(x, y1)[3]));
                }
                EXPECT_LE(worst, 12) << "the outline changes across the vertical band";
            }
        }
    }
}

TEST_F(ArtData, EverySkinInTheTablesHasItsIconAndTextures) {
    // Ties a skin table to the atlas with its icons and to the textures each skin needs. The size
    // is the square, in pixels, at which those textures are rasterised.
    struct Kind {
        const char* table;
        const char* atlas;
        std::vector<std::string> textures;  // "{0}" becomes the two-digit skin number
        int size;
    };
    const std::vector<Kind> kinds = {
        {"BallTemplate", "ballSkin", {"Ball_{0}"}, 256},
        {"DeskTemplate", "deskSkin", {"DeskSkin_{0}", "DeskTop_{0}"}, 512},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.table);
        if (!fs::exists(DataRoot() / "Tables" / (std::string(k.table) + ".txt"))) {
            // Skipping returns from the whole test, so a missing table also leaves out the kinds
            // that come after it.
            GTEST_SKIP() << "no skin table yet";
        }
        const auto rows = ReadTable(k.table);
        ASSERT_FALSE(rows.empty());
        const json sprites = LoadAtlas(k.atlas).value("sprites", json::object());
        for (size_t i = 0; i < rows.size(); ++i) {
            // The icon name is the second field of a row, so a shorter row has to stop the test
            // before it is read.
            ASSERT_GE(rows[i].size(), 2u);
            const std::string& pic = rows[i][1];
            EXPECT_TRUE(sprites.contains(pic)) << "UI/" << k.atlas << " lacks the icon " << pic;
            // The level screen takes the skin at list position i: number i + 1.
            const std::string nn = TwoDigits(static_cast<int>(i) + 1);
            // Compared as a std::string because k.atlas is a char pointer, and == on two of those
            // would compare addresses. Balls must also have an icon named by number, in addition
            // to the one their row names.
            if (std::string(k.atlas) == "ballSkin") {
                EXPECT_TRUE(sprites.contains("ball_" + nn)) << "UI/ballSkin lacks ball_" << nn;
            }
            // Taken by value, since the placeholder is replaced in the copy and the pattern must
            // stay whole for the next skin. For the third row, "DeskTop_{0}" becomes "DeskTop_03".
            for (std::string tex : k.textures) {
                tex.replace(tex.find("{0}"), 3, nn);
                SCOPED_TRACE(tex);
                const fs::path file = TextureFile(tex);
                ASSERT_FALSE(file.empty()) << "missing texture Entities/Textures/" << tex;
                Surface img = Rasterise(file, k.size, k.size);
                ASSERT_NE(img, nullptr) << IMG_GetError();
                const AlphaStats a = Alpha(img.get());
                // Equal counts mean that every pixel has alpha 255; a single softened edge pixel
                // is enough to fail.
                EXPECT_EQ(a.opaque, a.total) << "a texture on a mesh must have no see-through pixels";
            }
        }
    }
}

// The hanging reward whole and at its five crack stages, its nail and its
// rope: opaque, as their meshes give them their outlines.
TEST_F(ArtData, RewardTexturesExist) {
    struct Texture {
        std::string name;
        int w, h;
    };
    std::vector<Texture> textures = {
        {"RewardWhole", 256, 256}, {"RewardNail", 64, 64}, {"RewardRope", 64, 16}};
    // Adds RewardBroken_01 to RewardBroken_05, one for each crack stage, at the same size as the
    // whole reward.
    for (int n = 1; n <= 5; ++n) {
        textures.push_back({"RewardBroken_" + TwoDigits(n), 256, 256});
    }
    for (const Texture& t : textures) {
        const fs::path file = TextureFile(t.name);
        ASSERT_FALSE(file.empty()) << t.name;
        Surface img = Rasterise(file, t.w, t.h);
        ASSERT_NE(img, nullptr) << t.name;
        const AlphaStats a = Alpha(img.get());
        // For a 256 by 256 texture, all 65536 pixels have to be opaque.
        EXPECT_EQ(a.opaque, a.total) << t.name;
    }
}

}  // namespace
