#include "framework/SampleSound2D.h"

#include "engine/core/Log.h"

// Placeholder until the sound player lands: effects are recorded by key and
// play nothing.

void SampleSound2D::PlayEffect(const std::string& key)
{
    if (!sSoundKeys.count(key))
        sSoundKeys[key] = 0;
    if (!OnKey2Audio)
        return;
    std::string clip;
    bool loop = false;
    float delay = 0, volume = 1;
    OnKey2Audio(key, clip, loop, delay, volume);
}
void SampleSound2D::PlayEffect(const std::string& key, bool, float, float) { PlayEffect(key); }
void SampleSound2D::StopEffect(const std::string& key) { sSoundKeys.erase(key); }
void SampleSound2D::StopAllEffect() { sSoundKeys.clear(); }
bool SampleSound2D::IsEffectPlaying(const std::string&) { return false; }
float SampleSound2D::GetEffectTime(const std::string&) { return 0; }
engine::AudioSource* SampleSound2D::QueryEffect(const std::string&) { return nullptr; }
bool SampleSound2D::IsSoundEffectMute() { return false; }
void SampleSound2D::SetIsSoundEffectMute(bool) {}
bool SampleSound2D::IsBackgroundMute() { return false; }
void SampleSound2D::SetIsBackgroundMute(bool) {}
void SampleSound2D::PlayBackground(const std::string&, float, float) {}
void SampleSound2D::StopBackground() {}
