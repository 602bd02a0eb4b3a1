#pragma once

// Short sound effects by id on a pool of reused sources: an effect takes the
// first source that is not playing (a new one when all are), ids count up
// from 1 and are never reused, and a per-frame sweep forgets finished ones.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

namespace engine
{

class EffectPool
{
public:
    explicit EffectPool(AudioSystem& system) : mSystem(system) {}

    // Plays the clip of a packaged path and returns the effect's id. A clip
    // that cannot be loaded still gets an id; its source plays nothing.
    int Play(const std::string& clipPath, bool loop, float delay, float volume);
    void Stop(int id);
    // Stops every effect that has an id; other pooled sources are left alone.
    void StopAll();
    bool IsPlaying(int id) const;
    // Playback position of the id's source in seconds; 0 for an unknown id.
    double Time(int id) const;
    AudioSource* Query(int id) const;

    // Applies at once to every pooled source, and to effects started later.
    void SetMute(bool mute);
    bool Mute() const { return mMute; }

    // Forgets the ids whose source is not playing; call once per frame.
    void Sweep();

    size_t SourceCount() const { return mPool.size(); }
    size_t ActiveIds() const { return mIds.size(); }
    int LastId() const { return mAutomaticId; }

private:
    AudioSystem& mSystem;
    std::vector<std::unique_ptr<AudioSource>> mPool;
    std::map<int, AudioSource*> mIds;
    std::vector<int> mWaitRemove;
    int mAutomaticId = 0;
    bool mMute = false;
};

} // namespace engine
