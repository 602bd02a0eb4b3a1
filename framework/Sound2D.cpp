#include "framework/Sound2D.h"

#include <algorithm>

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

// The pool belongs to the sound system it was made on; a new current system
// (tests, a reopened device) gets a fresh pool.
std::unique_ptr<engine::EffectPool> gPool;
AudioSystem* gPoolSystem = nullptr;

// A sound system made here when the app has none; owned for the run.
std::unique_ptr<AudioSystem> sOwnedSystem;

std::unique_ptr<AudioSource> gBackground;
// Music still fading out after a newer one took over.
std::vector<std::unique_ptr<AudioSource>> gFadingBackgrounds;

engine::EffectPool* Pool()
{
    AudioSystem* system = AudioSystem::Current();
    if (!system || !Sound2D::Instance())
        return nullptr;
    if (!gPool || gPoolSystem != system)
    {
        gPool = std::make_unique<engine::EffectPool>(*system);
        gPoolSystem = system;
        gPool->SetMute(Sound2D::IsSoundEffectMute());
    }
    return gPool.get();
}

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

void ReleaseFading(AudioSource* source)
{
    auto it = std::find_if(gFadingBackgrounds.begin(), gFadingBackgrounds.end(),
                           [source](const auto& s) { return s.get() == source; });
    if (it != gFadingBackgrounds.end())
        gFadingBackgrounds.erase(it);
}
} // namespace

void Sound2D::Awake()
{
    _instance = this;
    if (!AudioSystem::Current())
    {
        // Headless runs have no sound device to open.
        sOwnedSystem = std::make_unique<AudioSystem>(engine::Engine::Instance().Headless());
        AudioSystem::SetCurrent(sOwnedSystem.get());
    }
    auto& loop = engine::Engine::Instance();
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
    if (gPool && gPoolSystem == AudioSystem::Current())
        gPool->Sweep();
}

void Sound2D::OnDestroy()
{
    if (_instance != this)
        return;
    // The sources lived on the player's object.
    DropSources();
    _instance = nullptr;
}

void Sound2D::DropSources()
{
    if (gBackground)
        engine::TweenManager::Instance().KillTarget(gBackground.get());
    for (const auto& s : gFadingBackgrounds)
        engine::TweenManager::Instance().KillTarget(s.get());
    gFadingBackgrounds.clear();
    gBackground.reset();
    gPool.reset();
    gPoolSystem = nullptr;
    sLastClipResName.clear();
}

int Sound2D::PlayEffect(const std::string& clipResName, bool isLoop, float delay, float volume)
{
    engine::EffectPool* pool = Pool();
    if (!pool)
    {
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
    if (gPool)
        gPool->Stop(id);
}

void Sound2D::StopAllEffect()
{
    if (gPool)
        gPool->StopAll();
}

bool Sound2D::IsEffectPlaying(int id)
{
    return gPool && gPool->IsPlaying(id);
}

float Sound2D::GetEffectTime(int id)
{
    return gPool ? static_cast<float>(gPool->Time(id)) : 0.0f;
}

AudioSource* Sound2D::QueryEffect(int id)
{
    return gPool ? gPool->Query(id) : nullptr;
}

bool Sound2D::IsSoundEffectMute()
{
    if (sFirstReadSoundEffectMute)
    {
        sFirstReadSoundEffectMute = false;
        sIsSoundEffectMute = engine::Preferences::Instance().GetInt(kSoundEffectMuteKey, 0) == 1;
    }
    return sIsSoundEffectMute;
}

void Sound2D::SetIsSoundEffectMute(bool mute)
{
    engine::Preferences::Instance().SetInt(kSoundEffectMuteKey, mute ? 1 : 0);
    sFirstReadSoundEffectMute = false;
    sIsSoundEffectMute = mute;
    if (gPool)
        gPool->SetMute(mute);
}

bool Sound2D::IsBackgroundMute()
{
    if (sFirstReadBackgroundMute)
    {
        sFirstReadBackgroundMute = false;
        sIsBackgroundMute = engine::Preferences::Instance().GetInt(kBackgroundMuteKey, 0) == 1;
    }
    return sIsBackgroundMute;
}

void Sound2D::SetIsBackgroundMute(bool mute)
{
    engine::Preferences::Instance().SetInt(kBackgroundMuteKey, mute ? 1 : 0);
    sFirstReadBackgroundMute = false;
    sIsBackgroundMute = mute;
    if (gBackground)
        gBackground->SetMute(mute);
}

void Sound2D::PlayBackground(const std::string& clipResName, float volume, float fadeInDuration,
                             float lastFadeoutDuration)
{
    AudioSystem* system = AudioSystem::Current();
    if (!system || !_instance)
    {
        engine::Log::Error("Sound2D: no sound player; music \"{0}\" is not played", clipResName);
        return;
    }
    if (gBackground && gBackground->IsPlaying() && clipResName == sLastClipResName)
        return;

    if (gBackground)
    {
        AudioSource* old = gBackground.get();
        engine::TweenManager::Instance().KillTarget(old);
        gFadingBackgrounds.push_back(std::move(gBackground));
        if (lastFadeoutDuration <= 0.0f)
            ReleaseFading(old);
        else
            FadeVolume(old, 0.0f, lastFadeoutDuration, [old] { ReleaseFading(old); });
    }

    sLastClipResName = clipResName;
    gBackground = system->CreateSource();
    gBackground->SetClip(system->LoadClip(clipResName));
    gBackground->SetLoop(true);
    gBackground->SetMute(IsBackgroundMute());
    gBackground->SetVolume(0.0f);
    gBackground->Play();
    if (fadeInDuration <= 0.0f)
        gBackground->SetVolume(volume);
    else
        FadeVolume(gBackground.get(), volume, fadeInDuration, nullptr);
}

void Sound2D::StopBackground()
{
    if (gBackground && gBackground->IsPlaying())
    {
        gBackground->Stop();
        sLastClipResName.clear();
    }
}

AudioSource* Sound2D::BackgroundSource()
{
    return gBackground.get();
}

size_t Sound2D::EffectSourceCount()
{
    return gPool ? gPool->SourceCount() : 0;
}

size_t Sound2D::TrackedEffectCount()
{
    return gPool ? gPool->ActiveIds() : 0;
}

void Sound2D::ResetForTests()
{
    DropSources();
    _instance = nullptr;
    sFirstReadSoundEffectMute = true;
    sIsSoundEffectMute = false;
    sFirstReadBackgroundMute = true;
    sIsBackgroundMute = false;
    if (sOwnedSystem && AudioSystem::Current() == sOwnedSystem.get())
        AudioSystem::SetCurrent(nullptr);
    sOwnedSystem.reset();
}
