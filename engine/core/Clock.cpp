/*
 * Converts between calendar dates and tick counts that start at 0001-01-01, and supplies the
 * current moment through a replaceable clock. Dates go through a day number relative to 1970,
 * which is shifted by a constant to the tick origin. Clock::Current gives the installed clock or,
 * when there is none, the system clock, which reports local time. Installing and looking up a
 * clock share one mutex.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Text.h"

namespace engine
{

namespace
{
// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar.
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Counts years from March, so the leap day falls at the end of a year and month lengths follow
    // one formula. January and February belong to the year before.
    y -= m <= 2;
    // Rounds down for negative years too, since plain division rounds towards zero: year -1 lands
    // in era -1.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 is the distance from 0000-03-01 to
    // 1970-01-01. For 1970-01-01 itself the era is 4, doe is 135080, and 584388 + 135080 - 719468
    // gives 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing. On the era's last day, 146096, this is 145999 / 365
    // = 399; without the final term it would be 400, a year outside the era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Values 0 to 9 are March to December; 10 and 11 are January and February, which move to the
    // next calendar year below.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// Works out to 719162 days.
constexpr int64_t kDaysBeforeEpoch = -DaysFromCivil(1, 1, 1); // 0001-01-01 .. 1970-01-01
constexpr int64_t kUnixEpochTicks = kDaysBeforeEpoch * kTicksPerDay;

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

std::mutex gClockMutex;
std::shared_ptr<Clock> gClock;
} // namespace

std::optional<int64_t> TicksFromDateTime(const DateTime& dt)
{
    // The month is checked before DaysInMonth runs, because that function indexes a table of
    // twelve with it. 29 February 1900 is refused, as 1900 is not a leap year.
    if (dt.year < 1 || dt.year > 9999 || dt.month < 1 || dt.month > 12 || dt.day < 1 ||
        dt.day > DaysInMonth(dt.year, dt.month) || dt.hour < 0 || dt.hour > 23 || dt.minute < 0 ||
        dt.minute > 59 || dt.second < 0 || dt.second > 59 || dt.millisecond < 0 || dt.millisecond > 999 ||
        dt.subMillisecondTicks < 0 || dt.subMillisecondTicks >= kTicksPerMillisecond)
        return std::nullopt;
    int64_t days = DaysFromCivil(dt.year, static_cast<unsigned>(dt.month), static_cast<unsigned>(dt.day)) +
                   kDaysBeforeEpoch;
    return days * kTicksPerDay + dt.hour * kTicksPerHour + dt.minute * kTicksPerMinute +
           dt.second * kTicksPerSecond + dt.millisecond * kTicksPerMillisecond + dt.subMillisecondTicks;
}

DateTime DateTimeFromTicks(int64_t ticks)
{
    // Moments outside the supported range become its first or last tick instead of failing.
    ticks = std::clamp<int64_t>(ticks, 0, kMaxTicks);
    DateTime dt;
    int64_t days = ticks / kTicksPerDay;
    int64_t rest = ticks % kTicksPerDay;
    CivilFromDays(days - kDaysBeforeEpoch, dt.year, dt.month, dt.day);
    dt.hour = static_cast<int>(rest / kTicksPerHour);
    rest %= kTicksPerHour;
    dt.minute = static_cast<int>(rest / kTicksPerMinute);
    rest %= kTicksPerMinute;
    dt.second = static_cast<int>(rest / kTicksPerSecond);
    rest %= kTicksPerSecond;
    dt.millisecond = static_cast<int>(rest / kTicksPerMillisecond);
    dt.subMillisecondTicks = rest % kTicksPerMillisecond;
    return dt;
}

std::string TicksToText(int64_t ticks)
{
    return FormatInt(ticks);
}

std::optional<int64_t> TicksFromText(std::string_view text, std::string_view what)
{
    auto v = ParseInt64(text);
    if (!v || *v < 0 || *v > kMaxTicks)
    {
        Log::Warning("Stored moment {0}\"{1}\" is not a valid tick count; read as unset",
                     what.empty() ? std::string() : std::string(what) + " = ", std::string(text));
        return std::nullopt;
    }
    return v;
}

std::string CompactTimeText(const std::tm& t)
{
    char buf[32];
    // Fixed-width fields from largest to smallest: 5 March 2024 at 09:07:02 gives 20240305090702.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

std::string CompactTimeTextNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CompactTimeText(local);
}

int64_t SystemClock::NowTicks() const
{
    using namespace std::chrono;
    auto now = system_clock::now();
    auto sinceEpoch = duration_cast<microseconds>(now.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(sinceEpoch / 1'000'000);
    // Division rounds towards zero, so before 1970 a part second must round down: -1 microsecond
    // belongs to second -1, not 0.
    if (sinceEpoch % 1'000'000 < 0)
        --secs;
    std::tm local{};
    localtime_r(&secs, &local);
    int64_t offsetSeconds = local.tm_gmtoff;
    // A microsecond is 10 ticks. The offset, which includes daylight saving, turns UTC into local
    // time: one hour east adds 3600 seconds.
    return kUnixEpochTicks + sinceEpoch * 10 + offsetSeconds * kTicksPerSecond;
}

const Clock& Clock::Current()
{
    static SystemClock system;
    std::lock_guard lock(gClockMutex);
    return gClock ? *gClock : static_cast<const Clock&>(system);
}

void Clock::Install(std::shared_ptr<Clock> clock)
{
    std::lock_guard lock(gClockMutex);
    // Installing null brings back the system clock.
    gClock = std::move(clock);
}

void Clock::UseFixed(int64_t ticks)
{
    Install(std::make_shared<FakeClock>(ticks));
}

int64_t GameTimeClock::NowTicks() const
{
    double seconds = Time::UnscaledTime();
    // Capped so that a long run cannot pass the last valid tick.
    return std::min(kMaxTicks, mStart + static_cast<int64_t>(seconds * static_cast<double>(kTicksPerSecond)));
}

void Clock::UseGameTime(int64_t startTicks) { Install(std::make_shared<GameTimeClock>(startTicks)); }

} // namespace engine
