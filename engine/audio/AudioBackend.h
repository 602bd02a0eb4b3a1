#pragma once

// What the audio layer needs from a sound device: numbered channels that play
// one clip each. Two implementations: SDL_mixer, and a silent one with a
// simulated clock for runs without a device and for tests.

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine
{

class AudioBackend
{
public:
    virtual ~AudioBackend() = default;

    virtual const char* Name() const = 0;
    // False for the silent backend.
    virtual bool HasDevice() const = 0;
    // Decodes a clip file; none when it cannot be read.
    virtual std::shared_ptr<AudioClip> LoadClip(const std::string& resourcePath, const std::string& file) = 0;
    // Makes channels 0..count-1 available (never shrinks).
    virtual void EnsureChannels(int count) = 0;
    virtual void Play(int channel, const AudioClip& clip, bool loop) = 0;
    virtual void Stop(int channel) = 0;
    virtual bool IsPlaying(int channel) const = 0;
    // Effective channel volume 0..1 (source volume, mute and listener applied).
    virtual void SetVolume(int channel, float volume) = 0;
    virtual float Volume(int channel) const = 0;
    // Time passing for a simulated device; a real device keeps its own time.
    virtual void Advance(double seconds) { (void)seconds; }
};

// Opens the default sound device through SDL_mixer; none (with `error` set)
// when it cannot be opened.
std::unique_ptr<AudioBackend> CreateMixerBackend(std::string& error);
// A backend that plays nothing: a channel "plays" for its clip's length of
// simulated time, advanced by Advance.
std::unique_ptr<AudioBackend> CreateSilentBackend();

} // namespace engine
