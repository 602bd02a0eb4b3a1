/*
 * Owns the shared audio clock and the clip cache, and hands out sources that register themselves
 * by raw pointer in the shared state. Each Update moves the clock, then the backend, then starts
 * the delayed sources that have come due. Listener volume is kept in the shared state, and a
 * change to it is pushed through each live source so that the source's own volume and mute still
 * count.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystemState.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine
{

namespace
{
AudioSystem* gCurrent = nullptr;
}

AudioSystem::AudioSystem(bool silent) : mState(std::make_shared<AudioSystemState>())
{
    if (!silent)
    {
        std::string error;
        mState->backend = CreateMixerBackend(error);
        if (!mState->backend)
            Log::Warning("Audio: no sound device ({0}); the game carries on without sound", error);
    }
    // Reached both when silence was asked for and when the device failed, so the backend is set
    // from here on.
    if (!mState->backend)
        mState->backend = CreateSilentBackend();
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : mState(std::make_shared<AudioSystemState>())
{
    mState->backend = backend ? std::move(backend) : CreateSilentBackend();
}

AudioSystem::~AudioSystem()
{
    if (gCurrent == this)
        gCurrent = nullptr;
    // Sources that outlive the system keep the shared state; stop them now so
    // nothing sounds from a system that is gone.
    for (AudioSource* source : mState->sources)
        source->Stop();
}

AudioSystem* AudioSystem::Current()
{
    return gCurrent;
}
void AudioSystem::SetCurrent(AudioSystem* system)
{
    gCurrent = system;
}

bool AudioSystem::HasDevice() const
{
    return mState->backend->HasDevice();
}
AudioBackend& AudioSystem::Backend()
{
    return *mState->backend;
}

std::shared_ptr<AudioClip> AudioSystem::LoadClip(const std::string& path)
{
    auto cached = mClips.find(path);
    if (cached != mClips.end())
        return cached->second;
    std::shared_ptr<AudioClip> clip;
    auto file = Resources::Resolve(path, {".wav", ".ogg"});
    if (!file)
        Log::Error("Audio: no clip \"{0}\"", path);
    else if (!(clip = mState->backend->LoadClip(path, file->string())))
        Log::Error("Audio: clip \"{0}\" cannot be decoded", path);
    // A failed load is stored as null too, so later requests return early without touching the
    // disk or logging again.
    mClips.emplace(path, clip);
    return clip;
}

void AudioSystem::UnloadUnusedClips()
{
    for (auto it = mClips.begin(); it != mClips.end();)
    {
        // A count of 1 means only the cache holds the clip. Null entries stay, which keeps known
        // misses remembered.
        if (it->second && it->second.use_count() == 1)
            it = mClips.erase(it);
        else
            ++it;
    }
}

std::unique_ptr<AudioSource> AudioSystem::CreateSource()
{
    std::unique_ptr<AudioSource> source(new AudioSource(mState, mState->AcquireChannel()));
    mState->sources.push_back(source.get());
    // The channel may be a reused one that still has its previous owner's volume.
    source->ApplyVolume();
    return source;
}

void AudioSystem::SetListenerVolume(float volume)
{
    mState->listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    for (AudioSource* source : mState->sources)
        source->ApplyVolume();
}

float AudioSystem::ListenerVolume() const
{
    return mState->listenerVolume;
}

void AudioSystem::Update(double unscaledSeconds)
{
    const double dt = std::max(0.0, unscaledSeconds);
    mState->time += dt;
    // Runs before the due sources start, so a clip starting now is not charged with this frame's
    // time.
    mState->backend->Advance(dt);
    // Index loop: starting a source never adds or removes sources.
    for (size_t i = 0; i < mState->sources.size(); ++i)
    {
        AudioSource* source = mState->sources[i];
        // The tolerance absorbs rounding in the summed clock: ten steps of 0.1 give slightly less
        // than 1.0 and would otherwise start a 1.0 s delay one frame late.
        if (source->mPending && source->mStartAt <= mState->time + 1e-9)
            source->StartNow();
    }
}

double AudioSystem::Time() const
{
    return mState->time;
}

} // namespace engine
