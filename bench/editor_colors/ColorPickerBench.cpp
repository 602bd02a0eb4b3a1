// The colour square's rebuild (every slider move and space press recomputes
// its 65,536 pixels) and the read of the largest picture the import takes.

#include <filesystem>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "editor/ColorPicker.h"
#include "editor/ImageImport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

static void BM_SquareRebuild(benchmark::State& state)
{
    Engine::Instance().ResetForTests();
    GameObject* node = GameObject::CreateUI("ColorPanel");
    ColorPanel* square = node->AddComponent<ColorPanel>();
    float hue = 0;
    for (auto _ : state)
    {
        // The value climbs by 0.01 and starts again at 0 once past 0.99, so successive calls pass
        // different colours.
        hue = hue > 0.99f ? 0 : hue + 0.01f;
        square->SetColorPanel(Color{hue, 1 - hue, 0.5f, 1});
        // Reading one pixel back makes the result of the rebuild count as used.
        benchmark::DoNotOptimize(square->GetColorByPosition({255, 255}));
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
    Engine::Instance().ResetForTests();
}
BENCHMARK(BM_SquareRebuild);

static void BM_ReadLargestPicture(benchmark::State& state)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench_editor_colors_" + std::to_string(::getpid()) + ".png"))
                                 .string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_RGBA32);
    // A row is 128 x 4 = 512 bytes, so i / 512 is the row number. Without it all rows would be
    // equal, because 512 x 31 is a multiple of 256 and vanishes in the cast; with it byte 0 is 0
    // and byte 512 is 1.
    for (int i = 0; i < 128 * 128 * 4; ++i)
        static_cast<uint8_t*>(s->pixels)[i] = static_cast<uint8_t>(i * 31 + i / 512);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    for (auto _ : state)
    {
        // The path is passed anew each time, after the surface that made the file has been freed.
        auto picture = ReadPicture(path);
        benchmark::DoNotOptimize(picture);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadLargestPicture);
