#pragma once

// Tweens and sequences. A Tween or Sequence is a light handle into the
// TweenManager: once its tween has been killed (or has completed) every call
// on the handle does nothing, so handles may be kept around safely.
//
//   Tween::To([&] { return mAlpha; }, [&](float a) { mAlpha = a; }, 0.0f, 0.3f)
//       .SetUpdate(true)
//       .SetLink(GetWatch())
//       .OnComplete([&] { Destroy(); });
//
//   Sequence s = Sequence::Create();
//   s.Append(moveOut).AppendInterval(0.5f).Append(moveBack).AppendCallback(done);
//   s.SetId("ShakeScreen");
//   TweenManager::Instance().Kill("ShakeScreen"); // stops it without completing
//
// Tweens start playing on the next TweenManager::Update. Start values are read
// when a tween really starts (after its delay, or when its sequence reaches
// it), not when it is created.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Ease.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Math.h"

namespace engine
{

enum class LoopType
{
    Restart, // every cycle plays from the start value again
    Yoyo,    // every second cycle plays backwards
};

enum class RotateMode : int
{
    Fast = 0,          // the short way to the target angles
    FastBeyond360 = 1, // the full signed difference of the Euler angles, whole turns included
    WorldAxisAdd = 2,  // the end value is added to the start rotation about world axes
    LocalAxisAdd = 3,  // ... about the object's own axes
};

// Stored rotate-mode numbers outside 0..3 mean Fast.
RotateMode RotateModeFromNumber(int number);

class Sequence;

class Tween
{
public:
    using Callback = std::function<void()>;

    Tween() = default; // an empty handle: inactive

    // A tween of any property reached through a getter and a setter. T is one
    // of float, Vec2, Vec3, Vec4, Color and Quat (Quat takes the short arc).
    template <typename T>
    static Tween To(std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(const T&)>> setter, T endValue, float duration);

    // A rotation tween to the Euler angles `endEuler` (degrees) in the given mode.
    static Tween Rotate(std::function<Quat()> getter, std::function<void(const Quat&)> setter, Vec3 endEuler,
                        float duration, RotateMode mode = RotateMode::Fast);

    // A tween that only waits: callbacks and loops on a duration.
    static Tween Delay(float duration);

    Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot, float period = 0.0f);
    // Seconds before the first cycle. Negative counts as 0.
    Tween& SetDelay(float seconds);
    // Number of cycles; 0 counts as 1, -1 (or less) repeats without end.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetId(const void* id);
    Tween& SetId(std::string id);
    // A literal is a text id, not the address of its characters.
    Tween& SetId(const char* id) { return SetId(std::string(id ? id : "")); }
    Tween& SetTarget(const void* target);
    // The tween dies silently, without any callback, once this watch expires.
    Tween& SetLink(Watch watch);
    // true: advance on unscaled time (ignores the time scale).
    Tween& SetUpdate(bool unscaledTime);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);

    Tween& OnStart(Callback fn);
    Tween& OnUpdate(Callback fn);
    Tween& OnStepComplete(Callback fn);
    Tween& OnComplete(Callback fn);
    // Runs when the tween is killed or ends after completing; not when its
    // link expires.
    Tween& OnKill(Callback fn);

    void Pause();
    void Play();
    // Jumps to the end (of the current cycle for endless loops), runs the
    // completion callbacks and kills the tween.
    void Complete();
    void Kill(bool complete = false);

    bool IsActive() const;
    bool IsPlaying() const;
    // One cycle, without delay.
    float Duration() const;
    int CompletedLoops() const;

    bool operator==(const Tween& o) const { return mSlot == o.mSlot && mGeneration == o.mGeneration; }

protected:
    friend class TweenManager;
    friend class Sequence;
    Tween(uint32_t slot, uint32_t generation) : mSlot(slot), mGeneration(generation) {}
    uint32_t mSlot = 0;
    uint32_t mGeneration = 0; // 0 never names a live tween
};

// A timeline of tweens, intervals and callbacks. It can be built only before
// it starts; a tween put into a sequence is driven by it and must not have
// started on its own. Endless loops of a nested tween count as one cycle.
class Sequence : public Tween
{
public:
    Sequence() = default;
    static Sequence Create();

    // Adds at the end of the timeline.
    Sequence& Append(Tween tween);
    // Adds at the start time of the tween or sequence added last.
    Sequence& Join(Tween tween);
    // Adds at an absolute time; the timeline grows when needed.
    Sequence& Insert(float atTime, Tween tween);
    Sequence& AppendInterval(float seconds);
    // Moves everything added so far later by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(Callback fn);
    // A callback at an absolute time; the timeline grows to reach it.
    Sequence& InsertCallback(float atTime, Callback fn);

private:
    Sequence(uint32_t slot, uint32_t generation) : Tween(slot, generation) {}
};

} // namespace engine
