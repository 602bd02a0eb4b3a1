#pragma once

// Sound2D: the sound player on the application object. Effects play on a
// pool of reused audio sources and are known by ids counting up from 1; a
// sweep each frame forgets the ids of finished effects. Two switches, kept in
// the preference store, mute the effects and the background music. The
// operations are static, so the player is reached without an object; what
// they work on is one state owned here (the player's sources, the music, the
// switches and a sound system made when the app has none).

#include <string>

#include "engine/core/Component.h"

namespace engine
{
class AudioSource;
class AudioSystem;
} // namespace engine

class Sound2D : public engine::Component
{
public:
    static constexpr const char* kSoundEffectMuteKey = "IsSoundEffectMute";
    static constexpr const char* kBackgroundMuteKey = "IsBackgroundMute";

    // The player, recorded at its creation; none before it or after it is destroyed.
    static Sound2D* Instance();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Plays the packaged clip at clipResName and returns the new effect's id.
    // A clip that cannot be loaded still gets an id (it plays nothing). Without
    // a player nothing plays and the id is 0.
    static int PlayEffect(const std::string& clipResName, bool isLoop, float delay, float volume);
    static int PlayEffect(const std::string& clipResName)
    {
        return PlayEffect(clipResName, false, 0.0f, 1.0f);
    }
    static int PlayEffect(const std::string& clipResName, float delay)
    {
        return PlayEffect(clipResName, false, delay, 1.0f);
    }
    static void StopEffect(int id);
    // Stops the effects that have ids; other pooled sources are left alone.
    static void StopAllEffect();
    static bool IsEffectPlaying(int id);
    // Playback position in seconds; 0 for an id not (or no longer) tracked.
    static float GetEffectTime(int id);
    static engine::AudioSource* QueryEffect(int id);

    // Read from the preference store at the first read of the run, cached
    // after; setting writes the store at once and applies to every source.
    static bool IsSoundEffectMute();
    static void SetIsSoundEffectMute(bool mute);
    static bool IsBackgroundMute();
    static void SetIsBackgroundMute(bool mute);

    // Looping music: the current one fades out over lastFadeoutDuration and
    // the new one fades in to volume over fadeInDuration, both on unscaled time.
    static void PlayBackground(const std::string& clipResName, float volume, float fadeInDuration,
                               float lastFadeoutDuration);
    static void StopBackground();
    static engine::AudioSource* BackgroundSource();
    static const std::string& LastClipResName();

    // Sources in the effect pool (never shrinks while the player lives).
    static size_t EffectSourceCount();
    // Ids tracked until the next sweep.
    static size_t TrackedEffectCount();

    // Forgets every static, the switches' first reads included. For tests.
    static void ResetForTests();

private:
    struct State;
    static State& Shared();
};
