// bake_art DATA_ROOT OUT_DIR: rasterises every atlas under DATA_ROOT into
// OUT_DIR as a load of it would (see engine/render/BakedArt.h), and removes
// the baked sheets there that no atlas makes any more. The build runs it
// whenever a picture or an atlas index changes.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s DATA_ROOT OUT_DIR\n", argc > 0 ? argv[0] : "bake_art");
        return 2;
    }
    const std::string dataRoot = argv[1];
    const fs::path out = argv[2];
    const std::string suffix = ".atlas.json";
    std::vector<std::string> atlases;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dataRoot, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
    {
        const std::string rel = fs::relative(it->path(), dataRoot).generic_string();
        if (it->is_regular_file() && rel.size() > suffix.size() &&
            rel.compare(rel.size() - suffix.size(), suffix.size(), suffix) == 0)
            atlases.push_back(rel.substr(0, rel.size() - suffix.size()));
    }
    if (ec)
    {
        std::fprintf(stderr, "bake_art: cannot list %s: %s\n", dataRoot.c_str(), ec.message().c_str());
        return 1;
    }
    std::sort(atlases.begin(), atlases.end());
    fs::create_directories(out, ec);

    std::set<std::string> written;
    int left = 0;
    for (const std::string& atlas : atlases)
    {
        auto doc = engine::SpriteAtlas::ReadDocument(dataRoot, atlas);
        std::string file;
        if (doc && engine::SpriteAtlas::Bake(dataRoot, atlas, *doc, out.string(), file))
            written.insert(fs::path(file).filename().string());
        else
        {
            // The game still runs: it rasterises this atlas at its load, as the data test reports.
            std::fprintf(stderr, "bake_art: atlas \"%s\" is not baked (see the errors above)\n", atlas.c_str());
            ++left;
        }
    }
    for (const auto& entry : fs::directory_iterator(out, ec))
    {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".art" && !written.count(name))
            fs::remove(entry.path(), ec);
    }
    std::printf("bake_art: %zu of %zu atlases baked into %s\n", written.size(), atlases.size(), out.string().c_str());
    return 0;
}
