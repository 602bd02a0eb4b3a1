/*
 * Resolves a sound key to a clip through an installed callback, hands the clip to Sound2D and
 * keeps the returned id under the key, so later stops and queries can be made by key. The two
 * PlayEffect overloads use different callbacks, and each logs an error and plays nothing while its
 * own is not installed. Music is resolved the same way but leaves no id here, and the mute
 * switches pass straight through.
 */
#include "framework/SampleSound2D.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "framework/Sound2D.h"

namespace
{
constexpr const char* kNoResolver = "必须做一个Key转audio信息的代理！";
}

void SampleSound2D::PlayEffect(const std::string& key)
{
    // A new key enters the map with id 0 before it is resolved; a key played earlier keeps its old
    // id if resolving fails now.
    if (!sSoundKeys.count(key))
        sSoundKeys[key] = 0;
    if (!OnKey2Audio)
    {
        engine::Log::Error("{0}", kNoResolver);
        return;
    }
    std::string clip;
    bool loop = false;
    float delay = 0.0f;
    float volume = 1.0f;
    if (!OnKey2Audio(key, clip, loop, delay, volume))
    {
        // The key keeps id 0: nothing plays and nothing can be stopped.
        engine::Log::Error("SampleSound2D: no sound for key \"{0}\"", key);
        return;
    }
    // One id is kept per key: after two plays of the same key, StopEffect acts on the second.
    sSoundKeys[key] = Sound2D::PlayEffect(clip, loop, delay, volume);
}

void SampleSound2D::PlayEffect(const std::string& key, bool isLoop, float delay, float volume)
{
    if (!sSoundKeys.count(key))
        sSoundKeys[key] = 0;
    if (!OnKey2AudioNoParam)
    {
        engine::Log::Error("{0}", kNoResolver);
        return;
    }
    std::string clip;
    if (!OnKey2AudioNoParam(key, clip))
    {
        engine::Log::Error("SampleSound2D: no sound for key \"{0}\"", key);
        return;
    }
    sSoundKeys[key] = Sound2D::PlayEffect(clip, isLoop, delay, volume);
}

void SampleSound2D::StopEffect(const std::string& key)
{
    auto it = sSoundKeys.find(key);
    if (it == sSoundKeys.end())
        return;
    Sound2D::StopEffect(it->second);
    // With the entry gone, the queries answer as for a key never played: false, 0 or null.
    sSoundKeys.erase(it);
}

void SampleSound2D::StopAllEffect()
{
    Sound2D::StopAllEffect();
    sSoundKeys.clear();
}

bool SampleSound2D::IsEffectPlaying(const std::string& key)
{
    auto it = sSoundKeys.find(key);
    return it != sSoundKeys.end() && Sound2D::IsEffectPlaying(it->second);
}

float SampleSound2D::GetEffectTime(const std::string& key)
{
    auto it = sSoundKeys.find(key);
    return it == sSoundKeys.end() ? 0.0f : Sound2D::GetEffectTime(it->second);
}

engine::AudioSource* SampleSound2D::QueryEffect(const std::string& key)
{
    auto it = sSoundKeys.find(key);
    return it == sSoundKeys.end() ? nullptr : Sound2D::QueryEffect(it->second);
}

bool SampleSound2D::IsSoundEffectMute()
{
    return Sound2D::IsSoundEffectMute();
}
void SampleSound2D::SetIsSoundEffectMute(bool mute)
{
    Sound2D::SetIsSoundEffectMute(mute);
}
bool SampleSound2D::IsBackgroundMute()
{
    return Sound2D::IsBackgroundMute();
}
void SampleSound2D::SetIsBackgroundMute(bool mute)
{
    Sound2D::SetIsBackgroundMute(mute);
}

void SampleSound2D::PlayBackground(const std::string& key, float fadeInDuration, float lastFadeoutDuration)
{
    if (!OnKey2Audio)
    {
        engine::Log::Error("{0}", kNoResolver);
        return;
    }
    std::string clip;
    bool loop = false;
    float delay = 0.0f;
    float volume = 1.0f;
    if (!OnKey2Audio(key, clip, loop, delay, volume))
    {
        engine::Log::Error("SampleSound2D: no music for key \"{0}\"", key);
        return;
    }
    // The resolver's loop flag and delay are dropped here, because Sound2D loops all music itself.
    Sound2D::PlayBackground(clip, volume, fadeInDuration, lastFadeoutDuration);
}

void SampleSound2D::StopBackground()
{
    Sound2D::StopBackground();
}
