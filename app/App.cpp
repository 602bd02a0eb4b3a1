#include "app/App.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/net/WebRequests.h"
#include "engine/store/Preferences.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Display.h"
#include "engine/ui/InputScript.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/UIKinds.h"
#include "editor/EditorScenes.h"
#include "framework/FrameworkKinds.h"
#include "framework/LoadingScene.h"
#include "framework/LocalizeTexts.h"
#include "framework/SaveNotice.h"
#include "game/Ball.h"
#include "game/BoardKinds.h"
#include "game/GameApplication.h"
#include "game/GameManager.h"
#include "game/GameScenes.h"
#include "home/HomeScenes.h"
#include "platform/PlatformSetup.h"

using namespace engine;

namespace
{
volatile std::sig_atomic_t gStopSignal = 0;

void OnStopSignal(int) { gStopSignal = 1; }

void UseDummyDrivers()
{
    // The renderer and the audio back-end open SDL with these.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}
} // namespace

std::optional<int> StartApp(const std::string& program, const std::vector<std::string>& args)
{
    Settings settings;
    std::string error;
    if (!ParseCommandLine(args, settings, error))
    {
        std::fprintf(stderr, "%s: %s\n\n%s", program.c_str(), error.c_str(), CommandLineUsage(program).c_str());
        return 2;
    }
    if (settings.help)
    {
        std::fputs(CommandLineUsage(program).c_str(), stdout);
        return 0;
    }
    Settings::Current() = settings;

    if (!settings.dataDir.empty())
        Paths::SetUserDataDir(settings.dataDir);
    auto logFile = Paths::UserDataDir() / "brekka.log";
    // Player progress lives in the preference store in the user data folder.
    auto prefsFile = Paths::UserDataDir() / "prefs.sqlite3";
    if (!Log::OpenFile(logFile.string()))
        Log::Warning("Cannot open the log file {0}", logFile.string());
    if (settings.headless)
    {
        UseDummyDrivers();
        // The same local moments on every headless run: 2026-06-01 10:00
        // at the first frame, moving with the frames.
        Clock::UseGameTime(*TicksFromDateTime({2026, 6, 1, 10, 0, 0}));
    }
    // The store logs what it could not do; the player is told on screen.
    Preferences::OpenInstance(prefsFile.string());

    Engine& engine = Engine::Instance();
    engine.SetHeadless(settings.headless);

    std::string platformError;
    if (!ConfigurePlatform(settings, platformError))
    {
        std::fprintf(stderr, "%s: %s\n\n%s", program.c_str(), platformError.c_str(),
                     CommandLineUsage(program).c_str());
        Log::CloseFile();
        return 2;
    }

    UIKinds::RegisterAll();
    RegisterRenderKinds();
    RegisterFrameworkKinds();
    SaveNotice::Install();
    RegisterLoadingScenes();
    RegisterBoardKinds();
    RegisterBoardScenes();
    RegisterAimKinds();
    // The win popup's daily button reaches the wheel one layer up.
    LevelSceneSetup levelScene;
    levelScene.openDailyWheel = &OpenDailyWheelFromWin;
    RegisterLevelScene(std::move(levelScene));
    RegisterHomeScenes();
    RegisterEditorScenes();
    RegisterGameScenes();
    GameApplication::InstallHooks();
    LocalizeTexts::ApplyLanguageSetting(settings.lang);
    Physics2D::Install();
    WebRequests::AttachToMainLoop();

    if (!settings.script.empty())
    {
        std::string scriptError;
        auto script = InputScript::Load(settings.script, scriptError);
        if (!script)
        {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), scriptError.c_str());
            Log::CloseFile();
            return 2;
        }
        InputSystem::Instance().SetScript(std::move(*script));
    }

    DisplayOptions display;
    display.headless = settings.headless;
    display.aspect = ParseAspectPreset(settings.aspect).value_or(AspectPreset::Portrait9x16);
    display.screenshotDir = settings.screenshotDir;
    if (!Display::Instance().Open(display))
    {
        Log::Fatal("The display could not be opened");
        Log::CloseFile();
        return 1;
    }

    if (!SceneManager::IsRegistered(kEmptyStartScene))
        SceneManager::Register(kEmptyStartScene, [](Scene&) {});
    std::string start = settings.scene.empty() ? kEmptyStartScene : settings.scene;
    if (!SceneManager::IsRegistered(start))
    {
        std::string known;
        for (const std::string& name : SceneManager::RegisteredNames())
            known += (known.empty() ? "" : ", ") + name;
        std::fprintf(stderr, "%s: no scene is registered as '%s'; the scenes are: %s\n", program.c_str(),
                     start.c_str(), known.c_str());
        Log::CloseFile();
        return 2;
    }
    // A developer entry into a named scene keeps that scene instead of the
    // start-up's switch to the home screen.
    if (!settings.scene.empty())
        GameApplication::StartupScene.clear();
    // The level entry stores the level as the player's current one, so the
    // level screen, and the next level after a win, go on from there.
    else if (settings.level)
    {
        Preferences::Instance().SetInt(GameManager::kLevelIndexKey, *settings.level);
        GameApplication::StartupScene = "GameScene";
    }
    SceneManager::LoadScene(start);

    // The application object carries the facade and runs the start-up (the
    // scene may already have asked for it).
    GameApplication::Instance();

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    engine.AddHook(LoopStage::EndOfFrame, "app-stop-signal", [] {
        if (gStopSignal)
            Engine::Instance().RequestQuit();
    });

    Log::Info("Start: scene '{0}', {1}", start, settings.headless ? "headless" : "windowed");
    return std::nullopt;
}

int StopApp(long long frames)
{
    // Every object gets its OnDisable/OnDestroy while the display still exists.
    GameApplication::SetShuttingDown(true);
    World::Instance().Reset();
    Display::Instance().Close();
    int fatal = Log::FatalCount();
    Log::Info("Stop after {0} frames{1}", frames, fatal ? Format(", {0} fatal errors", fatal) : std::string());
    Log::CloseFile();
    return fatal > 0 ? 1 : 0;
}

int RunApp(const std::string& program, const std::vector<std::string>& args)
{
    if (std::optional<int> early = StartApp(program, args))
        return *early;
    return StopApp(Engine::Instance().Run(Settings::Current().frames));
}
