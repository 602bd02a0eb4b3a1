// Contact sheets for the art: every sprite of an atlas, rasterised by SDL2_image
// at its atlas size (the way the game loads it), laid out on one labelled PNG.
//
//   art_contact_sheet OUT_DIR [ATLAS...]    e.g. art_contact_sheet /tmp/sheets UI/home
//   art_contact_sheet OUT_DIR UI/home:Logo   one sprite alone, at its size
//
// With no atlas given, every data/UI/*.atlas.json is drawn, plus the textures
// of data/Entities/Textures on a sheet of their own.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One sprite to draw. The sizes are those asked for, which the label prints, and image is null
// when loading failed. The struct frees nothing: main releases the surfaces after use.
struct Cell {
    std::string name;
    SDL_Surface* image = nullptr;
    int w = 0;
    int h = 0;
};

// A variable that is set but empty counts as unset, so the built-in default applies.
fs::path DataRoot() {
    const char* env = std::getenv("BREKKA_DATA_ROOT");
    return env != nullptr && *env != '\0' ? fs::path(env) : fs::path(BREKKA_DEFAULT_DATA_ROOT);
}

// Returns a new surface that the caller must free, or null on any failure. The size applies to SVG
// files only; other formats keep their own.
SDL_Surface* LoadSized(const fs::path& file, int w, int h) {
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (rw == nullptr) {
        return nullptr;
    }
    // Neither call closes the stream (the 0 tells IMG_Load_RW not to), so the one close below
    // serves both branches and failed loads too.
    SDL_Surface* s = file.extension() == ".svg" ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (s == nullptr) {
        return nullptr;
    }
    // The conversion makes a copy, so the first surface is freed even when this returns null.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return conv;
}

// Alternating light and dark squares, so white art and dark art both show.
void FillChecker(SDL_Surface* s, const SDL_Rect& r) {
    const int step = 16;
    for (int y = r.y; y < r.y + r.h; y += step) {
        for (int x = r.x; x < r.x + r.w; x += step) {
            // Squares at the right and bottom edges are cut to fit. A cell area is 292 wide, so it
            // gets 18 full squares and one 4 wide.
            SDL_Rect q{x, y, std::min(step, r.x + r.w - x), std::min(step, r.y + r.h - y)};
            // Counted from the rectangle's own corner, so the pattern starts alike in each cell.
            const bool odd = (((x - r.x) / step) + ((y - r.y) / step)) % 2 != 0;
            SDL_FillRect(s, &q, odd ? SDL_MapRGB(s->format, 150, 160, 175) : SDL_MapRGB(s->format, 120, 130, 148));
        }
    }
}

// Works in two passes, because the surface needs its full height before anything is drawn: first
// the row heights, then the drawing. The font and the cell images stay the caller's. Returns false
// when the PNG cannot be written.
bool WriteSheet(const std::string& title, std::vector<Cell>& cells, const fs::path& out, TTF_Font* font) {
    const int cellW = 300;
    const int label = 22;
    const int cols = 5;
    const int pad = 10;
    std::vector<int> rowH;
    for (size_t i = 0; i < cells.size(); i += cols) {
        int h = 0;
        for (size_t j = i; j < std::min(cells.size(), i + cols); ++j) {
            // Height after shrinking to the 280 usable pixels of a column. A 560x120 sprite gives
            // 120 * 280 / 560 = 60; multiplying first keeps the integer division from losing the
            // ratio.
            const int scaledH = cells[j].w > cellW - 2 * pad ? cells[j].h * (cellW - 2 * pad) / cells[j].w : cells[j].h;
            h = std::max(h, std::min(scaledH, 520));
        }
        // The tallest picture plus the label strip and padding above and below: 60 gives 60 + 22 +
        // 20 = 102.
        rowH.push_back(h + label + 2 * pad);
    }
    // The 40 is the title band; the drawing pass starts its y at the same value, and the two must
    // stay equal.
    int total = 40;
    for (int h : rowH) {
        total += h;
    }
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, cols * cellW, total, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 40, 44, 56));
    SDL_Color white{255, 255, 255, 255};
    if (SDL_Surface* t = TTF_RenderUTF8_Blended(font, title.c_str(), white)) {
        SDL_Rect at{10, 8, 0, 0};
        SDL_BlitSurface(t, nullptr, sheet, &at);
        SDL_FreeSurface(t);
    }
    int y = 40;
    for (size_t i = 0; i < cells.size(); ++i) {
        const int col = static_cast<int>(i % cols);
        const int row = static_cast<int>(i / cols);
        // A new row moves down by the height of the row just finished; the first row stays under
        // the title.
        if (col == 0 && row > 0) {
            y += rowH[row - 1];
        }
        SDL_Rect area{col * cellW + 4, y + 4, cellW - 8, rowH[row] - 8};
        FillChecker(sheet, area);
        Cell& c = cells[i];
        if (c.image != nullptr) {
            int dw = c.image->w;
            int dh = c.image->h;
            const int maxW = cellW - 2 * pad;
            // Takes the label and padding off again, giving back the picture height found in the
            // first pass.
            const int maxH = rowH[row] - label - 2 * pad;
            // Pictures are only ever shrunk, by one factor for both sides so the shape holds. A
            // 300x900 sprite in a row capped at 520 gets the factor 520 / 900 and becomes about
            // 173x520.
            if (dw > maxW || dh > maxH) {
                const double k = std::min(static_cast<double>(maxW) / dw, static_cast<double>(maxH) / dh);
                dw = static_cast<int>(dw * k);
                dh = static_cast<int>(dh * k);
            }
            SDL_Rect dst{col * cellW + (cellW - dw) / 2, y + pad, dw, dh};
            // Blending lets the checker show through the transparent parts.
            SDL_SetSurfaceBlendMode(c.image, SDL_BLENDMODE_BLEND);
            SDL_BlitScaled(c.image, nullptr, sheet, &dst);
        }
        const std::string text = c.name + (c.image == nullptr ? "  (FAILED)" : "") + "  " +
                                 std::to_string(c.w) + "x" + std::to_string(c.h);
        if (SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), white)) {
            SDL_Rect at{col * cellW + 8, y + rowH[row] - label - 4, 0, 0};
            SDL_BlitSurface(t, nullptr, sheet, &at);
            SDL_FreeSurface(t);
        }
    }
    // IMG_SavePNG returns 0 on success.
    const bool ok = IMG_SavePNG(sheet, out.string().c_str()) == 0;
    SDL_FreeSurface(sheet);
    return ok;
}

}  // namespace

