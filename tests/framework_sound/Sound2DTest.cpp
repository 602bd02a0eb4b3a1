/*
 * Runs the sound player against a silent audio backend, with small generated WAV files and a sound
 * table held in memory. SampleSound2D turns a key into clip, delay, volume and loop through the
 * installed proxy, then starts an effect in Sound2D and remembers its id under the key. Sound2D
 * plays effects from a pool of reusable sources and sweeps finished ids as frames pass. Time moves
 * only when a test ticks the engine or updates the audio system, so clip ends are predictable. The
 * players, preferences and handlers are static, and the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/TweenManager.h"
#include "engine/store/Preferences.h"
#include "framework/ConfigManager.h"
#include "framework/SampleSound2D.h"
#include "framework/Sound2D.h"
#include "framework/Sound2DKey2AudioProxy.h"

using namespace engine;

namespace
{
// A fiftieth of a second, so the 100 ms clip lasts five frames and the 1000 ms clip fifty.
constexpr float kFrame = 0.02f;

// 8-bit mono PCM at 1000 Hz: one byte per millisecond.
void WriteWav(const std::filesystem::path& file, int milliseconds)
{
    // Bytes are put out lowest first by shifting, so the file comes out little-endian, as WAV
    // requires, whatever the byte order of the host.
    auto le32 = [](std::ofstream& o, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            o.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto le16 = [](std::ofstream& o, uint16_t v)
    {
        o.put(static_cast<char>(v & 0xff));
        o.put(static_cast<char>(v >> 8));
    };
    std::ofstream o(file, std::ios::binary);
    const uint32_t bytes = static_cast<uint32_t>(milliseconds);
    o.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data header make 36. A 100 ms file therefore stores 136.
    le32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    le32(o, 16);
    le16(o, 1);    // PCM
    le16(o, 1);    // mono
    le32(o, 1000); // rate
    le32(o, 1000); // bytes per second
    le16(o, 1);    // block align
    le16(o, 8);    // bits
    o.write("data", 4);
    le32(o, bytes);
    // Samples of 8-bit PCM are unsigned, so the midpoint 128 is silence, not 0.
    for (uint32_t i = 0; i < bytes; ++i)
        o.put(static_cast<char>(128));
}

// Collects messages of level Error and above for as long as it is in scope. The sink holds a raw
// pointer to this object, so it must stay in place, and its destructor clears the sink rather than
// restoring an earlier one. Captures should therefore not overlap.
struct LogCapture
{
    std::vector<std::string> errors;
    LogCapture()
    {
        Log::SetSink(
            [](LogLevel level, std::string_view message, void* user)
            {
                if (level >= LogLevel::Error)
                    static_cast<LogCapture*>(user)->errors.emplace_back(message);
            },
            this);
    }
    ~LogCapture() { Log::SetSink(nullptr, nullptr); }
    bool Has(std::string_view text) const
    {
        for (const auto& e : errors)
            if (e.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// Owns the audio system and the object that carries the player. Clip files are written once per
// suite, while the pool, key table and stored switches start empty for each test.
class Sound2DTest : public ::testing::Test
{
protected:
    static inline std::filesystem::path sRoot;

    static void SetUpTestSuite()
    {
        // The process id keeps test processes that run at the same time from sharing, and
        // deleting, one directory.
        sRoot = std::filesystem::temp_directory_path() / ("sound2d-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(sRoot / "Sounds");
        WriteWav(sRoot / "Sounds/short.wav", 100);
        WriteWav(sRoot / "Sounds/long.wav", 1000);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(sRoot); }

    void SetUp() override
    {
        Engine::Instance().ResetForTests();
        TweenManager::Instance().Clear();
        Resources::SetDataRoot(sRoot);
        Preferences::Instance().DeleteAll();
        Sound2D::ResetForTests();
        SampleSound2D::ResetForTests();
        ConfigManager::SetTextSource(
            [](const std::string& name) -> std::optional<std::string>
            {
                // Fields are split by %^% and rows by %-%, in the order key, clip, delay, volume,
                // loop. So 2050 waits 0.5 s, 2060 loops at volume 0.25, and 2099 names a clip that
                // is never written.
                if (name == "SoundTemplate")
                    return "2044%^%Sounds/short%^%0%^%0.5%^%false%-%"
                           "2034%^%Sounds/long%^%0%^%1%^%false%-%"
                           "2050%^%Sounds/short%^%0.5%^%1%^%false%-%"
                           "2060%^%Sounds/long%^%0%^%0.25%^%true%-%"
                           "2099%^%Sounds/absent%^%0%^%1%^%false";
                return "unused%^%";
            });
        ConfigManager::Reset();
        Sound2DKey2AudioProxy::Install();

        audio = std::make_unique<AudioSystem>(CreateSilentBackend());
        AudioSystem::SetCurrent(audio.get());
        app = GameObject::Create("__app__");
    }
    void TearDown() override
    {
        // Objects go while the audio system still exists, since their sources play through it. The
        // system is destroyed further down, after it has stopped being the current one.
        Engine::Instance().ResetForTests();
        TweenManager::Instance().Clear();
        Sound2D::ResetForTests();
        SampleSound2D::ResetForTests();
        SampleSound2D::OnKey2Audio = nullptr;
        SampleSound2D::OnKey2AudioNoParam = nullptr;
        // Unregister before destroying; otherwise the current pointer would refer to a dead
        // system.
        AudioSystem::SetCurrent(nullptr);
        audio.reset();
        ConfigManager::SetTextSource(nullptr);
        ConfigManager::sInitialized = false;
        Resources::SetDataRoot({});
        Preferences::Instance().DeleteAll();
        Time::SetTimeScale(1.0f);
    }

    // The player is created on demand so tests can store switches first.
    void StartPlayer() { app->AddComponent<Sound2D>(); }
    void Run(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame. Without it, a quotient such as 0.2 / 0.02 that
        // lands just under 10 would be cut to 9 frames.
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i)
            Engine::Instance().Tick(kFrame);
    }
    // Tells apart a key that is not in the table (-1) from one that was asked for but started
    // nothing (0).
    static int Id(const std::string& key)
    {
        auto it = SampleSound2D::SoundKeys().find(key);
        return it == SampleSound2D::SoundKeys().end() ? -1 : it->second;
    }

    std::unique_ptr<AudioSystem> audio;
    GameObject* app = nullptr;
};

TEST_F(Sound2DTest, IdsCountFromOneAlsoForAClipThatFailsToLoad)
{
    StartPlayer();
    LogCapture log;
    SampleSound2D::PlayEffect("2044");
    EXPECT_EQ(Id("2044"), 1);
    // The missing clip still takes an id and a source, so the failure shows up as an effect that
    // is not playing and not as a missing entry.
    SampleSound2D::PlayEffect("2099");
    EXPECT_EQ(Id("2099"), 2);
    EXPECT_TRUE(log.Has("Sounds/absent"));
    ASSERT_NE(Sound2D::QueryEffect(2), nullptr);
    EXPECT_FALSE(Sound2D::IsEffectPlaying(2)) << "a source without a clip plays nothing";
    Run(kFrame);
    EXPECT_EQ(Sound2D::QueryEffect(2), nullptr) << "the failed effect's id is swept";
    SampleSound2D::PlayEffect("2044");
    // Ids are not handed out again after a sweep. The key moves from 1 to 3 although its first
    // effect, 20 ms into a 100 ms clip, is still sounding.
    EXPECT_EQ(Id("2044"), 3);
    EXPECT_TRUE(SampleSound2D::IsEffectPlaying("2044"));
}

TEST_F(Sound2DTest, PoolGrowsOnlyWhileEverySourcePlaysAndReusesTheFirstFreeOne)
{
    StartPlayer();
    const int first = Sound2D::PlayEffect("Sounds/short");
    const int second = Sound2D::PlayEffect("Sounds/short");
    AudioSource* firstSource = Sound2D::QueryEffect(first);
    ASSERT_NE(firstSource, nullptr);
    EXPECT_NE(Sound2D::QueryEffect(second), firstSource);
    EXPECT_EQ(Sound2D::EffectSourceCount(), 2u);

    // Twice the length of the clip, so both effects end and a frame passes in which their ids can
    // be swept.
    Run(0.2f);
    EXPECT_EQ(Sound2D::TrackedEffectCount(), 0u) << "both ended and were swept";
    const int third = Sound2D::PlayEffect("Sounds/short");
    // The id goes on counting while the source is recycled: effect 3 plays on the source of effect
    // 1, and the pool stays at two.
    EXPECT_EQ(third, 3);
    EXPECT_EQ(Sound2D::QueryEffect(third), firstSource);
    EXPECT_EQ(Sound2D::EffectSourceCount(), 2u);
}

TEST_F(Sound2DTest, StopEffectOfAKeyStartedTwiceStopsOnlyTheLaterEffect)
{
    StartPlayer();
    SampleSound2D::PlayEffect("2034");
    AudioSource* earlier = SampleSound2D::QueryEffect("2034");
    // The second start overwrites the id stored under the key. The first effect plays on, but from
    // here it can be reached only by its own id.
    SampleSound2D::PlayEffect("2034");
    AudioSource* later = SampleSound2D::QueryEffect("2034");
    ASSERT_NE(earlier, later);

    SampleSound2D::StopEffect("2034");
    EXPECT_TRUE(earlier->IsPlaying());
    EXPECT_FALSE(later->IsPlaying());
    EXPECT_EQ(SampleSound2D::SoundKeys().count("2034"), 0u);
    // Id 1 is the earlier effect, still tracked by Sound2D after the key has been forgotten.
    EXPECT_TRUE(Sound2D::IsEffectPlaying(1));

    SampleSound2D::StopEffect("2034"); // forgotten key: nothing happens
    EXPECT_TRUE(earlier->IsPlaying());
}

TEST_F(Sound2DTest, KeysNeverPlayedOrAlreadySweptReadAsSilent)
{
    StartPlayer();
    EXPECT_FALSE(SampleSound2D::IsEffectPlaying("2034"));
    EXPECT_EQ(SampleSound2D::GetEffectTime("2034"), 0.0f);
    EXPECT_EQ(SampleSound2D::QueryEffect("2034"), nullptr);

    SampleSound2D::PlayEffect("2034");
    Run(0.2f);
    EXPECT_NEAR(SampleSound2D::GetEffectTime("2034"), 0.2f, 1e-3f);
    SampleSound2D::PlayEffect("2044");
    // Now 0.4 s into the 1 s clip and 0.2 s after the start of the 100 ms clip, so one key is live
    // and the other already swept.
    Run(0.2f);
    EXPECT_FALSE(SampleSound2D::IsEffectPlaying("2044"));
    EXPECT_EQ(SampleSound2D::GetEffectTime("2044"), 0.0f);
    SampleSound2D::StopEffect("2044"); // swept: only forgets the key
    EXPECT_TRUE(SampleSound2D::IsEffectPlaying("2034"));
}

TEST_F(Sound2DTest, StoredEffectSwitchIsReadOnceAndOnlyOneMeansMuted)
{
    const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& [stored, muted] : cases)
    {
        // Each case needs the cached switch forgotten. The engine reset also destroys the old app
        // object, so a new one has to be made before the player can be added.
        Sound2D::ResetForTests();
        Engine::Instance().ResetForTests();
        app = GameObject::Create("__app__");
        Preferences::Instance().SetInt(Sound2D::kSoundEffectMuteKey, stored);
        StartPlayer();
        const int id = Sound2D::PlayEffect("Sounds/long");
        EXPECT_EQ(Sound2D::QueryEffect(id)->Mute(), muted) << "stored " << stored;
        EXPECT_EQ(SampleSound2D::IsSoundEffectMute(), muted) << "stored " << stored;

        // Writes the opposite value directly into the preferences, past the setter. A player that
        // read the store again would change its answer here.
        Preferences::Instance().SetInt(Sound2D::kSoundEffectMuteKey, muted ? 0 : 1);
        EXPECT_EQ(Sound2D::IsSoundEffectMute(), muted) << "later reads keep the first one";
    }
}

TEST_F(Sound2DTest, TogglingTheEffectSwitchAppliesToEveryPooledSourceAtOnce)
{
    Preferences::Instance().SetInt(Sound2D::kSoundEffectMuteKey, 1);
    StartPlayer();
    AudioSource* finished = Sound2D::QueryEffect(Sound2D::PlayEffect("Sounds/short"));
    AudioSource* sounding = Sound2D::QueryEffect(Sound2D::PlayEffect("Sounds/long"));
    // Long enough to finish the 100 ms clip but not the 1000 ms one, leaving one idle and one
    // sounding source in the pool.
    Run(0.2f);
    ASSERT_TRUE(sounding->IsPlaying());
    ASSERT_FALSE(finished->IsPlaying());
    EXPECT_TRUE(sounding->Mute());

    SampleSound2D::SetIsSoundEffectMute(!SampleSound2D::IsSoundEffectMute());
    EXPECT_FALSE(sounding->Mute()) << "an effect already sounding";
    EXPECT_FALSE(finished->Mute()) << "an idle pooled source";
    EXPECT_TRUE(sounding->IsPlaying());
    // -1 is the fallback for a missing entry, so reading 0 proves that the setter stored the new
    // state.
    EXPECT_EQ(Preferences::Instance().GetInt(Sound2D::kSoundEffectMuteKey, -1), 0);

    SampleSound2D::SetIsSoundEffectMute(true);
    EXPECT_TRUE(sounding->Mute());
    EXPECT_EQ(Preferences::Instance().GetInt(Sound2D::kSoundEffectMuteKey, -1), 1);
    // The clip is started after the switch was set, so new effects must pick up the mute and not
    // just those already in the pool.
    EXPECT_TRUE(Sound2D::QueryEffect(Sound2D::PlayEffect("Sounds/short"))->Mute());
}

TEST_F(Sound2DTest, ResolverFailuresPlayNothingAndKeepTheKeyAtZero)
{
    StartPlayer();
    {
        SampleSound2D::OnKey2Audio = nullptr;
        SampleSound2D::OnKey2AudioNoParam = nullptr;
        LogCapture log;
        SampleSound2D::PlayEffect("2044");
        // Calls the overload with explicit parameters as well, so both ways of starting a key are
        // tried without a handler, and each logs one error.
        SampleSound2D::PlayEffect("2034", true, 0.0f, 1.0f);
        ASSERT_EQ(log.errors.size(), 2u);
        EXPECT_EQ(log.errors[0], "必须做一个Key转audio信息的代理！");
        EXPECT_EQ(log.errors[1], "必须做一个Key转audio信息的代理！");
        // Zero rather than -1: the key was entered in the table before resolving failed, and no
        // effect id was assigned to it.
        EXPECT_EQ(Id("2044"), 0);
        EXPECT_EQ(Id("2034"), 0);
    }
    {
        Sound2DKey2AudioProxy::Install();
        LogCapture log;
        // The handlers are back, but the table has no row for this key, so the failure now comes
        // from the lookup and the message quotes the key.
        SampleSound2D::PlayEffect("7777");
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("\"7777\""), std::string::npos);
        EXPECT_EQ(Id("7777"), 0);
    }
    // Failures stop before a source is requested, so the pool has not grown.
    EXPECT_EQ(Sound2D::EffectSourceCount(), 0u);
    EXPECT_EQ(Sound2D::TrackedEffectCount(), 0u);
}

TEST_F(Sound2DTest, TableRowGivesClipLoopDelayAndVolume)
{
    StartPlayer();
    SampleSound2D::PlayEffect("2060");
    AudioSource* looped = SampleSound2D::QueryEffect("2060");
    ASSERT_NE(looped, nullptr);
    ASSERT_NE(looped->Clip(), nullptr);
    EXPECT_EQ(looped->Clip()->Path(), "Sounds/long");
    EXPECT_TRUE(looped->Loop());
    EXPECT_FLOAT_EQ(looped->Volume(), 0.25f);

    // The caller's parameters replace the table's; only the clip is resolved.
    SampleSound2D::PlayEffect("2044", true, 0.0f, 0.75f);
    AudioSource* custom = SampleSound2D::QueryEffect("2044");
    EXPECT_TRUE(custom->Loop());
    EXPECT_FLOAT_EQ(custom->Volume(), 0.75f);
    // Five times the clip's length; the table row for 2044 says not to loop, so only the caller's
    // flag can keep it sounding.
    Run(0.5f);
    EXPECT_TRUE(custom->IsPlaying()) << "a looping short clip keeps sounding";
}

TEST_F(Sound2DTest, DelayedEffectIsNeitherSweptNorReusedWhileItWaits)
{
    StartPlayer();
    SampleSound2D::PlayEffect("2050"); // 0.5 s delay
    AudioSource* waiting = SampleSound2D::QueryEffect("2050");
    // Still inside the 0.5 s delay. The effect counts as playing so that the sweep leaves its id
    // alone, while its position stays at 0.
    Run(0.3f);
    EXPECT_TRUE(SampleSound2D::IsEffectPlaying("2050"));
    EXPECT_EQ(SampleSound2D::GetEffectTime("2050"), 0.0f);
    const int other = Sound2D::PlayEffect("Sounds/short");
    // Handing out the waiting source here would overwrite the pending sound, so the pool has to
    // supply another one.
    EXPECT_NE(Sound2D::QueryEffect(other), waiting);
    // Brings the total to 0.6 s, past the delay, so the position has moved off zero.
    Run(0.3f);
    EXPECT_TRUE(waiting->IsPlaying());
    EXPECT_GT(SampleSound2D::GetEffectTime("2050"), 0.0f);
}

TEST_F(Sound2DTest, StaleIdOfAReusedSourceStopsNothing)
{
    StartPlayer();
    const int older = Sound2D::PlayEffect("Sounds/short");
    AudioSource* source = Sound2D::QueryEffect(older);
    // The clip ends between frames: no sweep has seen it yet.
    audio->Update(0.2);
    ASSERT_FALSE(source->IsPlaying());
    ASSERT_EQ(Sound2D::QueryEffect(older), source) << "not swept yet";
    // The older effect has ended, so its source is free and is taken again while the old id has
    // not been swept. Two ids have now referred to the same source.
    const int newer = Sound2D::PlayEffect("Sounds/long");
    ASSERT_EQ(Sound2D::QueryEffect(newer), source);

    // Stopping by source alone would silence the newer effect; the old id must no longer have a
    // hold on it.
    Sound2D::StopEffect(older);
    EXPECT_TRUE(Sound2D::IsEffectPlaying(newer));
    EXPECT_EQ(Sound2D::QueryEffect(older), nullptr);
}

TEST_F(Sound2DTest, BackgroundMusicCrossFadesOnUnscaledTime)
{
    StartPlayer();
    // Scale 0 stands for a paused game; a fade that ran on scaled time would stay at volume 0.
    Time::SetTimeScale(0.0f);
    Sound2D::PlayBackground("Sounds/long", 0.8f, 0.2f, 0.0f);
    AudioSource* first = Sound2D::BackgroundSource();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Loop());
    EXPECT_FLOAT_EQ(first->Volume(), 0.0f);
    // 0.3 s covers the 0.2 s fade in full, so the volume rests exactly at its 0.8 target.
    Run(0.3f);
    EXPECT_FLOAT_EQ(first->Volume(), 0.8f) << "faded in although the game is paused";

    Sound2D::PlayBackground("Sounds/long", 0.5f, 0.2f, 0.2f);
    // Asking for the clip that is already playing keeps the same source instead of fading to a
    // second copy of it.
    EXPECT_EQ(Sound2D::BackgroundSource(), first) << "the same music already playing";

    Sound2D::SetIsBackgroundMute(true);
    EXPECT_TRUE(first->Mute());
    Sound2D::PlayBackground("Sounds/short", 0.5f, 0.2f, 0.2f);
    AudioSource* second = Sound2D::BackgroundSource();
    EXPECT_NE(second, first);
    // The switch was set while the first source was playing, so the one that takes over has to
    // inherit it.
    EXPECT_TRUE(second->Mute());
    EXPECT_EQ(Sound2D::LastClipResName(), "Sounds/short");

    Sound2D::StopBackground();
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_EQ(Sound2D::LastClipResName(), "");
    // Stopping the music clears the clip name but leaves the stored switch as it was set.
    EXPECT_EQ(Preferences::Instance().GetInt(Sound2D::kBackgroundMuteKey, -1), 1);
}

TEST_F(Sound2DTest, PlayerOpensASilentSystemOfItsOwnWhenTheAppHasNone)
{
    // The fixture's system stays alive but is no longer registered, so the player finds none when
    // it starts.
    AudioSystem::SetCurrent(nullptr);
    // Ids begin at 1, which leaves 0 free to mean that nothing was started.
    EXPECT_EQ(Sound2D::PlayEffect("Sounds/short"), 0) << "no player yet";
    Engine::Instance().SetHeadless(true);
    StartPlayer();
    ASSERT_NE(AudioSystem::Current(), nullptr);
    EXPECT_FALSE(AudioSystem::Current()->HasDevice());
    const int id = Sound2D::PlayEffect("Sounds/short");
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(Sound2D::IsEffectPlaying(id));
    // No test code updates the audio here; the 100 ms clip can end only if engine ticks advance
    // the player's own system.
    Run(0.2f);
    EXPECT_FALSE(Sound2D::IsEffectPlaying(id)) << "the loop drives the audio clock";

    Sound2D::ResetForTests();
    // The player created this system, so its reset also has to unregister it and leave no current
    // system behind.
    EXPECT_EQ(AudioSystem::Current(), nullptr);
}

} // namespace
