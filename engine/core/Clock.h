#pragma once

// Wall-clock time as the game stores it: 64-bit counts of 100 ns ticks since
// 0001-01-01 00:00 local time, kept in text as decimal digits. The clock is
// injectable: tests and headless runs install a fake or fixed clock.

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine
{

inline constexpr int64_t kTicksPerMillisecond = 10'000;
inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
// 9999-12-31 23:59:59.9999999, the last representable moment.
inline constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

// Calendar fields of a local moment.
struct DateTime
{
    int year = 1;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int64_t subMillisecondTicks = 0; // 0..9999

    bool operator==(const DateTime&) const = default;
};

// Ticks of valid calendar fields (years 1..9999); nullopt for invalid ones.
std::optional<int64_t> TicksFromDateTime(const DateTime& dt);
// Fields of 0..kMaxTicks (values outside are clamped).
DateTime DateTimeFromTicks(int64_t ticks);

// Stored-moment text: decimal digits of the tick count.
std::string TicksToText(int64_t ticks);
// A local moment as 14 digits, yyyyMMddHHmmss: a time stamp that is safe in
// a query without escaping.
std::string CompactTimeText(const std::tm& local);
// The operating system's local time now (not the installed clock), as above.
std::string CompactTimeTextNow();

// Parses a stored moment. Unparsable text and counts outside 0..kMaxTicks
// are logged (with `what`, such as the preference key) and read as unset.
std::optional<int64_t> TicksFromText(std::string_view text, std::string_view what = {});

class Clock
{
public:
    virtual ~Clock() = default;
    // Now, as local ticks.
    virtual int64_t NowTicks() const = 0;
    DateTime Now() const { return DateTimeFromTicks(NowTicks()); }

    // The clock in use (the system clock unless one was installed).
    static const Clock& Current();
    static int64_t CurrentTicks() { return Current().NowTicks(); }
    // Installs a clock (null restores the system clock).
    static void Install(std::shared_ptr<Clock> clock);
    // Installs a clock that stands still at `ticks`.
    static void UseFixed(int64_t ticks);
    // Installs a clock that starts at `startTicks` and moves with the
    // engine's unscaled time (headless runs: the same moments on every run,
    // and waits measured in wall time pass as the frames do).
    static void UseGameTime(int64_t startTicks);
};

// Local wall time from the operating system.
class SystemClock final : public Clock
{
public:
    int64_t NowTicks() const override;
};

// Local time that follows the engine's unscaled time from a fixed start.
class GameTimeClock final : public Clock
{
public:
    explicit GameTimeClock(int64_t startTicks) : mStart(startTicks) {}
    int64_t NowTicks() const override;

private:
    int64_t mStart;
};

// A clock moved only by hand.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(int64_t ticks = 0) : mTicks(ticks) {}
    int64_t NowTicks() const override { return mTicks; }
    void SetTicks(int64_t ticks) { mTicks = ticks; }
    void Advance(double seconds)
    {
        mTicks += static_cast<int64_t>(seconds * static_cast<double>(kTicksPerSecond));
    }
    void AdvanceTicks(int64_t ticks) { mTicks += ticks; }

private:
    int64_t mTicks;
};

} // namespace engine
