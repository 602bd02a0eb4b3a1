/*
 * Plays pooled effects and one looping music track. Everything lives in a single static State, so
 * the static calls work with or without a player component: without one, effects return id 0 and
 * music is refused with an error. Awake registers the player, provides a sound system if there is
 * none and hooks that system's clock to the end of the frame, while Update sweeps the effect pool.
 * Destroying the player drops the sources and the pool but keeps the mute switches and the sound
 * system for the next player.
 */
#include "framework/Sound2D.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/EffectPool.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenManager.h"
#include "engine/store/Preferences.h"

using engine::AudioSource;
using engine::AudioSystem;

namespace
{
constexpr const char* kAudioClockHook = "audio";
constexpr const char* kClipUnloadHook = "audio-clips";

// A switch kept in the preference store: read on its first use in the run,
// cached after, written at once when set.
struct StoredSwitch
{
    const char* key;
    bool read = false;
    bool on = false;

    bool Get()
    {
        if (!read)
        {
            read = true;
            // A key that was never stored gives the default 0, which means off.
            on = engine::Preferences::Instance().GetInt(key, 0) == 1;
        }
        return on;
    }
    void Set(bool value)
    {
        engine::Preferences::Instance().SetInt(key, value ? 1 : 0);
        // Marks the cache as filled, so the next Get returns this value without asking the store.
        read = true;
        on = value;
    }
};

// The tween holds the bare source pointer, so it must be killed through its target before the
// source is destroyed early. It is set to ignore the game's time scale, and a negative duration
// counts as 0.
void FadeVolume(AudioSource* source, float to, float duration, std::function<void()> done)
{
    engine::Tween tween = engine::Tween::To<float>([source] { return source->Volume(); },
                                                   [source](const float& v) { source->SetVolume(v); }, to,
                                                   std::max(0.0f, duration))
                              .SetUpdate(true)
                              .SetTarget(source);
    if (done)
        tween.OnComplete(std::move(done));
}
} // namespace

struct Sound2D::State
{
    // For the run: a sound system made here when the app has none (declared
    // first, so it outlives the sources made on it), and the switches.
    std::unique_ptr<AudioSystem> ownedSystem;
    StoredSwitch effectMute{kSoundEffectMuteKey};
    StoredSwitch backgroundMute{kBackgroundMuteKey};

    // For the player's life: the player, its effect pool (which belongs to
    // the sound system it was made on: a new current system, as in tests or
    // after a reopened device, gets a fresh pool) and the music.
    Sound2D* instance = nullptr;
    std::unique_ptr<engine::EffectPool> pool;
    AudioSystem* poolSystem = nullptr;
    std::unique_ptr<AudioSource> background;
    // Music still fading out after a newer one took over.
    std::vector<std::unique_ptr<AudioSource>> fadingBackgrounds;
    std::string lastClipResName;

    // The pool of the current sound system; none without a system or a player.
    engine::EffectPool* Pool()
    {
        AudioSystem* system = AudioSystem::Current();
        if (!system || !instance)
            return nullptr;
        // Sources belong to one sound system, so a pool made on another system is replaced, and
        // the effects it tracked go with it.
        if (!pool || poolSystem != system)
        {
            pool = std::make_unique<engine::EffectPool>(*system);
            poolSystem = system;
            // The switch may have been set while no pool existed, so a new pool has to be told.
            pool->SetMute(effectMute.Get());
        }
        return pool.get();
    }

    // Erasing the owning pointer destroys the source. The argument is only compared, so a pointer
    // no longer in the list does nothing.
    void ReleaseFading(AudioSource* source)
    {
        auto it = std::find_if(fadingBackgrounds.begin(), fadingBackgrounds.end(),
                               [source](const auto& s) { return s.get() == source; });
        if (it != fadingBackgrounds.end())
            fadingBackgrounds.erase(it);
    }

