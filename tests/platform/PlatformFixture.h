#pragma once

// A facade on a fresh application object over a scripted simulated native
// layer, with the log captured, a temporary user data folder and game time
// advanced by whole engine frames.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/store/Preferences.h"
#include "platform/NativeMessageDispatcher.h"
#include "platform/SimulatedNativeLayer.h"
#include "platform/VornApplicationImp.h"

namespace platformtest
{

struct LogLine
{
    engine::LogLevel level;
    std::string text;
};

class PlatformFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::Log::SetStderrEnabled(false);
        engine::Log::SetSink(&PlatformFixture::Sink, this);
        engine::Engine::Instance().ResetForTests();
        NativeMessageDispatcher::Instance().Clear();
        mDir = std::filesystem::temp_directory_path() /
               ("brekka-platform-" + std::to_string(::getpid()) + "-" + std::to_string(sCounter++));
        std::filesystem::remove_all(mDir);
        std::filesystem::create_directories(mDir);
        engine::Paths::SetUserDataDir(mDir / "user");
        engine::Preferences::Instance().DeleteAll();
        mAudio = std::make_unique<engine::AudioSystem>(true);
        engine::AudioSystem::SetCurrent(mAudio.get());

        auto& hooks = VornApplication::GetHooks();
        mSavedHooks = hooks;
        hooks.showWaitingDialog = [this] { ++mDialogShown; };
        hooks.hideWaitingDialog = [this] { ++mDialogHidden; };
        hooks.quitApplication = [this] { ++mQuitRequests; };
        VornApplication::SetRemoteConfigBaseUrl("");

        mLayer = std::make_shared<SimulatedNativeLayer>();
        VornApplicationAndroidImp::SetDefaultBridge(mLayer);
    }

    void TearDown() override
    {
        engine::Engine::Instance().ResetForTests();
        NativeMessageDispatcher::Instance().Clear();
        VornApplicationAndroidImp::SetDefaultBridge(nullptr);
        VornApplicationImp::SetBackend(PlatformBackend::Standalone);
        VornApplicationStandaloneImp::SetCoinSource(nullptr);
        VornApplication::GetHooks() = mSavedHooks;
        VornApplication::SetRemoteConfigBaseUrl("");
        engine::AudioSystem::SetCurrent(nullptr);
        mAudio.reset();
        engine::Resources::SetDataRoot({});
        engine::Paths::SetUserDataDir({});
        engine::Log::SetSink(nullptr, nullptr);
        std::error_code ec;
        std::filesystem::remove_all(mDir, ec);
    }

    // The facade over a back-end, made the way the application object is.
    VornApplication* CreateApp(PlatformBackend backend = PlatformBackend::AndroidSim)
    {
        VornApplicationImp::SetBackend(backend);
        engine::GameObject* go = engine::GameObject::Create("Application");
        return VornApplicationImp::AddTo(go);
    }

    // Whole frames of `dt` game seconds; native messages are delivered in each.
    void Advance(double seconds, float dt = 0.05f)
    {
        for (double t = 0; t < seconds - 1e-6; t += dt)
            engine::Engine::Instance().Tick(dt);
    }
    // Delivers messages already posted, without moving game time.
    void Deliver() { NativeMessageDispatcher::Instance().DeliverPending(); }

    bool Logged(const std::string& text) const
    {
        std::lock_guard lock(mLogMutex);
        return std::any_of(mLog.begin(), mLog.end(), [&](const LogLine& l) { return l.text == text; });
    }
    bool LogContains(const std::string& part) const
    {
        std::lock_guard lock(mLogMutex);
        return std::any_of(mLog.begin(), mLog.end(),
                           [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
    }
    std::vector<LogLine> LogLines() const
    {
        std::lock_guard lock(mLogMutex);
        return mLog;
    }
    void ClearLog()
    {
        std::lock_guard lock(mLogMutex);
        mLog.clear();
    }

    std::filesystem::path mDir;
    std::shared_ptr<SimulatedNativeLayer> mLayer;
    std::unique_ptr<engine::AudioSystem> mAudio;
    int mDialogShown = 0;
    int mDialogHidden = 0;
    int mQuitRequests = 0;

private:
    static void Sink(engine::LogLevel level, std::string_view message, void* user)
    {
        auto* self = static_cast<PlatformFixture*>(user);
        std::lock_guard lock(self->mLogMutex);
        self->mLog.push_back({level, std::string(message)});
    }

    mutable std::mutex mLogMutex;
    std::vector<LogLine> mLog;
    VornApplication::Hooks mSavedHooks;
    static inline int sCounter = 0;
};

} // namespace platformtest
