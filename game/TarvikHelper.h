#pragma once

// Stored moments and screen-ratio layout values.
//
// A moment is kept in the preference store as the decimal text of a local
// tick count (engine/core/Clock.h); an absent key means "never set", and a
// text that does not parse is logged and read as never set as well, so one
// damaged value cannot end the ad flow or the wheel that reads it. So is a
// moment further ahead than now plus the longest wait the game stores (the
// wheel's, or the longest ad cool-down of the ad-control document in use):
// only an edited store or a clock set back holds one, and it would lock the
// wheel or a slot for good.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "framework/Helpers.h"

class TarvikHelper : public Helpers
{
public:
    // A span of 100 ns ticks.
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

    static constexpr const char* spinKey = "NextSpinTime";
    static constexpr const char* watchAdsBeginKey = "WatchAdsTimeBegin";
    static constexpr float MaxScreenRatio = 0.75f;
    static constexpr float MinScreenRatio = 0.4618f;
    // Wait between two free spins of the daily wheel.
    static constexpr int64_t SpinWaitSeconds = 64800;

    // --- tick texts ---

    // The stored moment under key; nullopt when unset, unreadable or beyond
    // the longest wait.
    static std::optional<int64_t> ReadMoment(std::string_view key);
    static void WriteMoment(std::string_view key, int64_t ticks);
    // Now moved by a number of seconds, kept inside the representable moments.
    static int64_t NowPlusSeconds(double seconds);

    // --- cool-downs ---

    // The longest ad cool-down the game may store, in seconds (the game state
    // sets it from each ad-control document it takes).
    static void SetLongestAdCoolDown(int64_t seconds);
    // The longest wait a stored moment may hold: the wheel's or the ads'.
    static int64_t LongestWaitSeconds();

    // Stores now + timeOffset seconds under str.
    static void SetOneTime(const std::string& str, float timeOffset);
    // True when str is unset or its moment is not later than now.
    static bool GetOneTime(const std::string& str);
    // Whole seconds from the stored moment to now (negative while it lies
    // ahead), truncated towards zero; 0 when unset.
    static int GetOneTimeInt(const std::string& str);

    static void SetNextSpinTime();
    // Time left until the next free spin; zero when unset or past.
    static Ticks GetSpinTime();

    static void SetWatchAdsBeginTime();
    // Whole seconds since the last ad started; 0 when unset or not positive.
    static int GetWatchAdsEndTime();

    // --- screen ratios ---

    // Width / height of the screen, clamped to [MinScreenRatio, MaxScreenRatio].
    static float ClampedScreenRatio();
    // 50 degrees on wide screens, rising to 60 on narrow ones.
    static float GetCameraFieldOfView();
    // 0 on wide screens, down to -50 on narrow ones.
    static float GetUGUITopOffsetY();

    static engine::Vec3 RefreshScale(engine::Vec2 oldSize, engine::Vec2 newSize);
    static engine::Color GetIncrementColor(float increment, engine::Color color);
};
