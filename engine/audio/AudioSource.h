#pragma once

// One playing voice: a clip on its own channel with loop, mute and volume, a
// start now or after a delay, stop, and the playback position.

#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine
{

struct AudioSystemState;

class AudioSource
{
public:
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // A new clip stops what the source was playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& Clip() const { return mClip; }
    // Takes effect at the next start.
    void SetLoop(bool loop) { mLoop = loop; }
    bool Loop() const { return mLoop; }
    // A muted source keeps playing, silently.
    void SetMute(bool mute);
    bool Mute() const { return mMute; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    float Volume() const { return mVolume; }

    // Starts the clip from its beginning now; without a clip nothing plays.
    void Play();
    // Starts after `seconds` of audio-clock time (at once for 0 or less).
    void PlayDelayed(double seconds);
    void Stop();
    // Sounding, or waiting out its start delay.
    bool IsPlaying() const;
    bool IsWaiting() const { return mPending; }
    // Seconds into the clip; 0 while waiting or stopped.
    double Time() const;

    int Channel() const { return mChannel; }

private:
    friend class AudioSystem;
    friend struct AudioSystemState;
    AudioSource(std::shared_ptr<AudioSystemState> state, int channel);
    void StartNow();
    void ApplyVolume();

    std::shared_ptr<AudioSystemState> mState;
    int mChannel;
    std::shared_ptr<AudioClip> mClip;
    bool mLoop = false;
    bool mMute = false;
    float mVolume = 1.0f;
    bool mPending = false;
    double mStartAt = 0.0;
    double mStartedAt = 0.0;
    bool mStarted = false;
};

} // namespace engine
