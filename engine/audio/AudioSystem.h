#pragma once

// The sound device, the clip cache, the listener volume and the clock that
// delayed starts and playback positions run on. Without a device (or with
// SDL_AUDIODRIVER=dummy and no sound card) the game carries on: the silent
// backend keeps the same bookkeeping and plays nothing.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace engine
{

class AudioSource;
struct AudioSystemState;

class AudioSystem
{
public:
    // Opens the sound device, or falls back to the silent backend (logged)
    // when it cannot be opened or `silent` is asked for.
    explicit AudioSystem(bool silent = false);
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The system game code reaches (set by the app; none in plain tests).
    static AudioSystem* Current();
    static void SetCurrent(AudioSystem* system);

    bool HasDevice() const;
    AudioBackend& Backend();

    // The clip of a packaged path ("Sounds/button_click" is
    // data/Sounds/button_click.wav or .ogg), cached; none, logged once, when
    // it is missing or cannot be decoded.
    std::shared_ptr<AudioClip> LoadClip(const std::string& path);
    // Drops cached clips that no source holds.
    void UnloadUnusedClips();

    // A new source with its own channel, freed when the source is destroyed.
    std::unique_ptr<AudioSource> CreateSource();

    // Scales every source (0..1); independent of the sources' own volume and mute.
    void SetListenerVolume(float volume);
    float ListenerVolume() const;

    // Advances the audio clock by unscaled seconds: delayed sources whose time
    // has come start, and a simulated device moves on. Call once per frame.
    void Update(double unscaledSeconds);
    // Seconds the audio clock has run.
    double Time() const;

private:
    std::shared_ptr<AudioSystemState> mState;
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> mClips; // none for a known miss
};

} // namespace engine