    // The sources lived on the player's object.
    void DropSources()
    {
        // Fades go before their sources, because a tween left running would write the volume of a
        // destroyed object.
        if (background)
            engine::TweenManager::Instance().KillTarget(background.get());
        for (const auto& s : fadingBackgrounds)
            engine::TweenManager::Instance().KillTarget(s.get());
        fadingBackgrounds.clear();
        background.reset();
        pool.reset();
        poolSystem = nullptr;
        // Forgotten so that no later request is taken for the track that was just dropped.
        lastClipResName.clear();
    }
};

Sound2D::State& Sound2D::Shared()
{
    // Built on first use, so any static call may come before the first Awake.
    static State state;
    return state;
}

Sound2D* Sound2D::Instance() { return Shared().instance; }
const std::string& Sound2D::LastClipResName() { return Shared().lastClipResName; }

void Sound2D::Awake()
{
    State& s = Shared();
    // The newest player takes over, even while an older one still exists.
    s.instance = this;
    if (!AudioSystem::Current())
    {
        // Headless runs have no sound device to open.
        s.ownedSystem = std::make_unique<AudioSystem>(engine::Engine::Instance().Headless());
        AudioSystem::SetCurrent(s.ownedSystem.get());
    }
    auto& loop = engine::Engine::Instance();
    // Each new player runs Awake, but the clock must advance once per frame, so the hook is added
    // just once. It captures nothing and looks up the current system on each run, so it may
    // outlive the player.
    if (!loop.HasHook(engine::LoopStage::EndOfFrame, kAudioClockHook))
        loop.AddHook(engine::LoopStage::EndOfFrame, kAudioClockHook,
                     []
                     {
                         if (AudioSystem* system = AudioSystem::Current())
                             system->Update(engine::Time::UnscaledDeltaTime());
                     });
    engine::SceneManager::AddUnloadUnusedAssetsHook(kClipUnloadHook,
                                                    []
                                                    {
                                                        if (AudioSystem* system = AudioSystem::Current())
                                                            system->UnloadUnusedClips();
                                                    });
}

void Sound2D::Update()
{
    State& s = Shared();
    // A pool left from a replaced system is not swept; the next PlayEffect replaces it.
    if (s.pool && s.poolSystem == AudioSystem::Current())
        s.pool->Sweep();
}

void Sound2D::OnDestroy()
{
    State& s = Shared();
    // When a newer player has already taken over, the old one's late destruction must not silence
    // it.
    if (s.instance != this)
        return;
    s.DropSources();
    s.instance = nullptr;
}

int Sound2D::PlayEffect(const std::string& clipResName, bool isLoop, float delay, float volume)
{
    engine::EffectPool* pool = Shared().Pool();
    if (!pool)
    {
        // Warns once per run, since effects may be requested many times before a player exists.
        static bool reported = false;
        if (!reported)
            engine::Log::Warning("Sound2D: no sound player yet; effects play nothing (first: \"{0}\")",
                                 clipResName);
        reported = true;
        return 0;
    }
    return pool->Play(clipResName, isLoop, delay, volume);
}

void Sound2D::StopEffect(int id)
{
    // Reads the pool directly and not through Pool(), as the queries below do, so stopping or
    // asking never creates one.
    if (engine::EffectPool* pool = Shared().pool.get())
        pool->Stop(id);
}

void Sound2D::StopAllEffect()
{
    if (engine::EffectPool* pool = Shared().pool.get())
        pool->StopAll();
}

bool Sound2D::IsEffectPlaying(int id)
{
    const engine::EffectPool* pool = Shared().pool.get();
    return pool && pool->IsPlaying(id);
}

float Sound2D::GetEffectTime(int id)
{
    const engine::EffectPool* pool = Shared().pool.get();
    return pool ? static_cast<float>(pool->Time(id)) : 0.0f;
}

AudioSource* Sound2D::QueryEffect(int id)
{
    const engine::EffectPool* pool = Shared().pool.get();
    return pool ? pool->Query(id) : nullptr;
}

