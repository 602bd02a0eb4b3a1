// One representative frame at 768x1366 on the software renderer: ~60 sprites
// and 9-slices, ~30 text labels and a board of 150 lit cubes under a
// perspective camera. Run with SDL_VIDEODRIVER=dummy.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TextRenderer.h"

using namespace engine;

namespace
{

// Owns the headless device and all that is drawn on it; Frame may be called once Open has returned
// true. The draw items hold plain pointers to desk, material and the cubes, so a Scene must stay
// where it is after Open. The device is declared first and so destroyed last, after the text
// renderer and atlases built on it.
struct Scene
{
    RenderDevice device;
    std::unique_ptr<FontLibrary> fonts;
    std::unique_ptr<TextRenderer> text;
    std::unique_ptr<AtlasCache> atlases;
    CameraView camera;
    Mesh desk;
    std::vector<Mesh> cubes;
    Material material;
    std::vector<MeshDrawItem> items;
    std::vector<const Sprite*> sprites;
    MeshDrawer drawer;
    DrawList list;

    bool Open()
    {
        RenderDeviceOptions o;
        o.headless = true;
        o.size = {768, 1366};
        if (!device.Open(o))
            return false;
        fonts = std::make_unique<FontLibrary>();
        text = std::make_unique<TextRenderer>(device, *fonts);
        atlases = std::make_unique<AtlasCache>(device, DefaultDataRoot());
        camera.fieldOfView = 60;
        camera.position = {0, 8, -24};
        camera.rotation = Quat::Euler(12, 0, 0);
        desk = Mesh::Box({16, 0.6f, 4}, Color::FromHex(0x8a5a3c));
        items.push_back({&desk, &material, Mat4::Translate({0, -0.3f, 0})});
        // The items point into this vector, so it must not reallocate while the loop adds cubes;
        // raise this figure together with the loop's.
        cubes.reserve(150);
        for (int i = 0; i < 150; ++i)
        {
            int row = i / 15, col = i % 15;
            cubes.push_back(Mesh::Box({0.9f, 0.9f, 0.9f}, Color::FromHex(0x29adff + 0x1f0000 * (i % 5))));
            // Fifteen columns by ten rows: i = 149 is row 9, column 14 and lands at (7, 9.5).
            items.push_back({&cubes.back(), &material, Mat4::Translate({-7.0f + col, 0.5f + row, 0})});
        }
        for (const char* name : {"btn_green", "btn_blue", "panel", "popup_panel", "btn_round_orange", "btn_close",
                                 "panel_inset", "tab_on", "btn_settings", "btn_sound_on"})
            if (const Sprite* s = atlases->GetSprite("UI/common", name))
                sprites.push_back(s);
        // Names missing from the atlas are skipped, but at least one sprite must be found: Frame
        // takes its index modulo sprites.size().
        return !sprites.empty();
    }

    // Bit flags, so parts can be added together; kAll is 1 + 2 + 4.
    enum Parts
    {
        kBoard = 1,
        kSprites = 2,
        kText = 4,
        kAll = 7,
    };

    void Frame(int parts = kAll)
    {
        device.BeginFrame(Color::FromHex(0x1d2b53));
        list.Clear();
        if (parts & kBoard)
            drawer.Draw(list, camera, items);
        Affine2D ui = Affine2D::YUpToScreen({0, 1366});
        Geometry g;
        // Six columns by ten rows: i = 59 starts at (620, 1210) and ends at (730, 1270), inside
        // the 768 x 1366 target.
        for (int i = 0; i < 60 && (parts & kSprites); ++i)
        {
            const Sprite* s = sprites[i % sprites.size()];
            Rect r{float(20 + (i % 6) * 120), float(40 + (i / 6) * 130), 110, 60};
            // The geometry is reused; without the clear each sprite would carry the shapes of
            // those before it.
            g.Clear();
            if (s->HasBorder())
                BuildSliced(g, *s, r, Color::White());
            else
                BuildSimple(g, *s, r, Color::White());
            AddGeometry(list, s->texture, BlendMode::Alpha, g, ui);
        }
        TextStyle style;
        style.fontSize = 28;
        style.anchor = TextAnchor::MiddleCenter;
        // Five labels to a row: i = 29 is at (620, 1000). The three texts take turns, ten times
        // each.
        for (int i = 0; i < 30 && (parts & kText); ++i)
        {
            const char* label = (i % 3 == 2) ? "关卡 得分" : (i % 3 == 1) ? "Level 12" : "Score 3450";
            text->Draw(list, label, style, {float(20 + (i % 5) * 150), float(700 + (i / 5) * 60), 140, 50});
        }
        device.Submit(list);
    }
};

// Builds the scene on the first call and hands the same one to each benchmark. The result of that
// one try is kept: after a failure later callers get null and skip, without a second attempt. A
// scene that opened is never deleted.
Scene* SharedScene()
{
    static Scene* scene = [] {
        Log::SetMinLevel(LogLevel::Error);
        auto* s = new Scene;
        if (!s->Open())
        {
            delete s;
            return static_cast<Scene*>(nullptr);
        }
        return s;
    }();
    return scene;
}

void BM_UiHeavyFrame(benchmark::State& state)
{
    Scene* scene = SharedScene();
    if (!scene)
    {
        state.SkipWithError("cannot open the headless renderer or the packaged atlas");
        return;
    }
    int parts = int(state.range(0));
    scene->Frame(parts); // warm the text and atlas caches
    for (auto _ : state)
        scene->Frame(parts);
    // Frame clears the list at its start, so this is one frame's count, not the run's total.
    state.counters["triangles"] = double(scene->list.TriangleCount());
}
// 7 = the whole frame; 0 = clear only; 1, 2, 4 = board, sprites, text alone.
BENCHMARK(BM_UiHeavyFrame)->Arg(Scene::kAll)->Arg(0)->Arg(Scene::kBoard)->Arg(Scene::kSprites)->Arg(Scene::kText)->Unit(benchmark::kMillisecond);

// Times the board's way from draw items to vertices in the list; nothing is submitted to the
// device.
void BM_ProjectBoard(benchmark::State& state)
{
    Scene* scene = SharedScene();
    if (!scene)
    {
        state.SkipWithError("cannot open the headless renderer");
        return;
    }
    for (auto _ : state)
    {
        scene->list.Clear();
        scene->drawer.Draw(scene->list, scene->camera, scene->items);
        benchmark::DoNotOptimize(scene->list.Vertices().data());
    }
}
BENCHMARK(BM_ProjectBoard)->Unit(benchmark::kMicrosecond);

// Times layout alone, with no drawing, on a text that mixes Latin and Chinese characters.
void BM_TextLayout(benchmark::State& state)
{
    Scene* scene = SharedScene();
    if (!scene)
    {
        state.SkipWithError("cannot open the headless renderer");
        return;
    }
    TextStyle style;
    style.fontSize = 28;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene->text->Layout("Break every block on the desk 打破方块", style, {0, 0, 300, 200}));
}
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMicrosecond);

} // namespace
