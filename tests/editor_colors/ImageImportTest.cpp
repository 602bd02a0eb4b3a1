// Picture import: pictures written by the test into its own folder, read
// with their rows counted from the bottom, turned into a map of cubes, and
// every kind of file that must be refused without touching the map.

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <SDL.h>
#include <SDL_image.h>

#include "editor/ImageImport.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaMap.h"
#include "tests/editor_colors/ColorFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace
{
// One pixel as four bytes in the order Paint writes them, with alpha 255 meaning fully opaque.
struct Px
{
    uint8_t r, g, b, a;
};

// The pixel of a test picture at column x of surface row `top` (rows from the top).
using Painter = std::function<Px(int x, int top)>;

// Gives each test its own folder for the pictures it writes and a map of known width 18, so that a
// test can tell an import that changed the map from one that did not.
class ImageImportTest : public ColorFixture
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id together keep tests running in parallel processes out of
        // each other's folders.
        dir = fs::temp_directory_path() /
              (std::string("editor_colors_") + info->name() + "_" + std::to_string(::getpid()));
        // Clears anything an earlier process with the same id may have left, since a stale picture
        // could stand in for one that should be missing.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ColorFixture::SetUp();
        if (HasFatalFailure())
            return;
        // RefreshMap follows the count typed here. The refusal test relies on this 18 still
        // standing after each failed import.
        Find<InputField>("GridCountInput")->SetText("18");
        scene->RefreshMap();
        Frames(1);
    }
    void TearDown() override
    {
        ColorFixture::TearDown();
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test from TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Creates an RGBA surface and asks the painter for each pixel, counting rows from the top. The
    // caller owns the result and has to free it.
    static SDL_Surface* Paint(int w, int h, const Painter& paint)
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int top = 0; top < h; ++top)
            for (int x = 0; x < w; ++x)
            {
                Px p = paint(x, top);
                // Steps between rows by the surface's pitch and not by w * 4, because a surface
                // row may be longer than its pixels.
                uint8_t* at = static_cast<uint8_t*>(s->pixels) + top * s->pitch + x * 4;
                at[0] = p.r;
                at[1] = p.g;
                at[2] = p.b;
                at[3] = p.a;
            }
        return s;
    }
    std::string Png(const std::string& name, int w, int h, const Painter& paint)
    {
        SDL_Surface* s = Paint(w, h, paint);
        std::string path = (dir / name).string();
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed save is
        // recorded here and the path is still returned.
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
        return path;
    }
    // A 24-bit BMP: no alpha channel at all.
    std::string Bmp(const std::string& name, int w, int h, const Painter& paint)
    {
        SDL_Surface* rgba = Paint(w, h, paint);
        // The conversion drops the painter's alpha byte, so even a pixel painted with alpha 0 ends
        // up in the file as a plain colour.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_RGB24, 0);
        std::string path = (dir / name).string();
        EXPECT_EQ(SDL_SaveBMP(rgb, path.c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(rgb);
        SDL_FreeSurface(rgba);
        return path;
    }
    std::string Bytes(const std::string& name, const std::string& bytes)
    {
        std::string path = (dir / name).string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    BrekkaMap* Map() { return scene->Map(); }
    std::string GridCount() { return InputText("GridCountInput"); }

    fs::path dir;
};

Px Opaque(uint8_t r, uint8_t g, uint8_t b)
{
    return {r, g, b, 255};
}
} // namespace

TEST_F(ImageImportTest, ReadCountsRowsFromTheBottomAndKeepsAlpha)
{
    // 3 x 2: top row red, green, blue; bottom row white, half-transparent grey, clear.
    const Px top[3] = {Opaque(255, 0, 0), Opaque(0, 255, 0), Opaque(0, 0, 255)};
    const Px bottom[3] = {Opaque(255, 255, 255), {128, 128, 128, 254}, {0, 0, 0, 0}};
    std::string path = Png("rows.png", 3, 2, [&](int x, int row) { return row == 0 ? top[x] : bottom[x]; });
    std::string error;
    auto picture = ReadPicture(path, &error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width, 3);
    EXPECT_EQ(picture->height, 2);
    EXPECT_EQ(picture->At(0, 0), Color::White());
    // Surface row 0 of a picture two rows high becomes y = 2 - 1 - 0 = 1, so the red painted at
    // the top left is read at (0, 1).
    EXPECT_EQ(picture->At(0, 1), Rgb8(255, 0, 0));
    EXPECT_EQ(picture->At(2, 1), Rgb8(0, 0, 255));
    EXPECT_TRUE(picture->IsOpaque(0, 0));
    // Only alpha 255 counts as opaque: 254 already fails, although the stored alpha keeps its
    // exact value.
    EXPECT_FALSE(picture->IsOpaque(1, 0));
    EXPECT_FALSE(picture->IsOpaque(2, 0));
    EXPECT_NEAR(picture->At(1, 0).a, 254 / 255.0f, 1e-6f);
}

TEST_F(ImageImportTest, PictureBecomesAMapOfCubesInItsColours)
{
    // 20 x 20: colour from the cell, a clear diagonal, alpha 254 on column 3.
    auto cell = [](int x, int y)
    {
        // The diagonal is tested before column 3, so cell (3, 3) is fully clear and not one of the
        // alpha 254 cells.
        if (x == y)
            return Px{10, 20, 30, 0};
        if (x == 3)
            return Px{200, 100, 50, 254};
        return Opaque(static_cast<uint8_t>(x * 12), static_cast<uint8_t>(y * 12),
                      static_cast<uint8_t>(255 - x - y));
    };
    // The painter counts rows from the top and cell() from the bottom, so row 0 is drawn from y =
    // 19.
    std::string path = Png("twenty.png", 20, 20, [&](int x, int row) { return cell(x, 19 - row); });
    BrekkaMap* before = Map();
    std::string error;
    ASSERT_TRUE(Import(path, &error)) << error;
    BrekkaMap* map = Map();
    ASSERT_NE(map, nullptr);
    // The old pointer is only compared here. The import puts a new map in its place, so it must
    // not be used to reach the old one.
    EXPECT_NE(map, before);
    EXPECT_EQ(map->width(), 20);
    EXPECT_EQ(map->height(), 20);
    EXPECT_EQ(GridCount(), "20");
    int blocks = 0;
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
        {
            BrekkaBlock* block = map->GetBlock(x, y);
            // A nearly opaque pixel is treated like a clear one, so column 3 has no blocks at all.
            if (x == y || x == 3)
            {
                EXPECT_EQ(block, nullptr) << x << ", " << y;
                continue;
            }
            ASSERT_NE(block, nullptr) << x << ", " << y;
            ++blocks;
            EXPECT_EQ(block->typeNumber(), 0);
            const Px p = cell(x, y);
            ExpectColor(block->blockColor(), Color::FromRgba8(p.r, p.g, p.b, 255), 1e-6f,
                        std::to_string(x) + ", " + std::to_string(y));
        }
    // Of 400 cells the diagonal removes 20 and column 3 removes 19 more, since (3, 3) was already
    // counted. That leaves 361 blocks.
    EXPECT_EQ(blocks, 20 * 20 - 20 - 19);
}

TEST_F(ImageImportTest, ClearPictureGivesAnEmptyMapAndOneWithoutAlphaFillsEveryCell)
{
    // The pixels are white but have alpha 0, so it is alpha and not colour that decides whether a
    // cell is filled.
    std::string clear = Png("clear.png", 6, 6, [](int, int) { return Px{255, 255, 255, 0}; });
    ASSERT_TRUE(Import(clear));
    ASSERT_EQ(Map()->width(), 6);
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y)
            EXPECT_EQ(Map()->GetBlock(x, y), nullptr);

    std::string solid = Bmp("solid.bmp", 4, 4,
                            [](int x, int row) {
                                // Alpha 0 is given on purpose: the 24-bit file cannot store it,
                                // and a picture without alpha has to count as opaque everywhere.
                                return Px{uint8_t(x * 60), uint8_t(row * 60), 7, 0};
                            });
    ASSERT_TRUE(Import(solid));
    ASSERT_EQ(Map()->width(), 4);
    EXPECT_EQ(GridCount(), "4");
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            BrekkaBlock* block = Map()->GetBlock(x, y);
            ASSERT_NE(block, nullptr) << x << ", " << y;
            // Rows are flipped on reading, so the cell at y = 0 has the green of surface row 3,
            // which is 180.
            EXPECT_EQ(block->blockColor(), Rgb8(x * 60, (3 - y) * 60, 7));
        }
}

