#include <gtest/gtest.h>

#include <filesystem>

#include "RenderTestUtil.h"
#include "engine/render/SpriteAtlas.h"

using namespace engine;

class PackagedAtlas : public rendertest::HeadlessTest
{
};

// Every atlas shipped under data/ loads with all of its sprites.
TEST_F(PackagedAtlas, EveryShippedAtlasLoadsCompletely)
{
    OpenDevice(8, 8);
    std::string root = DefaultDataRoot();
    int atlases = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    {
        std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
        if (!EndsWith(rel, ".atlas.json"))
            continue;
        std::string path = rel.substr(0, rel.size() - std::string(".atlas.json").size());
        SCOPED_TRACE(path);
        rendertest::LogCapture log;
        auto atlas = SpriteAtlas::Load(device, root, path);
        ASSERT_TRUE(atlas);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        EXPECT_GT(atlas->Count(), 0u);
        ASSERT_TRUE(atlas->Texture());
        // The build rasterised it already (tools/bake-art): nothing is rasterised at the start.
        EXPECT_TRUE(atlas->FromBakedSheet());
        // Within what every GPU renderer accepts.
        EXPECT_LE(atlas->Texture()->Width(), 8192);
        EXPECT_LE(atlas->Texture()->Height(), 8192);
        ++atlases;
    }
    if (atlases == 0)
        GTEST_SKIP() << "no packaged atlases yet";
}
