/*
 * Maps effect ids to pooled sources that are reused once they fall silent. Play takes or creates a
 * source, gives it a new id and sets it up; the other calls look the id up and do nothing, or
 * report nothing, when it is gone. The pool owns the sources and the id map only points at them,
 * so forgetting an id destroys no source.
 */
#include "engine/audio/EffectPool.h"

namespace engine
{

int EffectPool::Play(const std::string& clipPath, bool loop, float delay, float volume)
{
    const int id = ++mAutomaticId;

    AudioSource* source = nullptr;
    // A source waiting out its delay counts as playing and is not taken.
    for (const auto& pooled : mPool)
        if (!pooled->IsPlaying())
        {
            source = pooled.get();
            break;
        }
    if (!source)
    {
        mPool.push_back(mSystem.CreateSource());
        source = mPool.back().get();
    }
    // A finished effect may still hold this source until the next sweep; it
    // must not be able to stop the new effect.
    for (auto it = mIds.begin(); it != mIds.end();)
        it = it->second == source ? mIds.erase(it) : std::next(it);
    mIds[id] = source;

    // With a null clip the source never sounds, so a sweep drops the id, after the delay if there
    // was one.
    source->SetClip(clipPath.empty() ? nullptr : mSystem.LoadClip(clipPath));
    source->SetLoop(loop);
    source->SetMute(mMute);
    source->SetVolume(volume);
    if (delay <= 0.0f)
        source->Play();
    else
        source->PlayDelayed(delay);
    return id;
}

void EffectPool::Stop(int id)
{
    auto it = mIds.find(id);
    if (it == mIds.end())
        return;
    it->second->Stop();
    mIds.erase(it);
}

void EffectPool::StopAll()
{
    for (auto& [id, source] : mIds)
        source->Stop();
    mIds.clear();
}

bool EffectPool::IsPlaying(int id) const
{
    auto it = mIds.find(id);
    return it != mIds.end() && it->second->IsPlaying();
}

double EffectPool::Time(int id) const
{
    auto it = mIds.find(id);
    return it == mIds.end() ? 0.0 : it->second->Time();
}

AudioSource* EffectPool::Query(int id) const
{
    auto it = mIds.find(id);
    return it == mIds.end() ? nullptr : it->second;
}

void EffectPool::SetMute(bool mute)
{
    mMute = mute;
    for (const auto& source : mPool)
        source->SetMute(mute);
}

void EffectPool::Sweep()
{
    if (mIds.empty())
        return;
    // Ids are collected first because erasing inside this loop would invalidate its iterator.
    for (const auto& [id, source] : mIds)
        if (!source->IsPlaying())
            mWaitRemove.push_back(id);
    for (int id : mWaitRemove)
        mIds.erase(id);
    mWaitRemove.clear();
}

} // namespace engine
