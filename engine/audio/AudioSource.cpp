/*
 * Drives one backend channel using state shared with the audio system. Immediate and delayed
 * starts both stop the channel first; a delay just records a due time, which AudioSystem::Update
 * checks against the shared clock before calling StartNow. Positions are computed from that clock,
 * not asked of the device.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystemState.h"

namespace engine
{

AudioSource::AudioSource(std::shared_ptr<AudioSystemState> state, int channel)
    : mState(std::move(state)), mChannel(channel)
{
}

AudioSource::~AudioSource()
{
    // The system walks these raw pointers, so the source must leave the list before it dies.
    auto& sources = mState->sources;
    sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
    mState->ReleaseChannel(mChannel);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip)
{
    if (clip != mClip)
        Stop();
    mClip = std::move(clip);
}

void AudioSource::SetMute(bool mute)
{
    mMute = mute;
    ApplyVolume();
}

void AudioSource::SetVolume(float volume)
{
    // Infinities and NaN become 0; std::clamp alone would let NaN through.
    mVolume = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::ApplyVolume()
{
    mState->backend->SetVolume(mChannel, mMute ? 0.0f : mVolume * mState->listenerVolume);
}

void AudioSource::Play()
{
    Stop();
    StartNow();
}

void AudioSource::PlayDelayed(double seconds)
{
    // Written as a negation so that a NaN delay also starts at once.
    if (!(seconds > 0.0))
    {
        Play();
        return;
    }
    Stop();
    mPending = true;
    mStartAt = mState->time + seconds;
}

void AudioSource::StartNow()
{
    mPending = false;
    mStarted = false;
    if (!mClip)
        return;
    ApplyVolume();
    mState->backend->Play(mChannel, *mClip, mLoop);
    mStarted = true;
    mStartedAt = mState->time;
}

void AudioSource::Stop()
{
    mPending = false;
    mStarted = false;
    mState->backend->Stop(mChannel);
}

bool AudioSource::IsPlaying() const
{
    return mPending || (mStarted && mState->backend->IsPlaying(mChannel));
}

double AudioSource::Time() const
{
    if (mPending || !IsPlaying() || !mClip)
        return 0.0;
    const double elapsed = mState->time - mStartedAt;
    const double length = mClip->Length();
    if (length <= 0.0)
        return 0.0;
    // At 2.5 s into a 2 s clip, a looping source reads 0.5.
    return mLoop ? std::fmod(elapsed, length) : std::min(elapsed, length);
}

} // namespace engine
