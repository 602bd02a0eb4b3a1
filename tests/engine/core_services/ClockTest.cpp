/*
 * Checks the conversion between calendar fields, tick counts and text, and the clock that the
 * engine reads the time from. Ticks count from the start of year 1, with 10,000 to the
 * millisecond. The conversions keep no state, but the installed clock and the game time are
 * global, so the tests that change them put the system clock back before they end.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "engine/core/Clock.h"
#include "engine/core/Time.h"

using namespace engine;

// Runs each pair in both directions. The first and last rows are the ends of the range, tick 0 and
// kMaxTicks. The last field counts ticks within a millisecond, so it stops at 9999.
TEST(ClockTest, KnownMoments)
{
    struct Case
    {
        DateTime dt;
        int64_t ticks;
    };
    const Case cases[] = {
        {{1, 1, 1, 0, 0, 0, 0, 0}, 0},
        {{1970, 1, 1, 0, 0, 0, 0, 0}, 621355968000000000},
        {{2000, 2, 29, 12, 30, 15, 250, 0}, 630874242152500000},
        {{9999, 12, 31, 23, 59, 59, 999, 9999}, kMaxTicks},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TicksFromDateTime(c.dt), c.ticks) << c.dt.year;
        EXPECT_EQ(DateTimeFromTicks(c.ticks), c.dt) << c.dt.year;
    }
}

TEST(ClockTest, RoundTripsAcrossTheCalendar)
{
    // Every day boundary over a few leap cycles, and odd times of day.
    DateTime start{1999, 12, 30, 0, 0, 0, 0, 0};
    int64_t t = *TicksFromDateTime(start);
    // Covers 1474 days, up to 11 January 2004, with 29 February 2000 on the way.
    for (int day = 0; day < 4 * 366 + 10; ++day)
    {
        // Shifts the time of day by up to six steps of about 333 seconds, so that fractions of a
        // second are converted too.
        int64_t at = t + day * kTicksPerDay + (day % 7) * 3'333'333'333;
        DateTime dt = DateTimeFromTicks(at);
        ASSERT_EQ(TicksFromDateTime(dt), at) << day;
    }
}

TEST(ClockTest, DayBoundary)
{
    int64_t lastTick = *TicksFromDateTime({2024, 12, 31, 23, 59, 59, 999, 9999});
    DateTime next = DateTimeFromTicks(lastTick + 1);
    EXPECT_EQ(next, (DateTime{2025, 1, 1, 0, 0, 0, 0, 0}));
    // An 18-hour cool-down started at 20:00 ends at 14:00 the next day.
    int64_t spin = *TicksFromDateTime({2024, 2, 28, 20, 0, 0, 0, 0});
    EXPECT_EQ(DateTimeFromTicks(spin + 64800 * kTicksPerSecond), (DateTime{2024, 2, 29, 14, 0, 0, 0, 0}));
}

// The year must lie within 1 to 9999, the day must exist in that month and year, and hour 24 is
// refused, not carried into the next day.
TEST(ClockTest, InvalidFieldsAreRefused)
{
    for (DateTime dt : {DateTime{2023, 2, 29}, DateTime{0, 1, 1}, DateTime{10000, 1, 1},
                        DateTime{2024, 13, 1}, DateTime{2024, 4, 31}, DateTime{2024, 1, 1, 24}})
        EXPECT_FALSE(TicksFromDateTime(dt).has_value()) << dt.year << "-" << dt.month << "-" << dt.day;
}

TEST(ClockTest, StoredMomentText)
{
    EXPECT_EQ(TicksToText(638400000000000000), "638400000000000000");
    EXPECT_EQ(TicksFromText("638400000000000000"), 638400000000000000);
    EXPECT_EQ(TicksFromText("+5"), 5);
    // 3155378976000000000 is one more than kMaxTicks, and the number after it does not even fit in
    // 64 bits. A leading plus is accepted, but a minus or a space at either end is not.
    for (const char* bad :
         {"", "abc", "12.5", "-1", "3155378976000000000", "99999999999999999999", " 5", "5 "})
        EXPECT_FALSE(TicksFromText(bad, "NextSpinTime").has_value()) << bad;
}

TEST(ClockTest, InstalledClocksReplaceTheSystemClock)
{
    auto fake = std::make_shared<FakeClock>(*TicksFromDateTime({2024, 5, 1, 8, 0, 0, 0, 0}));
    Clock::Install(fake);
    fake->Advance(90.5);
    EXPECT_EQ(Clock::Current().Now(), (DateTime{2024, 5, 1, 8, 1, 30, 500, 0}));
    Clock::UseFixed(1234);
    EXPECT_EQ(Clock::CurrentTicks(), 1234);
    EXPECT_EQ(Clock::CurrentTicks(), 1234);
    // Installing null brings the system clock back, which also keeps the fixed time out of later
    // tests.
    Clock::Install(nullptr);
    // The system clock reads as a moment well after 2020.
    EXPECT_GT(Clock::CurrentTicks(), *TicksFromDateTime({2020, 1, 1}));
}

TEST(ClockTest, GameTimeClockMovesWithTheUnscaledFrames)
{
    engine::Time::Reset();
    const int64_t start = *engine::TicksFromDateTime({2026, 6, 1, 10, 0, 0});
    engine::Clock::UseGameTime(start);
    EXPECT_EQ(engine::Clock::CurrentTicks(), start);
    engine::Time::SetTimeScale(0); // a paused game still moves the wall clock
    engine::Time::BeginFrame(0.25f);
    engine::Time::BeginFrame(0.25f);
    // Two frames of 0.25 seconds make half a second, although the time scale is 0.
    EXPECT_EQ(engine::Clock::CurrentTicks(), start + engine::kTicksPerSecond / 2);
    engine::Time::SetTimeScale(1);
    engine::Clock::Install(nullptr);
    engine::Time::Reset();
}

TEST(ClockTest, CompactTimeTextIsFourteenDigits)
{
    std::tm t{};
    ASSERT_NE(strptime("2026-01-05 07:03:09", "%Y-%m-%d %H:%M:%S", &t), nullptr);
    EXPECT_EQ(CompactTimeText(t), "20260105070309");
    EXPECT_EQ(CompactTimeTextNow().size(), 14u);
}
