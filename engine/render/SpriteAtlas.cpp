#include "engine/render/SpriteAtlas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/RenderDevice.h"

namespace engine
{

namespace
{
constexpr int kMaxSpriteSide = 4096;
constexpr int kAtlasMaxWidth = 2048;
constexpr int kPadding = 2;
} // namespace

PackResult ShelfPack(const std::vector<PackInput>& sizes, int maxWidth, int padding)
{
    PackResult result;
    result.rects.resize(sizes.size());
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a].height > sizes[b].height; });
    int x = 0, y = 0, shelfHeight = 0;
    for (size_t i : order)
    {
        int w = std::max(0, sizes[i].width) + 2 * padding;
        int h = std::max(0, sizes[i].height) + 2 * padding;
        if (x > 0 && x + w > maxWidth)
        {
            y += shelfHeight;
            x = 0;
            shelfHeight = 0;
        }
        result.rects[i] = {x + padding, y + padding, std::max(0, sizes[i].width), std::max(0, sizes[i].height)};
        x += w;
        shelfHeight = std::max(shelfHeight, h);
        result.width = std::max(result.width, x);
    }
    result.height = y + shelfHeight;
    return result;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const RenderDevice& device, const std::string& dataRoot,
                                               std::string_view atlasPath)
{
    auto file = ResolveDataPath(dataRoot, std::string(atlasPath) + ".atlas.json");
    if (!file)
    {
        Log::Error("Atlas path refused: \"{0}\"", atlasPath);
        return nullptr;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in)
    {
        Log::Error("Atlas \"{0}\" not found ({1})", atlasPath, *file);
        return nullptr;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    nlohmann::json doc = nlohmann::json::parse(StripBom(text), nullptr, false);
    if (doc.is_discarded())
    {
        Log::Error("Atlas \"{0}\" is not valid JSON", atlasPath);
        return nullptr;
    }
    return FromJson(device, dataRoot, atlasPath, doc);
}

namespace
{

bool ReadSide(const nlohmann::json& v, int& out)
{
    if (!v.is_number_integer())
        return false;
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
        if (!std::isfinite(out[i]))
            return false;
    }
    return true;
}

// The image at exactly w x h: SVGs are rasterised at that size, bitmaps scaled.
SDL_Surface* LoadAtSize(const std::string& file, int w, int h)
{
    SDL_Surface* s = LoadImageSurface(file, w, h);
    if (!s || (s->w == w && s->h == h))
        return s;
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (scaled)
    {
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(s, nullptr, scaled, nullptr);
    }
    SDL_FreeSurface(s);
    return scaled;
}

} // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromJson(const RenderDevice& device, const std::string& dataRoot,
                                                   std::string_view atlasPath, const nlohmann::json& doc)
{
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->mPath = std::string(atlasPath);
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object())
    {
        Log::Error("Atlas \"{0}\": no \"sprites\" object", atlasPath);
        return atlas;
    }
    struct Pending
    {
        Sprite sprite;
        SDL_Surface* surface;
    };
    std::vector<Pending> pending;
    for (const auto& [name, entry] : doc["sprites"].items())
    {
        int w = 0, h = 0;
        if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string() || !entry.contains("w") ||
            !entry.contains("h") || !ReadSide(entry["w"], w) || !ReadSide(entry["h"], h))
        {
            Log::Error("Atlas \"{0}\": sprite \"{1}\" needs \"file\" and integer \"w\", \"h\" in 1..{2}", atlasPath,
                       name, kMaxSpriteSide);
            continue;
        }
        Sprite sprite;
        sprite.name = name;
        float border[4] = {0, 0, 0, 0};
        if (entry.contains("border") && !ReadFloats(entry["border"], 4, border))
            Log::Error("Atlas \"{0}\": sprite \"{1}\" has a bad \"border\" (4 numbers: left, bottom, right, top)",
                       atlasPath, name);
        for (float& b : border)
            b = std::max(0.0f, b);
        sprite.border = {std::min(border[0], float(w)), std::min(border[1], float(h)), std::min(border[2], float(w)),
                         std::min(border[3], float(h))};
        float pivot[2] = {0.5f, 0.5f};
        if (entry.contains("pivot") && !ReadFloats(entry["pivot"], 2, pivot))
        {
            Log::Error("Atlas \"{0}\": sprite \"{1}\" has a bad \"pivot\"", atlasPath, name);
            pivot[0] = pivot[1] = 0.5f;
        }
        sprite.pivot = {pivot[0], pivot[1]};
        std::string fileRel = entry["file"].get<std::string>();
        auto file = ResolveDataPath(dataRoot, fileRel);
        if (!file)
        {
            Log::Error("Atlas \"{0}\": sprite \"{1}\" file path refused: \"{2}\"", atlasPath, name, fileRel);
            continue;
        }
        SDL_Surface* surface = LoadAtSize(*file, w, h);
        if (!surface)
        {
            Log::Error("Atlas \"{0}\": cannot load \"{1}\" for sprite \"{2}\": {3}", atlasPath, fileRel, name,
                       IMG_GetError());
            continue;
        }
        sprite.pixelRect = {0, 0, float(w), float(h)};
        pending.push_back({std::move(sprite), surface});
    }
    if (pending.empty())
        return atlas;

    std::vector<PackInput> sizes;
    for (const auto& p : pending)
        sizes.push_back({p.surface->w, p.surface->h});
    PackResult pack = ShelfPack(sizes, kAtlasMaxWidth, kPadding);
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, pack.width, pack.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (sheet)
    {
        SDL_FillRect(sheet, nullptr, 0);
        for (size_t i = 0; i < pending.size(); ++i)
        {
            const PixelRect& r = pack.rects[i];
            SDL_Rect dst{r.x, r.y, r.w, r.h};
            SDL_SetSurfaceBlendMode(pending[i].surface, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(pending[i].surface, nullptr, sheet, &dst);
        }
        atlas->mTexture = CreateTextureFromSurface(device, sheet);
        SDL_FreeSurface(sheet);
    }
    if (!atlas->mTexture)
        Log::Error("Atlas \"{0}\": cannot create its {1}x{2} texture", atlasPath, pack.width, pack.height);
    for (size_t i = 0; i < pending.size(); ++i)
    {
        Sprite s = std::move(pending[i].sprite);
        const PixelRect& r = pack.rects[i];
        s.pixelRect = {float(r.x), float(r.y), float(r.w), float(r.h)};
        s.texture = atlas->mTexture;
        SDL_FreeSurface(pending[i].surface);
        if (atlas->mTexture)
            atlas->mSprites.emplace(s.name, std::move(s));
    }
    return atlas;
}

const Sprite* SpriteAtlas::GetSprite(std::string_view name) const
{
    auto it = mSprites.find(std::string(name));
    if (it != mSprites.end())
        return &it->second;
    if (mReportedMissing.insert(std::string(name)).second)
        Log::Warning("Atlas \"{0}\" has no sprite \"{1}\"", mPath, name);
    return nullptr;
}

std::vector<std::string> SpriteAtlas::Names() const
{
    std::vector<std::string> names;
    for (const auto& [n, s] : mSprites)
        names.push_back(n);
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
    mAtlases.emplace(key, atlas);
    return atlas;
}

const Sprite* AtlasCache::GetSprite(std::string_view atlasPath, std::string_view name)
{
    auto atlas = Get(atlasPath);
    return atlas ? atlas->GetSprite(name) : nullptr;
}

} // namespace engine