// Exits with 2 for a missing folder argument, 1 when setup fails or any atlas or sprite could not
// be loaded, and 0 otherwise. A missing atlas is counted and the rest are still drawn.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [ATLAS...]\n", argv[0]);
        return 2;
    }
    const fs::path outDir = argv[1];
    fs::create_directories(outDir);
    const fs::path root = DataRoot();
    std::vector<std::string> atlases;
    for (int i = 2; i < argc; ++i) {
        atlases.emplace_back(argv[i]);
    }
    // Taken before the list is filled below, since it also decides at the end whether the entity
    // textures are drawn.
    const bool all = atlases.empty();
    if (all) {
        for (const auto& e : fs::directory_iterator(root / "UI")) {
            const std::string n = e.path().filename().string();
            const std::string suffix = ".atlas.json";
            // "home.atlas.json" becomes "UI/home". The strict size test skips a file named just
            // ".atlas.json", which would give an atlas with no name.
            if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0) {
                atlases.push_back("UI/" + n.substr(0, n.size() - suffix.size()));
            }
        }
        // Directory order is unspecified; sorting makes runs repeatable.
        std::sort(atlases.begin(), atlases.end());
    }
    if (IMG_Init(IMG_INIT_PNG) == 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "init failed: %s\n", SDL_GetError());
        return 1;
    }
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 13);
    if (font == nullptr) {
        std::fprintf(stderr, "no font: %s\n", TTF_GetError());
        return 1;
    }
    int failures = 0;
    for (const std::string& arg : atlases) {
        // "UI/home:Logo" splits into the atlas "UI/home" and the sprite "Logo". Without a colon,
        // find gives npos and substr takes the whole argument.
        const size_t colon = arg.find(':');
        const std::string atlas = arg.substr(0, colon);
        const std::string only = colon == std::string::npos ? "" : arg.substr(colon + 1);
        std::ifstream in(root / (atlas + ".atlas.json"));
        if (!in) {
            std::fprintf(stderr, "missing atlas %s\n", atlas.c_str());
            ++failures;
            continue;
        }
        // The ordered type keeps the sprites in file order; the plain json type would sort them by
        // name.
        const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(in);
        std::vector<Cell> cells;
        for (const auto& [name, s] : doc.at("sprites").items()) {
            if (!only.empty() && name != only) {
                continue;
            }
            Cell c{name, nullptr, s.at("w").get<int>(), s.at("h").get<int>()};
            c.image = LoadSized(root / s.at("file").get<std::string>(), c.w, c.h);
            failures += c.image == nullptr ? 1 : 0;
            // Failed sprites are added too, so the sheet shows them marked as failed.
            cells.push_back(c);
        }
        if (!only.empty()) {
            // Single-sprite mode saves the picture unscaled and without a label, then skips the
            // sheet. Freeing a null surface does nothing in SDL.
            for (Cell& c : cells) {
                if (c.image != nullptr) {
                    IMG_SavePNG(c.image, (outDir / (c.name + ".png")).string().c_str());
                }
                SDL_FreeSurface(c.image);
            }
            continue;
        }
        std::string file = atlas;
        // Turns "UI/home" into "UI_home", so the sheet lands directly in the output folder.
        std::replace(file.begin(), file.end(), '/', '_');
        WriteSheet(atlas + "  (" + std::to_string(cells.size()) + " sprites)", cells, outDir / (file + ".png"), font);
        for (Cell& c : cells) {
            SDL_FreeSurface(c.image);
        }
    }
    if (all && fs::is_directory(root / "Entities/Textures")) {
        std::vector<Cell> cells;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(root / "Entities/Textures")) {
            files.push_back(e.path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& p : files) {
            // These textures have no atlas entry to give a size, so the file name picks it: 512
            // for names that begin with "Desk", 256 for the others.
            const bool desk = p.filename().string().rfind("Desk", 0) == 0;
            Cell c{p.stem().string(), nullptr, desk ? 512 : 256, desk ? 512 : 256};
            c.image = LoadSized(p, c.w, c.h);
            failures += c.image == nullptr ? 1 : 0;
            cells.push_back(c);
        }
        WriteSheet("Entities/Textures", cells, outDir / "Entities_Textures.png", font);
        for (Cell& c : cells) {
            SDL_FreeSurface(c.image);
        }
    }
    // Fonts must be closed before TTF_Quit.
    TTF_CloseFont(font);
    TTF_Quit();
    IMG_Quit();
    std::printf("%d sprite(s) failed to load\n", failures);
    return failures == 0 ? 0 : 1;
}
