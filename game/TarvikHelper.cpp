/*
 * Stores wait times as tick texts in the preferences and derives layout numbers from the screen
 * ratio. Writers build a moment with NowPlusSeconds or the clock and pass it to WriteMoment;
 * readers go through ReadMoment, which returns nullopt for a text it cannot accept, and each
 * getter then picks its own value for "unset". What counts as acceptable depends on
 * sLongestAdCoolDown, so SetLongestAdCoolDown has to run before moments longer than the wheel's
 * wait are read. The screen getters all start from ClampedScreenRatio.
 */
#include "game/TarvikHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/store/Preferences.h"

namespace
{

// Held in memory and 0 at start: until the setter runs, an ad moment further ahead than the
// wheel's 64800 s reads as unset.
int64_t sLongestAdCoolDown = 0;

int64_t SecondsToTicksSaturated(double seconds)
{
    // The range tests below come before the cast because converting a double that does not fit
    // int64_t is undefined.
    const double ticks = seconds * static_cast<double>(engine::kTicksPerSecond);
    if (!(ticks == ticks)) // NaN
        return 0;
    if (ticks >= static_cast<double>(engine::kMaxTicks))
        return engine::kMaxTicks;
    if (ticks <= -static_cast<double>(engine::kMaxTicks))
        return -engine::kMaxTicks;
    return static_cast<int64_t>(ticks);
}

int WholeSecondsClamped(int64_t ticks)
{
    // Ticks worth -1.5 s give -1, and a span under one second gives 0 in either direction.
    const int64_t seconds = ticks / engine::kTicksPerSecond; // truncates towards zero
    return static_cast<int>(
        std::clamp<int64_t>(seconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// The limit itself is accepted: with a longest wait of 64800 s, a moment 64800 s ahead is returned
// and one 70000 s ahead is not.
std::optional<int64_t> TarvikHelper::ReadMoment(std::string_view key)
{
    const std::string text = engine::Preferences::Instance().GetString(key, "");
    if (text.empty())
        return std::nullopt;
    const std::optional<int64_t> moment = engine::TicksFromText(text, key);
    if (!moment)
        return std::nullopt;
    // Both lie within 0..kMaxTicks, so the difference cannot overflow.
    if (*moment - engine::Clock::CurrentTicks() > LongestWaitSeconds() * engine::kTicksPerSecond)
    {
        // Once per key and run: the wheel asks every second.
        static std::set<std::string, std::less<>> told;
        if (told.insert(std::string(key)).second)
            engine::Log::Warning(
                "Stored moment \"{0}\" = {1} lies further ahead than the longest wait ({2} s); "
                "read as unset",
                key, text, LongestWaitSeconds());
        // The stored text stays untouched, so the same moment counts again once it comes within
        // the longest wait.
        return std::nullopt;
    }
    return moment;
}

void TarvikHelper::SetLongestAdCoolDown(int64_t seconds)
{
    sLongestAdCoolDown = std::max<int64_t>(seconds, 0);
}

int64_t TarvikHelper::LongestWaitSeconds()
{
    // Taking the larger of the two keeps a short ad cool-down from making the wheel's own moment
    // unreadable.
    return std::max(SpinWaitSeconds, sLongestAdCoolDown);
}

void TarvikHelper::WriteMoment(std::string_view key, int64_t ticks)
{
    engine::Preferences::Instance().SetString(key, engine::TicksToText(ticks));
}

int64_t TarvikHelper::NowPlusSeconds(double seconds)
{
    // Both terms lie within +-kMaxTicks, so the sum cannot overflow 64 bits.
    const int64_t moment = engine::Clock::CurrentTicks() + SecondsToTicksSaturated(seconds);
    // The lower bound matters for large negative offsets, which would otherwise give a moment
    // below 0.
    return std::clamp<int64_t>(moment, 0, engine::kMaxTicks);
}

void TarvikHelper::SetOneTime(const std::string& str, float timeOffset)
{
    // Never beyond what a read takes as set (a float may round a long
    // interval up).
    WriteMoment(str, NowPlusSeconds(std::min<double>(timeOffset, static_cast<double>(LongestWaitSeconds()))));
}

bool TarvikHelper::GetOneTime(const std::string& str)
{
    const std::optional<int64_t> stored = ReadMoment(str);
    // A moment rejected by ReadMoment also ends up here and counts as ready.
    if (!stored)
        return true;
    return *stored - engine::Clock::CurrentTicks() <= 0;
}

int TarvikHelper::GetOneTimeInt(const std::string& str)
{
    const std::optional<int64_t> stored = ReadMoment(str);
    if (!stored)
        return 0;
    // A moment 90 s ahead gives -90. A result of 0 can mean unset or less than a second away.
    return WholeSecondsClamped(engine::Clock::CurrentTicks() - *stored);
}

void TarvikHelper::SetNextSpinTime()
{
    WriteMoment(spinKey, NowPlusSeconds(static_cast<double>(SpinWaitSeconds)));
}

TarvikHelper::Ticks TarvikHelper::GetSpinTime()
{
    const std::optional<int64_t> stored = ReadMoment(spinKey);
    if (!stored)
        return Ticks::zero();
    const int64_t left = *stored - engine::Clock::CurrentTicks();
    return left <= 0 ? Ticks::zero() : Ticks(left);
}

void TarvikHelper::SetWatchAdsBeginTime()
{
    WriteMoment(watchAdsBeginKey, engine::Clock::CurrentTicks());
}

int TarvikHelper::GetWatchAdsEndTime()
{
    const std::optional<int64_t> stored = ReadMoment(watchAdsBeginKey);
    if (!stored)
        return 0;
    // The begin moment can lie ahead of now if the clock was set back during the ad; that reports
    // 0 rather than a negative time.
    const int64_t since = engine::Clock::CurrentTicks() - *stored;
    return since <= 0 ? 0 : WholeSecondsClamped(since);
}

float TarvikHelper::ClampedScreenRatio()
{
    const int width = engine::Screen::Width();
    const int height = engine::Screen::Height();
    // No screen yet: lay out as on the widest screen rather than divide by zero.
    if (width <= 0 || height <= 0)
        return MaxScreenRatio;
    // 1080 x 1920 gives 0.5625 and is kept; 1080 x 2400 gives 0.45 and is raised to 0.4618.
    float r = static_cast<float>(width) / static_cast<float>(height);
    if (r > MaxScreenRatio)
        r = MaxScreenRatio;
    else if (r < MinScreenRatio)
        r = MinScreenRatio;
    return r;
}

float TarvikHelper::GetCameraFieldOfView()
{
    const float r = ClampedScreenRatio();
    // Linear between the two limits: a ratio of 0.5625 gives 0.1875 * 10 / 0.2882 + 50, about
    // 56.5.
    return (MaxScreenRatio - r) * 10.0f / (MaxScreenRatio - MinScreenRatio) + 50.0f;
}

float TarvikHelper::GetUGUITopOffsetY()
{
    const float r = ClampedScreenRatio();
    return (MaxScreenRatio - r) * -50.0f / (MaxScreenRatio - MinScreenRatio);
}

// Gives the uniform scale that shrinks newSize to fit inside oldSize, without ever enlarging. The
// axis that outgrew more decides: 100 x 100 to 200 x 150 gives ratios 2 and 1.5, so the scale is
// 0.5. Both parts of oldSize are divisors and must not be zero.
engine::Vec3 TarvikHelper::RefreshScale(engine::Vec2 oldSize, engine::Vec2 newSize)
{
    const float x = newSize.x / oldSize.x;
    const float y = newSize.y / oldSize.y;
    if (x > 1 && x >= y)
        return engine::Vec3(1 / x, 1 / x, 1 / x);
    if (y > 1 && x <= y)
        return engine::Vec3(1 / y, 1 / y, 1 / y);
    return engine::Vec3(1, 1, 1);
}

// Changes the saturation by moving each channel away from or towards the lightness l. An increment
// of -1 yields plain grey. The computed colour is opaque, whatever alpha came in.
engine::Color TarvikHelper::GetIncrementColor(float increment, engine::Color color)
{
    float c[3] = {color.r * 255.0f, color.g * 255.0f, color.b * 255.0f};
    const float maxC = std::max({c[0], c[1], c[2]});
    const float minC = std::min({c[0], c[1], c[2]});
    const float delta = (maxC - minC) / 255.0f;
    // A grey has no saturation to change, and black would make v, a divisor below, zero.
    if (delta == 0)
        return color;
    const float v = (maxC + minC) / 255.0f;
    const float l = v / 2.0f;
    const float s = l < 0.5f ? delta / v : delta / (2.0f - v);
    if (increment >= 0)
    {
        // Capping a at s stops the stretch at full saturation: with s = 0.8 and increment 0.5 the
        // factor is 1 / 0.8 - 1 = 0.25, and 0.8 * 1.25 = 1.
        float a = increment + s >= 1 ? s : 1 - increment;
        a = 1 / a - 1;
        for (float& ch : c)
            ch = ch + (ch - l * 255.0f) * a;
    }
    else
    {
        for (float& ch : c)
            ch = l * 255.0f + (ch - l * 255.0f) * (1 + increment);
    }
    return engine::Color(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f);
}
