// Atlas sheets baked ahead of time: a load takes the sheet baked from exactly
// its sources (the same pixels a rasterising load makes), and never one baked
// from older sources or a damaged file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "RenderTestUtil.h"
#include "engine/render/BakedArt.h"
#include "engine/render/Geometry.h"
#include "engine/render/SpriteAtlas.h"

using namespace engine;
namespace fs = std::filesystem;

namespace
{

void WriteFile(const fs::path& path, const std::string& text)
{
    // Parent folders are made on demand, so tests can write into a tree that does not exist yet.
    // The stream is a temporary, so the file is flushed and closed before the function returns,
    // and an existing file is replaced.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Svg(const char* fill, const char* extra = "")
{
    // A rounded rectangle inset by 2 in a 24 by 16 picture. Anything in extra comes later in the
    // document and is therefore painted on top of it.
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="16" viewBox="0 0 24 16">)") +
           R"(<rect x="2" y="2" width="20" height="12" rx="4" fill=")" + fill + R"("/>)" + extra + "</svg>";
}

class BakedArtTest : public rendertest::HeadlessTest
{
protected:
    void SetUp() override
    {
        // The process id keeps test runs going on at the same time apart, and the removal clears
        // what an earlier run with the same id may have left behind.
        root = fs::temp_directory_path() / ("brekka-baked-" + std::to_string(::getpid()));
        fs::remove_all(root);
        data = (root / "data").string();
        baked = (root / "baked").string();
        WriteFile(fs::path(data) / "pics/a.svg", Svg("#3fa7ff", R"(<circle cx="12" cy="8" r="3" fill="#ffd23f"/>)"));
        WriteFile(fs::path(data) / "pics/b.svg", Svg("#ff5a5f"));
        WriteFile(fs::path(data) / "pics.atlas.json", R"({"sprites": {
            "a": {"file": "pics/a.svg", "w": 24, "h": 16},
            "b": {"file": "pics/b.svg", "w": 48, "h": 32, "border": [6, 6, 6, 6]}}})");
        ::setenv("BREKKA_BAKED_ROOT", baked.c_str(), 1);
        // 64 by 48 is large enough for both sprites stacked: 16 rows for "a" plus 32 for "b", at
        // most 48 wide.
        OpenDevice(64, 48);
    }
    void TearDown() override
    {
        ::unsetenv("BREKKA_BAKED_ROOT");
        fs::remove_all(root);
    }

    std::string Bake()
    {
        auto doc = SpriteAtlas::ReadDocument(data, "pics");
        std::string file;
        // EXPECT rather than ASSERT, because gtest's fatal checks need a void function. After a
        // failure the caller still gets whatever path was filled in.
        EXPECT_TRUE(doc && SpriteAtlas::Bake(data, "pics", *doc, baked, file));
        return file;
    }

    // Both sprites drawn 1:1 without blending, as the frame's pixels.
    std::vector<uint8_t> Draw(const SpriteAtlas& atlas)
    {
        device.BeginFrame(Color::Black());
        DrawList list;
        Geometry g;
        BuildSimple(g, *atlas.GetSprite("a"), {0, 0, 24, 16}, Color::White());
        BuildSimple(g, *atlas.GetSprite("b"), {0, 16, 48, 32}, Color::White());
        // Positions are y-up and the transform puts y = 48 at the top row, so "b" fills screen
        // rows 0 to 31 and "a" rows 32 to 47.
        AddGeometry(list, atlas.Texture(), BlendMode::None, g, Affine2D::YUpToScreen({0, 48}));
        list.Flush(device.Renderer());
        return device.ReadPixels();
    }

