/*
 * Turns an atlas's JSON document and the image files it names into one texture and a table of
 * sprites. Entries are checked and their files read, then a hash of the content selects a baked
 * sheet; if none loads, the images are rasterised, packed on shelves and uploaded. Bake goes
 * through the same reading, hashing and packing, so a later load of equal sources arrives at the
 * same hash. Sources, surfaces and rectangles are matched by index, so every step has to keep
 * their order. AtlasCache sits on top and loads each path once.
 */
#include "engine/render/SpriteAtlas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/BakedArt.h"
#include "engine/render/RenderDevice.h"

namespace engine
{

namespace
{
constexpr int kMaxSpriteSide = 4096;
constexpr int kAtlasMaxWidth = 2048;
// Added on all four sides of a sprite, so neighbours on a shelf are 4 texels apart.
constexpr int kPadding = 2;
} // namespace

// Places the tallest first, left to right, and opens a new shelf when a row is full. Sizes 10x20
// and 10x30 with maxWidth 24 and padding 2: the second goes to (2, 2); the first would end at 28,
// so it starts a shelf at y = 34 and lands at (2, 36). The result is 14 x 58.
PackResult ShelfPack(const std::vector<PackInput>& sizes, int maxWidth, int padding)
{
    PackResult result;
    result.rects.resize(sizes.size());
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Sorting indices leaves the input alone, and stability keeps equal heights in input order, so
    // the same sizes always give the same layout.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a].height > sizes[b].height; });
    int x = 0, y = 0, shelfHeight = 0;
    for (size_t i : order)
    {
        int w = std::max(0, sizes[i].width) + 2 * padding;
        int h = std::max(0, sizes[i].height) + 2 * padding;
        // The x > 0 test lets a cell wider than maxWidth have a shelf to itself instead of opening
        // an empty one; the sheet then becomes wider than maxWidth.
        if (x > 0 && x + w > maxWidth)
        {
            y += shelfHeight;
            x = 0;
            shelfHeight = 0;
        }
        // Stored under the input index, not the sorted one, so callers can pair rects with their
        // own lists.
        result.rects[i] = {x + padding, y + padding, std::max(0, sizes[i].width), std::max(0, sizes[i].height)};
        x += w;
        shelfHeight = std::max(shelfHeight, h);
        result.width = std::max(result.width, x);
    }
    // The last shelf is never closed inside the loop, so its height is added here; empty input
    // gives 0.
    result.height = y + shelfHeight;
    return result;
}

std::optional<nlohmann::json> SpriteAtlas::ReadDocument(const std::string& dataRoot, std::string_view atlasPath)
{
    auto file = ResolveDataPath(dataRoot, std::string(atlasPath) + ".atlas.json");
    if (!file)
    {
        Log::Error("Atlas path refused: \"{0}\"", atlasPath);
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in)
    {
        Log::Error("Atlas \"{0}\" not found ({1})", atlasPath, *file);
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(StripBom(text), nullptr, false);
    if (doc.is_discarded())
    {
        Log::Error("Atlas \"{0}\" is not valid JSON", atlasPath);
        return std::nullopt;
    }
    return doc;
}

// Null means the document could not be read. A readable document without a usable sprite still
// gives an atlas, just an empty one.
std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const RenderDevice& device, const std::string& dataRoot,
                                               std::string_view atlasPath)
{
    auto doc = ReadDocument(dataRoot, atlasPath);
    return doc ? FromJson(device, dataRoot, atlasPath, *doc) : nullptr;
}

namespace
{

bool ReadSide(const nlohmann::json& v, int& out)
{
    // A number written as 12.0 is parsed as a float and refused here.
    if (!v.is_number_integer())
        return false;
    // Read in 64 bits so that the range is checked before narrowing: 4294967297 would otherwise
    // turn into 1. out is left alone on failure.
    auto n = v.get<int64_t>();
    if (n < 1 || n > kMaxSpriteSide)
        return false;
    out = int(n);
    return true;
}

bool ReadFloats(const nlohmann::json& v, size_t count, float* out)
{
    if (!v.is_array() || v.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        if (!v[i].is_number())
            return false;
        out[i] = v[i].get<float>();
        // Checked after the conversion, because a valid JSON number such as 1e39 is beyond the
        // range of a float.
        if (!std::isfinite(out[i]))
            return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return !in.bad();
}

// The image at exactly w x h from its file's bytes: SVGs are rasterised at
// that size, bitmaps scaled.
SDL_Surface* DecodeAtSize(const std::string& file, const std::string& bytes, int w, int h)
{
    SDL_Surface* s = DecodeImageSurface(file, bytes.data(), bytes.size(), w, h);
    // Null is passed on to the caller, and a surface already of the right size is returned without
    // a copy; either way the caller owns the result.
    if (!s || (s->w == w && s->h == h))
        return s;
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (scaled)
    {
        // Without this, a source with alpha would be blended over the empty target instead of
        // having its texels copied, alpha included.
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(s, nullptr, scaled, nullptr);
    }
    // The decoded surface is done with even when the target could not be created; the caller then
    // gets null.
    SDL_FreeSurface(s);
    return scaled;
}

// One sprite of an atlas with its source file's bytes.
struct Source
{
    Sprite sprite;
    std::string file; // as the atlas names it
    std::string path; // under the data root
    // Kept from reading until decoding, so the hash and the pixels come from the same content even
    // if the file changes in between.
    std::string bytes;
    int w = 0, h = 0;
};

// The atlas's well-formed entries whose files could be read, in the order
// they are packed; every other entry is logged and left out.
std::vector<Source> ReadSources(const std::string& dataRoot, std::string_view atlasPath, const nlohmann::json& doc)
{
    std::vector<Source> sources;
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object())
    {
        Log::Error("Atlas \"{0}\": no \"sprites\" object", atlasPath);
        return sources;
    }
    // The JSON library keeps object keys sorted, so sources come in name order, however the
    // document lists them. The hash and the packing both depend on this order.
    for (const auto& [name, entry] : doc["sprites"].items())
    {
        int w = 0, h = 0;
        // The contains tests have to come before the lookups, since [] on a const object requires
        // the key to exist.
        if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string() || !entry.contains("w") ||
            !entry.contains("h") || !ReadSide(entry["w"], w) || !ReadSide(entry["h"], h))
        {
            Log::Error("Atlas \"{0}\": sprite \"{1}\" needs \"file\" and integer \"w\", \"h\" in 1..{2}", atlasPath,
                       name, kMaxSpriteSide);
            continue;
        }
        Source src;
        Sprite& sprite = src.sprite;
        sprite.name = name;
        float border[4] = {0, 0, 0, 0};
        if (entry.contains("border") && !ReadFloats(entry["border"], 4, border))
            Log::Error("Atlas \"{0}\": sprite \"{1}\" has a bad \"border\" (4 numbers: left, bottom, right, top)",
                       atlasPath, name);
        for (float& b : border)
            b = std::max(0.0f, b);
        // Each border is held to 0 up to the sprite's own side: a left border of 40 on a sprite 32
        // wide becomes 32.
        sprite.border = {std::min(border[0], float(w)), std::min(border[1], float(h)), std::min(border[2], float(w)),
                         std::min(border[3], float(h))};
        float pivot[2] = {0.5f, 0.5f};
        if (entry.contains("pivot") && !ReadFloats(entry["pivot"], 2, pivot))
        {
            Log::Error("Atlas \"{0}\": sprite \"{1}\" has a bad \"pivot\"", atlasPath, name);
            // The first number may already have been stored when the second one failed, so both go
            // back to the centre.
            pivot[0] = pivot[1] = 0.5f;
        }
        sprite.pivot = {pivot[0], pivot[1]};
        src.file = entry["file"].get<std::string>();
        auto file = ResolveDataPath(dataRoot, src.file);
        if (!file)
        {
            Log::Error("Atlas \"{0}\": sprite \"{1}\" file path refused: \"{2}\"", atlasPath, name, src.file);
            continue;
        }
        src.path = *file;
        if (!ReadWholeFile(src.path, src.bytes))
        {
            Log::Error("Atlas \"{0}\": cannot load \"{1}\" for sprite \"{2}\": cannot read {3}", atlasPath, src.file,
                       name, src.path);
            continue;
        }
        src.w = w;
        src.h = h;
        sprite.pixelRect = {0, 0, float(w), float(h)};
        sources.push_back(std::move(src));
    }
    return sources;
}

// Everything that decides the sheet's pixels and rectangles.
uint64_t HashSources(const std::vector<Source>& sources)
{
    // Names, pivots and borders are left out because they are taken from the document at every
    // load and do not touch the sheet. Changing them keeps a baked sheet usable, unless a new name
    // alters the order of the sources.
    ContentHash hash = BakedArtHash();
    hash.AddString("atlas");
    // The packing constants decide where sprites land, so changing one makes older baked sheets no
    // longer match.
    hash.AddU64(uint64_t(kAtlasMaxWidth));
    hash.AddU64(uint64_t(kPadding));
    hash.AddU64(sources.size());
    for (const Source& s : sources)
    {
        hash.AddString(s.file);
        hash.AddU64(uint64_t(s.w));
        hash.AddU64(uint64_t(s.h));
        hash.AddString(s.bytes);
    }
    return hash.Value();
}

// Rasterises the sources (those that fail are logged and dropped) and packs
// them into one RGBA32 sheet; rects follow the sources left. Null when none is left.
SDL_Surface* RasteriseSheet(std::string_view atlasPath, std::vector<Source>& sources, PackResult& pack)
{
    // Grows in step with kept, so surfaces[i], kept[i] and later pack.rects[i] describe the same
    // sprite.
    std::vector<SDL_Surface*> surfaces;
    std::vector<Source> kept;
    for (Source& src : sources)
    {
        SDL_Surface* surface = DecodeAtSize(src.path, src.bytes, src.w, src.h);
        if (!surface)
        {
            Log::Error("Atlas \"{0}\": cannot load \"{1}\" for sprite \"{2}\": {3}", atlasPath, src.file,
                       src.sprite.name, IMG_GetError());
            continue;
        }
        src.bytes.clear();
        surfaces.push_back(surface);
        kept.push_back(std::move(src));
    }
    // The caller's list shrinks in place, which is how it learns of losses: FromJson tests for an
    // empty list and Bake compares the count.
    sources = std::move(kept);
    if (surfaces.empty())
        return nullptr;
    std::vector<PackInput> sizes;
    for (SDL_Surface* s : surfaces)
        sizes.push_back({s->w, s->h});
    pack = ShelfPack(sizes, kAtlasMaxWidth, kPadding);
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, pack.width, pack.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (sheet)
    {
        // The padding is never drawn to, so it keeps this transparent value.
        SDL_FillRect(sheet, nullptr, 0);
        for (size_t i = 0; i < surfaces.size(); ++i)
        {
            const PixelRect& r = pack.rects[i];
            SDL_Rect dst{r.x, r.y, r.w, r.h};
            // Copies alpha as it is; blending over the cleared sheet would alter half-transparent
            // edges.
            SDL_SetSurfaceBlendMode(surfaces[i], SDL_BLENDMODE_NONE);
            SDL_BlitSurface(surfaces[i], nullptr, sheet, &dst);
        }
    }
    // Runs whether or not the sheet was created. The sheet itself passes to the caller, who frees
    // it.
    for (SDL_Surface* s : surfaces)
        SDL_FreeSurface(s);
    return sheet;
}

} // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromJson(const RenderDevice& device, const std::string& dataRoot,
                                                   std::string_view atlasPath, const nlohmann::json& doc)
{
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->mPath = std::string(atlasPath);
    std::vector<Source> sources = ReadSources(dataRoot, atlasPath, doc);
    if (sources.empty())
        return atlas;

    // The sheet the build rasterised from these very sources, else rasterised now.
    std::vector<PixelRect> rects;
    // Has to be computed before RasteriseSheet, which empties the bytes it covers.
    const uint64_t hash = HashSources(sources);
    atlas->mTexture = LoadBakedSheet(device, BakedFilePath(DefaultBakedRoot(), hash), hash, sources.size(), rects);
    atlas->mFromBakedSheet = atlas->mTexture != nullptr;
    if (!atlas->mTexture)
    {
        PackResult pack;
        SDL_Surface* sheet = RasteriseSheet(atlasPath, sources, pack);
        // Every image failed and each was logged on the way, so the empty atlas is returned
        // without a further error.
        if (sources.empty())
            return atlas;
        if (sheet)
        {
            atlas->mTexture = CreateTextureFromSurface(device, sheet);
            SDL_FreeSurface(sheet);
        }
        if (!atlas->mTexture)
        {
            Log::Error("Atlas \"{0}\": cannot create its {1}x{2} texture", atlasPath, pack.width, pack.height);
            return atlas;
        }
        rects = std::move(pack.rects);
    }
    for (size_t i = 0; i < sources.size(); ++i)
    {
        Sprite s = std::move(sources[i].sprite);
        // Holds for both routes: baked rectangles and freshly packed ones are read in the order of
        // the sources.
        const PixelRect& r = rects[i];
        s.pixelRect = {float(r.x), float(r.y), float(r.w), float(r.h)};
        s.texture = atlas->mTexture;
        atlas->mSprites.emplace(s.name, std::move(s));
    }
    return atlas;
}

