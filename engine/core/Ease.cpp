/*
 * Turns linear progress into eased progress with one stateless formula per curve. Evaluate clamps
 * t and selects the formula, while the bounce and elastic cases lean on small shared helpers. The
 * in-out curves join an accelerating and a decelerating half at t = 0.5, and both halves must give
 * 0.5 there or the motion would jump. Back and elastic results can leave the range 0 to 1.
 */
#include "engine/core/Ease.h"

#include <cmath>

namespace engine
{

namespace
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.0f * kPi;

// Four parabolas of equal curvature, shifted so that they meet at height 1. Since 2.75 squared is
// 7.5625, the first reaches 1 at t = 1/2.75; there the second gives 0.25 + 0.75 = 1 as well. The
// added constants are the low points of the rebounds.
float OutBounce(float t)
{
    if (t < 1.0f / 2.75f)
        return 7.5625f * t * t;
    if (t < 2.0f / 2.75f)
    {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f)
    {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// The out curve mirrored in both time and value.
float InBounce(float t)
{
    return 1.0f - OutBounce(1.0f - t);
}

// Phase shift of the elastic curves for an amplitude a and period p.
float ElasticShift(float& a, float p)
{
    // An amplitude below 1 would push the asin argument above 1 and give NaN. At exactly 1, asin
    // is a quarter turn, which is the p / 4 returned here. The reference raises the caller's
    // amplitude too.
    if (a < 1.0f)
    {
        a = 1.0f;
        return p / 4.0f;
    }
    return p / kTwoPi * std::asin(1.0f / a);
}
} // namespace

Ease EaseFromNumber(int number)
{
    // Checked before the cast, so only 1 to 36 pass; 0, -3, 37 and 40 all become OutQuad.
    if (number <= 0 || number > static_cast<int>(Ease::INTERNAL_Custom) ||
        number == static_cast<int>(Ease::INTERNAL_Custom))
        return kDefaultEase;
    return static_cast<Ease>(number);
}

float Evaluate(Ease ease, float t, float overshoot, float period)
{
    // Written as a negation so that NaN also becomes 0.
    if (!(t > 0.0f))
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    switch (ease)
    {
    case Ease::Linear:
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
        return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
        return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad:
        return t * t;
    case Ease::InOutQuad:
        if (t < 0.5f)
            return 2.0f * t * t;
        return -0.5f * ((2.0f * t - 1.0f) * (2.0f * t - 3.0f) - 1.0f);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
    {
        float u = t - 1.0f;
        return u * u * u + 1.0f;
    }
    case Ease::InOutCubic:
    {
        if (t < 0.5f)
            return 4.0f * t * t * t;
        // u runs from -1 to 0 over the second half: t = 0.75 gives u = -0.5 and 0.5 * (-0.125 + 2)
        // = 0.9375.
        float u = 2.0f * t - 2.0f;
        return 0.5f * (u * u * u + 2.0f);
    }
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart:
    {
        float u = t - 1.0f;
        return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart:
    {
        if (t < 0.5f)
            return 8.0f * t * t * t * t;
        float u = 2.0f * t - 2.0f;
        return 1.0f - 0.5f * u * u * u * u;
    }
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::OutQuint:
    {
        float u = t - 1.0f;
        return u * u * u * u * u + 1.0f;
    }
    case Ease::InOutQuint:
    {
        if (t < 0.5f)
            return 16.0f * t * t * t * t * t;
        float u = 2.0f * t - 2.0f;
        return 0.5f * (u * u * u * u * u + 2.0f);
    }
    case Ease::InExpo:
        // The power is still 2^-10, about 0.001, at t = 0, so the start is returned exactly.
        // OutExpo does the same for its end.
        return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
        return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        if (t == 0.0f || t == 1.0f)
            return t;
        if (t < 0.5f)
            return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
        return 0.5f * (2.0f - std::pow(2.0f, -20.0f * t + 10.0f));
    case Ease::InCirc:
        // The clamp of t to 1 keeps the root's argument from going negative.
        return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
    {
        float u = t - 1.0f;
        return std::sqrt(1.0f - u * u);
    }
    case Ease::InOutCirc:
    {
        float u = 2.0f * t;
        if (u < 1.0f)
            return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
        u -= 2.0f;
        return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
    }
    case Ease::InElastic:
    {
        // The decaying wave leaves a small residue at its far end, so both ends are returned
        // exactly.
        if (t == 0.0f || t == 1.0f)
            return t;
        float p = period > 0.0f ? period : 0.3f;
        float a = overshoot;
        float s = ElasticShift(a, p);
        float u = t - 1.0f;
        return -(a * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * kTwoPi / p));
    }
    case Ease::OutElastic:
    {
        if (t == 0.0f || t == 1.0f)
            return t;
        float p = period > 0.0f ? period : 0.3f;
        float a = overshoot;
        float s = ElasticShift(a, p);
        return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
    }
    case Ease::InOutElastic:
    {
        if (t == 0.0f || t == 1.0f)
            return t;
        float p = period > 0.0f ? period : 0.45f;
        float a = overshoot;
        float s = ElasticShift(a, p);
        // u runs from -1 to 1 and its sign selects the half. At u = 0 the sine term makes both
        // halves 0.5.
        float u = 2.0f * t - 1.0f;
        if (u < 0.0f)
            return -0.5f * (a * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * kTwoPi / p));
        return a * std::pow(2.0f, -10.0f * u) * std::sin((u - s) * kTwoPi / p) * 0.5f + 1.0f;
    }
    case Ease::InBack:
        // Negative until t passes overshoot / (overshoot + 1), about 0.63 by default, with a dip
        // of about 0.1.
        return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack:
    {
        float u = t - 1.0f;
        return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
    }
    case Ease::InOutBack:
    {
        // Each half is drawn at half height, which would halve the overshoot too. Raising 1.70158
        // to about 2.595 keeps the dip near 0.1.
        float s = overshoot * 1.525f;
        float u = 2.0f * t;
        if (u < 1.0f)
            return 0.5f * (u * u * ((s + 1.0f) * u - s));
        u -= 2.0f;
        return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InBounce:
        return InBounce(t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        // Each half plays a full bounce at double speed and half height: t = 0.75 gives
        // OutBounce(0.5) * 0.5 + 0.5, about 0.883.
        if (t < 0.5f)
            return InBounce(2.0f * t) * 0.5f;
        return OutBounce(2.0f * t - 1.0f) * 0.5f + 0.5f;
    case Ease::INTERNAL_Zero:
        return 1.0f;
    // Unset, custom and unknown values share the OutQuad curve, which gives 0.75 at t = 0.5.
    case Ease::Unset:
    case Ease::OutQuad:
    case Ease::INTERNAL_Custom:
    default:
        return -t * (t - 2.0f);
    }
}

} // namespace engine