bool Sound2D::IsSoundEffectMute() { return Shared().effectMute.Get(); }

void Sound2D::SetIsSoundEffectMute(bool mute)
{
    State& s = Shared();
    s.effectMute.Set(mute);
    // Without a pool the stored switch is enough, because Pool() applies it when it makes one.
    if (s.pool)
        s.pool->SetMute(mute);
}

bool Sound2D::IsBackgroundMute() { return Shared().backgroundMute.Get(); }

void Sound2D::SetIsBackgroundMute(bool mute)
{
    State& s = Shared();
    s.backgroundMute.Set(mute);
    if (s.background)
        s.background->SetMute(mute);
}

void Sound2D::PlayBackground(const std::string& clipResName, float volume, float fadeInDuration,
                             float lastFadeoutDuration)
{
    State& s = Shared();
    AudioSystem* system = AudioSystem::Current();
    if (!system || !s.instance)
    {
        engine::Log::Error("Sound2D: no sound player; music \"{0}\" is not played", clipResName);
        return;
    }
    // Asking for the track that is already playing leaves it running and ignores the new volume
    // and fade times. A track that has stopped is started afresh.
    if (s.background && s.background->IsPlaying() && clipResName == s.lastClipResName)
        return;

    if (s.background)
    {
        AudioSource* old = s.background.get();
        // A fade-in still running on the old track would fight the fade-out over the same volume.
        engine::TweenManager::Instance().KillTarget(old);
        // Ownership moves to the list while the object stays where it is, so the bare pointer
        // remains valid for the fade below.
        s.fadingBackgrounds.push_back(std::move(s.background));
        // With a fade-out of 0 the old track is destroyed at once; with 0.5 it sounds under the
        // new one for half a second and is destroyed when its fade completes.
        if (lastFadeoutDuration <= 0.0f)
            s.ReleaseFading(old);
        else
            FadeVolume(old, 0.0f, lastFadeoutDuration, [old] { Shared().ReleaseFading(old); });
    }

    s.lastClipResName = clipResName;
    s.background = system->CreateSource();
    s.background->SetClip(system->LoadClip(clipResName));
    s.background->SetLoop(true);
    s.background->SetMute(IsBackgroundMute());
    // Silent before Play, so nothing is heard at full volume ahead of the fade-in.
    s.background->SetVolume(0.0f);
    s.background->Play();
    if (fadeInDuration <= 0.0f)
        s.background->SetVolume(volume);
    else
        FadeVolume(s.background.get(), volume, fadeInDuration, nullptr);
}

void Sound2D::StopBackground()
{
    State& s = Shared();
    if (s.background && s.background->IsPlaying())
    {
        // The stopped source stays owned here until the next PlayBackground or the player's end.
        s.background->Stop();
        s.lastClipResName.clear();
    }
}

AudioSource* Sound2D::BackgroundSource() { return Shared().background.get(); }

size_t Sound2D::EffectSourceCount()
{
    const engine::EffectPool* pool = Shared().pool.get();
    return pool ? pool->SourceCount() : 0;
}

size_t Sound2D::TrackedEffectCount()
{
    const engine::EffectPool* pool = Shared().pool.get();
    return pool ? pool->ActiveIds() : 0;
}

void Sound2D::ResetForTests()
{
    State& s = Shared();
    // Sources and pool go before the sound system they were made on.
    s.DropSources();
    s.instance = nullptr;
    // A fresh switch is unread, so the next Get goes back to the preference store.
    s.effectMute = StoredSwitch{kSoundEffectMuteKey};
    s.backgroundMute = StoredSwitch{kBackgroundMuteKey};
    // Unregistered before it is destroyed, so Current() is not left pointing at freed memory; a
    // system installed by someone else stays current.
    if (s.ownedSystem && AudioSystem::Current() == s.ownedSystem.get())
        AudioSystem::SetCurrent(nullptr);
    s.ownedSystem.reset();
}