// False when nothing could be read, an image failed, or the file was not written. writtenFile is
// left alone in the first case only; later failures still set it to the path the hash gives.
bool SpriteAtlas::Bake(const std::string& dataRoot, std::string_view atlasPath, const nlohmann::json& doc,
                       const std::string& bakedRoot, std::string& writtenFile)
{
    std::vector<Source> sources = ReadSources(dataRoot, atlasPath, doc);
    if (sources.empty())
        return false;
    // Noted before rasterising, which removes failed sources from the list.
    const size_t wanted = sources.size();
    const uint64_t hash = HashSources(sources);
    PackResult pack;
    SDL_Surface* sheet = RasteriseSheet(atlasPath, sources, pack);
    // A sheet short of a sprite would not be what a load of these sources makes.
    bool ok = sheet && sources.size() == wanted;
    // The sheet is built as RGBA32 but handed to WriteBakedSheet as ARGB8888.
    SDL_Surface* argb = ok ? SDL_ConvertSurfaceFormat(sheet, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (sheet)
        SDL_FreeSurface(sheet);
    writtenFile = BakedFilePath(bakedRoot, hash);
    ok = argb && WriteBakedSheet(writtenFile, hash, argb, pack.rects);
    if (argb)
        SDL_FreeSurface(argb);
    return ok;
}

// The pointer refers into the atlas's own table, so it must not outlive the atlas.
const Sprite* SpriteAtlas::GetSprite(std::string_view name) const
{
    auto it = mSprites.find(std::string(name));
    if (it != mSprites.end())
        return &it->second;
    // The insert succeeds only for a name not seen before, so code asking for a missing sprite
    // every frame logs it once.
    if (mReportedMissing.insert(std::string(name)).second)
        Log::Warning("Atlas \"{0}\" has no sprite \"{1}\"", mPath, name);
    return nullptr;
}

std::vector<std::string> SpriteAtlas::Names() const
{
    std::vector<std::string> names;
    for (const auto& [n, s] : mSprites)
        names.push_back(n);
    // Makes the result independent of the order in which the table is walked.
    std::sort(names.begin(), names.end());
    return names;
}

AtlasCache::AtlasCache(const RenderDevice& device, std::string dataRoot) : mDevice(device), mDataRoot(std::move(dataRoot))
{
}

std::shared_ptr<SpriteAtlas> AtlasCache::Get(std::string_view atlasPath)
{
    std::string key(atlasPath);
    if (auto it = mAtlases.find(key); it != mAtlases.end())
        return it->second;
    auto atlas = SpriteAtlas::Load(mDevice, mDataRoot, atlasPath);
    // A failed load is stored as null too, so it is neither retried nor logged again at each
    // request.
    mAtlases.emplace(key, atlas);
    return atlas;
}

const Sprite* AtlasCache::GetSprite(std::string_view atlasPath, std::string_view name)
{
    auto atlas = Get(atlasPath);
    // The sprite stays valid after the local pointer goes, because the cache holds its own
    // reference to the atlas.
    return atlas ? atlas->GetSprite(name) : nullptr;
}

} // namespace engine
