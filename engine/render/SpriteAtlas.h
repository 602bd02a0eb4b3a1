#pragma once

// Sprite atlases: data/<path>.atlas.json lists named sprites, each an image
// file rasterised at a given size; at load they are shelf-packed into one
// texture. Format: docs/atlas.md.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine
{

class RenderDevice;

struct PackInput
{
    int width = 0, height = 0;
};

struct PackResult
{
    std::vector<PixelRect> rects; // same order as the input
    int width = 0, height = 0;     // of the whole atlas
};

// Shelf packing: tallest first, rows filled left to right up to maxWidth,
// `padding` transparent pixels around every rectangle. Rectangles wider than
// maxWidth get a row of their own (the atlas grows to fit them).
PackResult ShelfPack(const std::vector<PackInput>& sizes, int maxWidth, int padding);

class SpriteAtlas
{
public:
    // Loads "UI/home" from <dataRoot>/UI/home.atlas.json. Returns an atlas
    // even when some sprites fail (each is logged and left out); null when
    // the file itself cannot be read or parsed.
    static std::shared_ptr<SpriteAtlas> Load(const RenderDevice& device, const std::string& dataRoot,
                                             std::string_view atlasPath);
    // Takes the sheet baked from exactly these sources when there is one
    // (BakedArt.h), else rasterises them.
    static std::shared_ptr<SpriteAtlas> FromJson(const RenderDevice& device, const std::string& dataRoot,
                                                 std::string_view atlasPath, const nlohmann::json& document);
    // The atlas index <dataRoot>/<atlasPath>.atlas.json; none (logged) when
    // it cannot be read or parsed.
    static std::optional<nlohmann::json> ReadDocument(const std::string& dataRoot, std::string_view atlasPath);
    // Rasterises the atlas's sheet as a load would and writes it under
    // bakedRoot (writtenFile names the file). Entries a load leaves out before
    // rasterising (bad sizes, refused paths, unreadable files) are left out
    // here too; false, with nothing written, when a picture cannot be
    // rasterised, which a load then reports as it always did.
    static bool Bake(const std::string& dataRoot, std::string_view atlasPath, const nlohmann::json& document,
                     const std::string& bakedRoot, std::string& writtenFile);

    const std::string& Path() const { return mPath; }
    // The named sprite, or null (logged once per name).
    const Sprite* GetSprite(std::string_view name) const;
    bool Has(std::string_view name) const { return mSprites.count(std::string(name)) != 0; }
    size_t Count() const { return mSprites.size(); }
    std::vector<std::string> Names() const;
    TexturePtr Texture() const { return mTexture; }
    // Whether the texture came from a baked sheet rather than rasterising.
    bool FromBakedSheet() const { return mFromBakedSheet; }

private:
    std::string mPath;
    bool mFromBakedSheet = false;
    TexturePtr mTexture;
    std::unordered_map<std::string, Sprite> mSprites;
    mutable std::unordered_set<std::string> mReportedMissing;
};

// Atlases by path, each loaded once (a failed load is remembered too).
class AtlasCache
{
public:
    AtlasCache(const RenderDevice& device, std::string dataRoot);
    std::shared_ptr<SpriteAtlas> Get(std::string_view atlasPath);
    // GetSprite of the atlas; null when the atlas or the sprite is missing.
    const Sprite* GetSprite(std::string_view atlasPath, std::string_view name);
    void Clear() { mAtlases.clear(); }

private:
    const RenderDevice& mDevice;
    std::string mDataRoot;
    std::unordered_map<std::string, std::shared_ptr<SpriteAtlas>> mAtlases;
};

} // namespace engine