TEST_F(ImageImportTest, NonSquarePicturesFillOnlyTheirOwnPixelsOfAWidthSquareMap)
{
    struct Case
    {
        int w, h;
    };
    // The map is a square with the picture's width as its side. A 5 x 3 picture gives 5 x 5 cells
    // with rows 3 and 4 empty, while a 3 x 5 picture gives 3 x 3 cells and its two top rows are
    // dropped.
    for (const Case& c : {Case{5, 3}, Case{3, 5}, Case{1, 7}, Case{7, 1}})
    {
        const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h);
        std::string path = Png(
            name + ".png", c.w, c.h,
            [&](int x, int row)
            { return Opaque(static_cast<uint8_t>(x * 30), static_cast<uint8_t>((c.h - 1 - row) * 30), 99); });
        std::string error;
        ASSERT_TRUE(Import(path, &error)) << name << ": " << error;
        BrekkaMap* map = Map();
        ASSERT_EQ(map->width(), c.w) << name;
        ASSERT_EQ(map->height(), c.w) << name;
        for (int x = 0; x < c.w; ++x)
            for (int y = 0; y < c.w; ++y)
            {
                BrekkaBlock* block = map->GetBlock(x, y);
                if (y >= c.h)
                {
                    EXPECT_EQ(block, nullptr) << name << " " << x << ", " << y;
                    continue;
                }
                ASSERT_NE(block, nullptr) << name << " " << x << ", " << y;
                EXPECT_EQ(block->blockColor(), Rgb8(x * 30, y * 30, 99)) << name << " " << x << ", " << y;
            }
    }
}