    fs::path root;
    std::string data, baked;
};

TEST_F(BakedArtTest, ALoadTakesTheBakedSheetWithTheSamePixelsAsRasterising)
{
    // This load has to come before Bake, while the baked folder is still missing, so that it gives
    // the rasterised reference.
    auto rasterised = SpriteAtlas::Load(device, data, "pics");
    ASSERT_TRUE(rasterised);
    EXPECT_FALSE(rasterised->FromBakedSheet());
    const std::vector<uint8_t> expected = Draw(*rasterised);

    const std::string file = Bake();
    ASSERT_TRUE(fs::exists(file));
    rendertest::LogCapture log;
    auto loaded = SpriteAtlas::Load(device, data, "pics");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->FromBakedSheet());
    // Taking a baked sheet is silent, and the capture starts after baking so that it covers this
    // load alone.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(loaded->Names(), rasterised->Names());
    for (const std::string& name : loaded->Names())
    {
        EXPECT_EQ(loaded->GetSprite(name)->pixelRect, rasterised->GetSprite(name)->pixelRect) << name;
        EXPECT_EQ(loaded->GetSprite(name)->border, rasterised->GetSprite(name)->border) << name;
    }
    // Byte for byte equality over the whole frame, with no tolerance.
    EXPECT_EQ(Draw(*loaded), expected);
}

TEST_F(BakedArtTest, AChangedPictureOrADamagedFileIsRasterisedAfresh)
{
    const std::string file = Bake();
    // Changed art: the old sheet no longer matches, the new picture shows.
    WriteFile(fs::path(data) / "pics/b.svg", Svg("#4cd97b"));
    auto changed = SpriteAtlas::Load(device, data, "pics");
    ASSERT_TRUE(changed);
    EXPECT_FALSE(changed->FromBakedSheet());
    const std::vector<uint8_t> fresh = Draw(*changed);
    // "b" covers x 0 to 47 and rows 0 to 31 of the 64 wide frame, so (24, 16) is its middle, well
    // inside the rounded corners, and shows the plain new fill.
    const auto centre = rendertest::PixelAt(fresh, 64, 24, 16);
    EXPECT_EQ(centre.r, 0x4c);
    EXPECT_EQ(centre.g, 0xd9);

    // A baked file cut short is not taken either.
    const std::string newFile = Bake();
    // The path depends on the sources, so the new sheet gets its own file and the old one is not
    // overwritten.
    EXPECT_NE(newFile, file);
    // Losing 7 bytes at the end leaves the file under the name the load looks for, so the contents
    // themselves have to be checked before use.
    fs::resize_file(newFile, fs::file_size(newFile) - 7);
    auto damaged = SpriteAtlas::Load(device, data, "pics");
    ASSERT_TRUE(damaged);
    EXPECT_FALSE(damaged->FromBakedSheet());
    EXPECT_EQ(Draw(*damaged), fresh);
}

TEST_F(BakedArtTest, AnAtlasWithAPictureThatCannotBeRasterisedIsNotBaked)
{
    WriteFile(fs::path(data) / "pics/b.svg", "");
    rendertest::LogCapture log;
    auto doc = SpriteAtlas::ReadDocument(data, "pics");
    // Reading the document succeeds because the JSON is intact. The empty picture shows up later,
    // when it is rasterised.
    ASSERT_TRUE(doc);
    std::string file;
    // One bad picture stops the whole bake, whereas the load below just drops that sprite. A sheet
    // without "b" would otherwise be taken later with no message.
    EXPECT_FALSE(SpriteAtlas::Bake(data, "pics", *doc, baked, file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(log.Count("for sprite \"b\""), 1);
    // A load reports it again and keeps the rest.
    auto loaded = SpriteAtlas::Load(device, data, "pics");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Names(), std::vector<std::string>{"a"});
    // The capture has been open since before the bake, so the count is cumulative: one message
    // from Bake and one from Load.
    EXPECT_EQ(log.Count("for sprite \"b\""), 2);
}

TEST(ContentHash, LengthsAndOrderCount)
{
    auto of = [](std::initializer_list<std::string_view> parts) {
        ContentHash h;
        for (std::string_view p : parts)
            h.AddString(p);
        return h.Value();
    };
    EXPECT_EQ(of({"ab", "c"}), of({"ab", "c"}));
    // Both lists join to "abc", so they differ only if the length of each part goes into the hash
    // as well as its bytes.
    EXPECT_NE(of({"ab", "c"}), of({"a", "bc"}));
    EXPECT_NE(of({"ab", "c"}), of({"c", "ab"}));
    // The hash is written as 16 lower case hex digits, padded with zeros, so 0x1f becomes 14 zeros
    // and "1f". The folder's trailing slash is not doubled.
    EXPECT_EQ(BakedFilePath("/x/", 0x1f), "/x/000000000000001f.art");
}

} // namespace
