#pragma once

// Easing functions, numbered as level files and the editor store them.

namespace engine
{

enum class Ease : int
{
    Unset = 0,
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
    Flash = 32,
    InFlash = 33,
    OutFlash = 34,
    InOutFlash = 35,
    INTERNAL_Zero = 36,
    INTERNAL_Custom = 37,
};

// The ease a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// Overshoot of the back eases and amplitude of the elastic ones.
inline constexpr float kDefaultOvershoot = 1.70158f;

// Maps a stored ease number to an ease. Unset, numbers outside 0..37 and
// INTERNAL_Custom (which has no curve here) ease like the default.
Ease EaseFromNumber(int number);

// Eased progress for t in [0, 1]. Unset means the default ease; the flash
// kinds have no blinking curve here and run linear; INTERNAL_Zero is 1 for
// every t, so the property jumps to its end value at once. `overshoot`
// applies to the back eases (overshoot) and the elastic ones (amplitude,
// never below 1); `period` to the elastic ones (0 picks 0.3, or 0.45 for
// InOutElastic).
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0.0f);

} // namespace engine
