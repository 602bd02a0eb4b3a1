#pragma once

// SampleSound2D: sound effects by key ("2044"), resolved through an
// installed resolver to a packaged clip with its loop flag, delay and volume,
// and played by the sound player Sound2D.

#include <functional>
#include <map>
#include <string>

namespace engine
{
class AudioSource;
}

class SampleSound2D
{
public:
    using EventKey2AudioInfo =
        std::function<bool(const std::string& key, std::string& clipResName, bool& isLoop, float& delay, float& volume)>;
    using EventKey2AudioInfoNoParam = std::function<bool(const std::string& key, std::string& clipResName)>;

    static inline EventKey2AudioInfo OnKey2Audio;
    static inline EventKey2AudioInfoNoParam OnKey2AudioNoParam;

    static void PlayEffect(const std::string& key);
    static void PlayEffect(const std::string& key, bool isLoop, float delay, float volume);
    static void StopEffect(const std::string& key);
    static void StopAllEffect();
    static bool IsEffectPlaying(const std::string& key);
    static float GetEffectTime(const std::string& key);
    static engine::AudioSource* QueryEffect(const std::string& key);

    static bool IsSoundEffectMute();
    static void SetIsSoundEffectMute(bool mute);
    static bool IsBackgroundMute();
    static void SetIsBackgroundMute(bool mute);

    static void PlayBackground(const std::string& key, float fadeInDuration, float lastFadeoutDuration);
    static void StopBackground();

    // Key -> id of the effect last started under it (for tests).
    static const std::map<std::string, int>& SoundKeys() { return sSoundKeys; }
    static void ResetForTests() { sSoundKeys.clear(); }

private:
    static inline std::map<std::string, int> sSoundKeys;
};
