/*
 * Tests clip loading, single sources, the effect pool and the SDL output of the audio system. The
 * source, system and pool tests build AudioSystem with true, which leaves it without a device, so
 * playback moves only when RunFor steps Update and times can be checked exactly. The device tests
 * instead pick an SDL driver through the environment and then build the system with its defaults.
 * EffectPool sits on top of AudioSystem: it hands out ids and maps them to reusable sources, and
 * much of the testing is about when an id may still reach its source.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/EffectPool.h"
#include "engine/core/Log.h"

using namespace engine;

namespace
{

// Packaged clips: 60 ms and 120 ms long.
const char* const kShort = "Sounds/button_click";
const char* const kLonger = "Sounds/bounce_1";

// Collects log lines of Warning and above while it is in scope. The sink keeps a raw pointer to
// this object, so it must not be copied or moved. The destructor clears the sink instead of
// restoring an earlier one, so two captures must not be nested.
struct LogCapture
{
    std::vector<std::string> lines;
    LogCapture()
    {
        Log::SetSink(
            [](LogLevel level, std::string_view message, void* user)
            {
                if (level >= LogLevel::Warning)
                    static_cast<LogCapture*>(user)->lines.emplace_back(message);
            },
            this);
    }
    ~LogCapture() { Log::SetSink(nullptr, nullptr); }
};

// Sets an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : mName(name)
    {
        // The old value is copied into a string first, because setenv may invalidate the pointer
        // that getenv returned.
        if (const char* old = std::getenv(name))
            mOld = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        // A variable that did not exist has to be unset again; setting it to an empty string would
        // leave it defined for later tests.
        if (mOld)
            setenv(mName.c_str(), mOld->c_str(), 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName;
    // No value means the variable was not defined, which differs from being defined as empty.
    std::optional<std::string> mOld;
};

// Steps the audio clock in frames of 1/60 s.
void RunFor(AudioSystem& audio, double seconds)
{
    // The small margin absorbs rounding in the summed steps. RunFor(0.1) should take 6 steps, but
    // if the sum came out just under 0.1 a seventh would run. A length that is no multiple of 1/60
    // s is rounded up: 0.02 takes two steps.
    for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0)
        audio.Update(1.0 / 60.0);
}

} // namespace

TEST(AudioSource, PlaysAClipForItsLengthOnTheAudioClock)
{
    AudioSystem audio(true);
    ASSERT_FALSE(audio.HasDevice());
    auto clip = audio.LoadClip(kLonger);
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->Length(), 0.12, 0.001);
    EXPECT_EQ(audio.LoadClip(kLonger), clip) << "clips are cached by path";

    auto source = audio.CreateSource();
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "no clip, nothing plays";

    source->SetClip(clip);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    RunFor(audio, 0.05);
    EXPECT_NEAR(source->Time(), 0.05, 0.002);
    // The clock is now at about 0.15 s, past the 0.12 s length, and the position has gone back to
    // zero.
    RunFor(audio, 0.1);
    EXPECT_FALSE(source->IsPlaying()) << "a clip ends by itself";
    EXPECT_EQ(source->Time(), 0.0);

    source->SetLoop(true);
    source->Play();
    // 0.3 s is two full passes of 0.12 s plus 0.06 s, hence the 0.24 taken off below.
    RunFor(audio, 0.3);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.3 - 0.24, 0.002) << "a loop's position wraps";
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioSource, ADelayedSourceCountsAsPlayingWhileItWaits)
{
    AudioSystem audio(true);
    auto source = audio.CreateSource();
    source->SetClip(audio.LoadClip(kShort));
    source->PlayDelayed(0.5);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->IsWaiting());
    RunFor(audio, 0.45);
    EXPECT_TRUE(source->IsWaiting());
    EXPECT_EQ(source->Time(), 0.0);
    // At 0.55 s the 0.5 s delay is over and the 0.06 s clip is about 0.05 s in, so it still
    // sounds. The next 0.1 s carries the clock past its end at about 0.56 s.
    RunFor(audio, 0.1);
    EXPECT_FALSE(source->IsWaiting());
    EXPECT_TRUE(source->IsPlaying()) << "started after its delay";
    RunFor(audio, 0.1);
    EXPECT_FALSE(source->IsPlaying());

    source->PlayDelayed(1.0);
    source->Stop();
    RunFor(audio, 1.5);
    EXPECT_FALSE(source->IsPlaying()) << "a stopped delay never starts";
}

// Loading the same missing path twice must leave one line in the log, so a clip requested over and
// over does not flood it. A path that climbs with ".." or starts at the root gives null, even when
// it ends in the name of a packaged clip.
TEST(AudioSystem, MissingClipIsLoggedOnceAndRefusedPathsLoadNothing)
{
    AudioSystem audio(true);
    LogCapture log;
    EXPECT_EQ(audio.LoadClip("Sounds/no_such_clip"), nullptr);
    EXPECT_EQ(audio.LoadClip("Sounds/no_such_clip"), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(audio.LoadClip("../data/Sounds/button_click"), nullptr);
    EXPECT_EQ(audio.LoadClip("/etc/passwd"), nullptr);
}

// The channel gets source volume times listener volume, here 0.5 * 0.5 = 0.25, and each setter
// passes it on at once, with no Update between. Mute is kept apart from the volume, so unmuting
// brings 0.5 back. Both volumes are clamped: 3.0 becomes 1.0 and -1.0 becomes 0.0.
TEST(AudioSystem, MuteAndListenerVolumeScaleTheChannel)
{
    AudioSystem audio(true);
    auto source = audio.CreateSource();
    const int channel = source->Channel();
    source->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.Backend().Volume(channel), 0.5f);
    audio.SetListenerVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.Backend().Volume(channel), 0.25f);
    source->SetMute(true);
    EXPECT_FLOAT_EQ(audio.Backend().Volume(channel), 0.0f);
    audio.SetListenerVolume(1.0f);
    EXPECT_FLOAT_EQ(audio.Backend().Volume(channel), 0.0f) << "mute holds under any listener volume";
    source->SetMute(false);
    EXPECT_FLOAT_EQ(audio.Backend().Volume(channel), 0.5f);
    source->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(source->Volume(), 1.0f);
    audio.SetListenerVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio.ListenerVolume(), 0.0f);
}

TEST(EffectPool, IdsCountUpAndSourcesAreReusedOnlyWhenFree)
{
    AudioSystem audio(true);
    EffectPool pool(audio);
    LogCapture log;
    // The arguments are the clip path, looping, the delay in seconds and the volume.
    EXPECT_EQ(pool.Play(kShort, false, 0.0f, 1.0f), 1);
    EXPECT_EQ(pool.Play(kShort, false, 0.0f, 1.0f), 2);
    EXPECT_EQ(pool.SourceCount(), 2u) << "two at once need two sources";
    EXPECT_EQ(pool.Play("Sounds/no_such_clip", false, 0.0f, 1.0f), 3) << "a failed clip still takes an id";
    EXPECT_FALSE(pool.IsPlaying(3));

    // 0.1 s outlasts both 0.06 s clips, so the sweep can drop their ids and free their sources.
    // The failed third play had also taken a source, which is why the count stays at three below.
    RunFor(audio, 0.1);
    pool.Sweep();
    EXPECT_EQ(pool.ActiveIds(), 0u);
    const int id = pool.Play(kShort, false, 0.0f, 1.0f);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(pool.SourceCount(), 3u) << "no new source once one is free";
    EXPECT_EQ(pool.Query(4)->Channel(), 0) << "the first free source of the pool";
    EXPECT_FALSE(pool.IsPlaying(99));
    EXPECT_EQ(pool.Time(99), 0.0);
}

TEST(EffectPool, StoppingAFinishedEffectLeavesANewerOneOnItsSourceAlone)
{
    AudioSystem audio(true);
    EffectPool pool(audio);
    const int old = pool.Play(kShort, false, 0.0f, 1.0f);
    RunFor(audio, 0.1); // it ends, but no sweep has run yet
    const int newer = pool.Play(kLonger, false, 0.0f, 1.0f);
    ASSERT_EQ(pool.SourceCount(), 1u) << "the finished effect's source is taken again";
    // The old id was never swept, yet its source now belongs to the newer effect. Taking a source
    // over must cut the old id loose, or this call would silence the wrong sound.
    pool.Stop(old);
    EXPECT_TRUE(pool.IsPlaying(newer));
    EXPECT_EQ(pool.Query(old), nullptr);
}

TEST(EffectPool, StopOfTheLatestIdStopsOnlyThatEffect)
{
    AudioSystem audio(true);
    EffectPool pool(audio);
    // Both effects loop, so neither can end by itself and only Stop or StopAll explains a silent
    // one.
    const int first = pool.Play(kLonger, true, 0.0f, 1.0f);
    const int second = pool.Play(kLonger, true, 0.0f, 1.0f);
    pool.Stop(second);
    EXPECT_TRUE(pool.IsPlaying(first));
    EXPECT_FALSE(pool.IsPlaying(second));
    pool.StopAll();
    EXPECT_FALSE(pool.IsPlaying(first));
    EXPECT_EQ(pool.ActiveIds(), 0u);
}

TEST(EffectPool, WaitingEffectsAreNeitherSweptNorReused)
{
    AudioSystem audio(true);
    EffectPool pool(audio);
    const int delayed = pool.Play(kShort, false, 0.4f, 1.0f);
    // Half of the 0.4 s delay has passed. The source makes no sound yet but counts as playing, so
    // the sweep must keep it and the next Play needs a second source.
    RunFor(audio, 0.2);
    pool.Sweep();
    EXPECT_TRUE(pool.IsPlaying(delayed));
    pool.Play(kShort, false, 0.0f, 1.0f);
    EXPECT_EQ(pool.SourceCount(), 2u);
    // At 0.45 s the delayed clip is about 0.05 s into its 0.06 s. A noticeably longer run would
    // end it, and the time would read zero again.
    RunFor(audio, 0.25);
    EXPECT_GT(pool.Time(delayed), 0.0);
}

TEST(EffectPool, MuteReachesEffectsAlreadySoundingAndLaterOnes)
{
    AudioSystem audio(true);
    EffectPool pool(audio);
    pool.SetMute(true);
    const int a = pool.Play(kLonger, true, 0.0f, 0.8f);
    EXPECT_TRUE(pool.Query(a)->Mute());
    EXPECT_TRUE(pool.IsPlaying(a)) << "a muted effect still plays";
    EXPECT_FLOAT_EQ(audio.Backend().Volume(pool.Query(a)->Channel()), 0.0f);
    const int b = pool.Play(kLonger, true, 0.0f, 0.5f);
    pool.SetMute(false);
    EXPECT_FLOAT_EQ(audio.Backend().Volume(pool.Query(a)->Channel()), 0.8f);
    EXPECT_FLOAT_EQ(audio.Backend().Volume(pool.Query(b)->Channel()), 0.5f);
}

TEST(AudioDevice, DummyDriverPlaysAndStopsAClip)
{
    // Has to come before the AudioSystem, because SDL looks at this variable when audio is
    // started. Being declared first, it is also restored last, after the system is gone.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioSystem audio;
    ASSERT_TRUE(audio.HasDevice()) << "the dummy driver opens";
    auto clip = audio.LoadClip(kShort);
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->Length(), 0.06, 0.002);
    auto source = audio.CreateSource();
    source->SetClip(clip);
    // With a device the clip runs in real time; looping keeps a slow machine from letting the 60
    // ms pass before the check.
    source->SetLoop(true);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioDevice, WithoutADeviceTheGameCarriesOnSilently)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    // Installed before the AudioSystem so that it catches the message logged while the device
    // fails to open.
    LogCapture log;
    AudioSystem audio;
    EXPECT_FALSE(audio.HasDevice());
    ASSERT_FALSE(log.lines.empty());
    EffectPool pool(audio);
    const int id = pool.Play(kShort, false, 0.0f, 1.0f);
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(pool.IsPlaying(id));
    RunFor(audio, 0.1);
    pool.Sweep();
    EXPECT_FALSE(pool.IsPlaying(id));
}

TEST(AudioDevice, DiskDriverRecordsAnAudibleClip)
{
    // The process id keeps test runs going on at the same time from writing to one file.
    const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                      ("brekka_audio_disk_test_" + std::to_string(getpid()) + ".raw");
    std::filesystem::remove(out);
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", out.string().c_str());
        AudioSystem audio;
        if (!audio.HasDevice())
            GTEST_SKIP() << "SDL has no disk audio driver";
        auto source = audio.CreateSource();
        source->SetClip(audio.LoadClip("Sounds/launch_1"));
        source->Play();
        // The disk driver mixes in real time; wait (bounded) for the clip to end.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (source->IsPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(source->IsPlaying());
    }
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    int peak = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        // Each sample is a signed 16-bit value, low byte first: bytes 0x88 0x13 give 0x1388 =
        // 5000. The casts to uint8_t stop a low byte of 0x80 or more from being sign-extended over
        // the high byte.
        const int16_t s =
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        // Widening to int first lets abs of -32768 give 32768, which int16_t cannot hold.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    EXPECT_GT(peak, 5000) << "the recorded output holds the clip";
    std::filesystem::remove(out);
}