TEST_F(ImageImportTest, RefusedFilesLeaveTheMapAndTheCountAlone)
{
    // Opening a pipe for reading waits for a writer, and none exists here. The refusal therefore
    // has to come from the file's type before any open, or the test would hang.
    const std::string fifo = (dir / "pipe.png").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir / "folder.png");
    // 129 is one over the side limit of 128. The tall picture breaks the same limit by its height
    // alone, so both sides must be checked.
    std::string big = Png("big.png", 129, 4, [](int, int) { return Opaque(1, 2, 3); });
    std::string tall = Png("tall.png", 2, 200, [](int, int) { return Opaque(1, 2, 3); });
    // Begins with the same four bytes as a real PNG, so looking at those alone would not be enough
    // to refuse it.
    std::string garbage = Bytes("garbage.png", "\x89PNG not really a picture at all");
    std::string empty = Bytes("empty.png", "");

    // Pairs a path with a piece of text that must appear in the error, so a refusal for the wrong
    // reason fails too.
    struct Case
    {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {(dir / "missing.png").string(), "no such file"},
        {"", "no picture path"},
        {(dir / "folder.png").string(), "not a regular file"},
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {big, "129 x 4 pixels"},
        {tall, "2 x 200 pixels"},
        {garbage, "not a picture"},
        {empty, "empty"},
    };
    BrekkaMap* map = Map();
    ASSERT_NE(map, nullptr);
    // Marks the map with one block. An import that emptied the map in place would keep the same
    // pointer and width, and only the missing block would show it.
    map->Replace(2, 3, 0, Color::White(), true);
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Import(c.path, &error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
        // Searching for an empty path always succeeds and would prove nothing, so that row is left
        // out of this check.
        if (!c.path.empty())
        {
            EXPECT_NE(error.find(c.path), std::string::npos) << error;
        }
        EXPECT_EQ(Map(), map) << c.path;
        EXPECT_EQ(GridCount(), "18") << c.path;
        EXPECT_NE(map->GetBlock(2, 3), nullptr) << c.path;
    }
}

TEST_F(ImageImportTest, FileSizeLimitIsCheckedBeforeDecoding)
{
    EXPECT_EQ(PictureLimits{}.maxBytes, 16u * 1024 * 1024);
    EXPECT_EQ(PictureLimits{}.maxSide, 128);
    std::string path =
        Png("noisy.png", 64, 64,
            [](int x, int row)
            { return Opaque(static_cast<uint8_t>(x * 37 + row * 11), static_cast<uint8_t>(x * row), 5); });
    const auto size = fs::file_size(path);
    PictureLimits limits;
    // One byte below the real size must be refused and the exact size accepted, so the limit
    // itself is still allowed.
    limits.maxBytes = size - 1;
    std::string error;
    EXPECT_FALSE(ReadPicture(path, &error, limits));
    EXPECT_NE(error.find("bytes"), std::string::npos) << error;
    limits.maxBytes = size;
    EXPECT_TRUE(ReadPicture(path, &error, limits)) << error;
}

TEST_F(ImageImportTest, PathIsAFilePathNotAUrl)
{
    // Characters that mean something in a URL are plain file-name characters here.
    std::string path = Png("a #1 ?x=%20.png", 2, 2, [](int, int) { return Opaque(9, 9, 9); });
    std::string error;
    ASSERT_TRUE(Import(path, &error)) << error;
    EXPECT_EQ(Map()->width(), 2);
    // The picture exists under its plain path, so this fails only because the prefix is taken as
    // part of the file name.
    EXPECT_FALSE(Import("file://" + path, &error));
}
