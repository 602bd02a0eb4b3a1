/*
 * Checks how TarvikHelper stores moments as tick text in the preferences and reads them back as
 * cool-downs, waits and elapsed seconds, and then its layout and colour arithmetic. The timed
 * tests share one pattern: the fixture's fake clock gives the present, a setter writes a moment
 * relative to it, the clock is moved, and the getters compare the stored text with the new
 * present. No real time has to pass, so limits can be tested to the second or to the tick. The
 * TarvikHelperScreen tests at the end use no fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameStateFixture.h"
#include "engine/core/Clock.h"
#include "engine/core/Screen.h"
#include "engine/store/Preferences.h"
#include "game/AdsControl.h"
#include "game/GameManager.h"
#include "game/TarvikHelper.h"

namespace
{

using engine::kTicksPerSecond;

// Dereferences the conversion's result without a check, so the arguments must form a real calendar
// date.
int64_t Ticks(int year, int month, int day, int hour, int minute, int second)
{
    return *engine::TicksFromDateTime({year, month, day, hour, minute, second, 0, 0});
}

class TarvikHelperTest : public GameStateTest
{
};

// 300 seconds from 23:58:00 end at 00:03:00 on the next day, in the next year. One second earlier
// the moment is still ahead, so the signed count is -1; at the exact second the wait is already
// over.
TEST_F(TarvikHelperTest, CoolDownRunsAcrossMidnightAndTheYearEnd)
{
    clock->SetTicks(Ticks(2026, 12, 31, 23, 58, 0));
    TarvikHelper::SetOneTime("CannonRewardAdsCD", 300);
    EXPECT_FALSE(TarvikHelper::GetOneTime("CannonRewardAdsCD"));

    clock->SetTicks(Ticks(2027, 1, 1, 0, 2, 59));
    EXPECT_FALSE(TarvikHelper::GetOneTime("CannonRewardAdsCD"));
    EXPECT_EQ(TarvikHelper::GetOneTimeInt("CannonRewardAdsCD"), -1);

    clock->SetTicks(Ticks(2027, 1, 1, 0, 3, 0));
    EXPECT_TRUE(TarvikHelper::GetOneTime("CannonRewardAdsCD"));
    EXPECT_EQ(TarvikHelper::GetOneTimeInt("CannonRewardAdsCD"), 0);
}

// A zero offset stores the present itself, and a moment equal to the present already counts as
// reached.
TEST_F(TarvikHelperTest, StoredMomentIsTheDecimalTickText)
{
    TarvikHelper::SetOneTime("BeginGameTime", 0);
    EXPECT_EQ(engine::Preferences::Instance().GetString("BeginGameTime"), "639090864000000000");
    EXPECT_TRUE(TarvikHelper::GetOneTime("BeginGameTime"));
}

TEST_F(TarvikHelperTest, UnsetOrCorruptMomentsReadAsNeverSet)
{
    struct Case
    {
        const char* stored; // nullptr: key absent
    };
    // The 23-digit text overflows 64 bits, while the last text still fits in them, so a successful
    // integer parse is not enough to accept a stored value.
    const Case cases[] = {
        {nullptr}, {"12ab"}, {""}, {"-5"}, {"99999999999999999999999"}, {"3155378976000000000"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        // Keeps the rows independent: the absent case holds wherever it stands in the table.
        engine::Preferences::Instance().DeleteAll();
        if (c.stored)
        {
            engine::Preferences::Instance().SetString("RebornRewardAdsCD", c.stored);
            engine::Preferences::Instance().SetString(TarvikHelper::spinKey, c.stored);
            engine::Preferences::Instance().SetString(TarvikHelper::watchAdsBeginKey, c.stored);
        }
        EXPECT_TRUE(TarvikHelper::GetOneTime("RebornRewardAdsCD"));
        EXPECT_EQ(TarvikHelper::GetOneTimeInt("RebornRewardAdsCD"), 0);
        EXPECT_EQ(TarvikHelper::GetSpinTime(), TarvikHelper::Ticks::zero());
        EXPECT_EQ(TarvikHelper::GetWatchAdsEndTime(), 0);
    }
}

TEST_F(TarvikHelperTest, ElapsedSecondsTruncate)
{
    TarvikHelper::SetOneTime("BeginGameTime", 0);
    clock->Advance(95.7);
    // 95.7 elapsed seconds read as 95, not 96.
    EXPECT_EQ(TarvikHelper::GetOneTimeInt("BeginGameTime"), 95);
}

// After 1 second 64799 of the 64800 remain; after 64800 nothing does, and an hour later the result
// is still zero rather than -3600 seconds.
TEST_F(TarvikHelperTest, SpinWaitIsEighteenHoursAndNeverNegative)
{
    TarvikHelper::SetNextSpinTime();
    clock->Advance(1);
    EXPECT_EQ(TarvikHelper::GetSpinTime(), TarvikHelper::Ticks((64800 - 1) * kTicksPerSecond));
    clock->Advance(64799);
    EXPECT_EQ(TarvikHelper::GetSpinTime(), TarvikHelper::Ticks::zero());
    clock->Advance(3600);
    EXPECT_EQ(TarvikHelper::GetSpinTime(), TarvikHelper::Ticks::zero());
}

// 31.9 seconds forward read as 31. Going back 100 puts the present 68.1 seconds before the stored
// start, which reads as 0.
TEST_F(TarvikHelperTest, WatchTimeCountsOnlyForwards)
{
    TarvikHelper::SetWatchAdsBeginTime();
    clock->Advance(31.9);
    EXPECT_EQ(TarvikHelper::GetWatchAdsEndTime(), 31);
    // The clock turned back (the device time changed): not a negative watch.
    clock->Advance(-100);
    EXPECT_EQ(TarvikHelper::GetWatchAdsEndTime(), 0);
}

TEST_F(TarvikHelperTest, OffsetsBeyondTheCalendarStayRepresentable)
{
    // Only one second is left before the last tick, so the huge offset has to saturate at
    // kMaxTicks instead of overflowing the integer. The stored moment is then one second ahead and
    // the cool-down still runs.
    clock->SetTicks(engine::kMaxTicks - kTicksPerSecond);
    TarvikHelper::SetOneTime("SkinGiftRewardAdsCD", 1e30f);
    EXPECT_EQ(TarvikHelper::ReadMoment("SkinGiftRewardAdsCD"), engine::kMaxTicks);
    EXPECT_FALSE(TarvikHelper::GetOneTime("SkinGiftRewardAdsCD"));
}

TEST_F(TarvikHelperTest, AMomentFurtherAheadThanTheLongestWaitReadsAsUnset)
{
    gm(); // takes the packaged ad-control document, whose cool-downs are all short
    ASSERT_EQ(TarvikHelper::LongestWaitSeconds(), TarvikHelper::SpinWaitSeconds);
    // Every moment the game stores.
    std::vector<std::string> keys = {TarvikHelper::spinKey, TarvikHelper::watchAdsBeginKey,
                                     GameManager::kBeginGameTimeKey};
    for (const AdSlotInfo& slot : AdsControl::Slots())
        if (!slot.coolDownKey.empty())
            keys.emplace_back(slot.coolDownKey);
    // Three fixed keys plus twelve slot cool-downs. The exact count fails the test when a slot
    // gains or loses a key, so the loop below cannot quietly cover fewer moments.
    ASSERT_EQ(keys.size(), 15u);
    struct Case
    {
        const char* name;
        int64_t ahead; // ticks from now
        bool set;
    };
    // The limit is inclusive: a moment exactly the wheel's wait ahead is kept, and one tick more
    // is dropped.
    const Case cases[] = {
        {"the wheel's wait", TarvikHelper::SpinWaitSeconds * kTicksPerSecond, true},
        {"a tick beyond it", TarvikHelper::SpinWaitSeconds * kTicksPerSecond + 1, false},
        {"a year ahead", 365 * engine::kTicksPerDay, false},
        {"the last moment of the calendar", engine::kMaxTicks - GameStateTest::kStart, false},
    };
    for (const Case& c : cases)
        for (const std::string& key : keys)
        {
            SCOPED_TRACE(std::string(c.name) + ": " + key);
            engine::Preferences::Instance().SetString(key, engine::TicksToText(kStart + c.ahead));
            EXPECT_EQ(TarvikHelper::ReadMoment(key).has_value(), c.set);
            EXPECT_EQ(TarvikHelper::GetOneTime(key), !c.set);
            // A kept moment gives the seconds still to run as a negative number; a dropped one
            // gives 0, just like an absent key.
            EXPECT_EQ(TarvikHelper::GetOneTimeInt(key), c.set ? -c.ahead / kTicksPerSecond : 0);
        }
    // The wheel is free again, not locked for good.
    EXPECT_EQ(TarvikHelper::GetSpinTime(), TarvikHelper::Ticks::zero());

    // A document with a two-day cool-down makes a wait that long a real one,
    // and what SetOneTime stores is always read back.
    nlohmann::ordered_json doc = gm().GetAdsJson();
    // 172800 seconds exceed the wheel's 64800, so the longest wait now comes from the adopted
    // document.
    doc["Reward_Cannon"]["interval"] = 2 * 86400;
    ASSERT_TRUE(gm().AdoptAdsJson(doc));
    EXPECT_EQ(TarvikHelper::LongestWaitSeconds(), 2 * 86400);
    // One day ahead would have been dropped under the 18-hour limit, but it lies within two days.
    engine::Preferences::Instance().SetString(TarvikHelper::spinKey,
                                              engine::TicksToText(kStart + engine::kTicksPerDay));
    EXPECT_EQ(TarvikHelper::GetSpinTime(), TarvikHelper::Ticks(engine::kTicksPerDay));
    // A request for a billion seconds is cut to the longest wait before it is stored, which is why
    // it can be read back.
    TarvikHelper::SetOneTime("CannonRewardAdsCD", 1e9f);
    EXPECT_EQ(TarvikHelper::ReadMoment("CannonRewardAdsCD"), kStart + 2 * engine::kTicksPerDay);
}

TEST(TarvikHelperScreen, RatiosGiveFieldOfViewAndTopOffset)
{
    struct Case
    {
        int w, h;
        float fov, offset;
    };
    // Between the ratios 0.4618 and 0.75 the expected values follow a straight line, and outside
    // them they stay at the ends. For 0.5625 the share is (0.75 - 0.5625) / (0.75 - 0.4618) =
    // 0.6506, giving 50 + 10 * 0.6506 = 56.506 and -50 * 0.6506 = -32.53.
    const Case cases[] = {
        {1080, 1920, 56.5059f, -32.5295f}, // 0.5625
        {1536, 2048, 50.0f, 0.0f},         // 0.75
        {2048, 1536, 50.0f, 0.0f},         // wider than 0.75
        {1080, 2340, 60.0f, -50.0f},       // narrower than 0.4618
        {0, 0, 50.0f, 0.0f},               // no screen yet
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // The size is process-wide state which the helpers read for themselves, so it must be set
        // before the two calls.
        engine::Screen::SetSize(c.w, c.h);
        EXPECT_NEAR(TarvikHelper::GetCameraFieldOfView(), c.fov, 1e-3);
        EXPECT_NEAR(TarvikHelper::GetUGUITopOffsetY(), c.offset, 1e-3);
    }
}

TEST(TarvikHelperScreen, RefreshScaleShrinksByTheLargerGrowth)
{
    // The sides grow by 2 and 1.5, so the scale is 1 / 2. In the next line they grow by 1.5 and 4,
    // which gives 1 / 4. When both sides shrink the scale stays at 1 and nothing is enlarged.
    EXPECT_EQ(TarvikHelper::RefreshScale({100, 100}, {200, 150}), engine::Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(TarvikHelper::RefreshScale({100, 100}, {150, 400}), engine::Vec3(0.25f, 0.25f, 0.25f));
    EXPECT_EQ(TarvikHelper::RefreshScale({100, 100}, {50, 80}), engine::Vec3(1, 1, 1));
}

TEST(TarvikHelperScreen, IncrementColorKeepsGreysAndScalesSaturation)
{
    const engine::Color grey(0.5f, 0.5f, 0.5f, 0.3f);
    const engine::Color same = TarvikHelper::GetIncrementColor(0.5f, grey);
    // Alpha takes no part in the saturation change and passes through.
    EXPECT_FLOAT_EQ(same.a, 0.3f);
    // Full desaturation lands every channel on the lightness.
    const engine::Color flat = TarvikHelper::GetIncrementColor(-1.0f, engine::Color(1.0f, 0.0f, 0.0f));
    // Pure red has the lightness (1 + 0) / 2 = 0.5.
    EXPECT_NEAR(flat.r, 0.5f, 1e-5);
    EXPECT_NEAR(flat.g, 0.5f, 1e-5);
    EXPECT_NEAR(flat.b, 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(flat.a, 1.0f);
}

} // namespace
