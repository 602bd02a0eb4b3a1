/*
 * Checks the analytics events the manager sends, as recorded by the fake platform in two lists:
 * text lines for the bridge and named events for the engine. Most tests set the game state, clear
 * the lists, send an event and compare the exact text, in which the order of parameters counts.
 * Clearing matters because state changes such as AddDiamondCount send events of their own.
 */
#include <gtest/gtest.h>

#include "GameStateFixture.h"
#include "engine/store/Preferences.h"
#include "game/GameManager.h"
#include "game/TarvikHelper.h"

namespace
{

using Json = nlohmann::ordered_json;

class AnalyticsTest : public GameStateTest
{
};

TEST_F(AnalyticsTest, EachEventReachesBothSinksInParameterOrder)
{
    engine::Preferences::Instance().SetInt(GameManager::kLevelIndexKey, 41);
    engine::Preferences::Instance().SetInt(GameManager::kDiamondCountKey, 120);
    engine::Preferences::Instance().SetInt(GameManager::kOneLevelPlayTimesKey, 2);
    GameManager& g = gm();
    // An offset of 0 stores the present moment as the start of the game. Advancing the clock by
    // 95.7 seconds then gives timeLength 95, as the fraction is dropped.
    TarvikHelper::SetOneTime(GameManager::kBeginGameTimeKey, 0);
    clock->Advance(95.7);
    g.IsReborned = true;
    g.UseBallCount = 6;

    struct Case
    {
        std::function<void()> send;
        const char* bridge;
    };
    // The rows share one manager and depend on their order. The balance starts at 120, gains 50
    // and loses 70, which is why the later shop row reports jewel 100. A negative change is sent
    // as UEvent_JewelUse with its size as a positive number.
    const Case cases[] = {
        {[&] { g.UEventLogin(); }, "UEvent_Login|levelid,41,jewel,120"},
        {[&] { g.UEventLevelOver(true, false); }, "UEvent_LevelOver|levelid,41,timeLength,95,continue,1,"
                                                  "skill,0,result,1,loop,1,balls,6,RefreshTimes,2"},
        {[&] { g.UEventSkill(1); }, "UEvent_Skill|levelid,41,loop,1,pay,1,result,1"},
        {[&] { g.UEventSkip(false); }, "UEvent_Skip|levelid,41,loop,1,result,0"},
        {[&] { g.UEventAds("SkinGift", 2); }, "UEvent_ad|type,SkinGift,result,2"},
        {[&] { g.AddDiamondCount(50, "AdsDouble"); }, "UEvent_JewelGet|source,AdsDouble,num,50"},
        {[&] { g.AddDiamondCount(-70, "desk"); }, "UEvent_JewelUse|source,desk,num,70"},
        {[&] { g.UEventShopBuy("ball", "jewel", 3, true); },
         "UEvent_ShopBuy|type,ball,pay,jewel,id,3,result,1,jewel,100"},
        {[&] { g.UEventWheelSurf("end", "jewel", 30, false); },
         "UEvent_wheelSurf|address,end,result,jewel,num,30,pay,0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bridge);
        // Both lists are emptied before each send, so a size of 1 proves that the call produced
        // one event per sink.
        platform.bridge.clear();
        platform.engineEvents.clear();
        c.send();
        ASSERT_EQ(platform.bridge.size(), 1u);
        EXPECT_EQ(platform.bridge[0], c.bridge);
        ASSERT_EQ(platform.engineEvents.size(), 1u);
        // Only the name is compared for the engine sink. The bridge text is cut just after its
        // first bar, and the same bar is added to the name, so a name that is merely a prefix does
        // not match.
        EXPECT_EQ(platform.engineEvents[0].name + "|",
                  std::string(c.bridge).substr(0, std::string(c.bridge).find('|') + 1));
    }
}

TEST_F(AnalyticsTest, ShopBuyReportsTheBalanceAfterTheStep)
{
    gm().SetDiamondCount(300);
    gm().AddDiamondCount(-200, "ball");
    // Removes the event sent by the diamond change. The purchase takes 200 from 300 before the
    // report, so the expected balance is 100.
    platform.bridge.clear();
    gm().UEventShopBuy("ball", "jewel", 1, true);
    EXPECT_EQ(platform.bridge.back(), "UEvent_ShopBuy|type,ball,pay,jewel,id,1,result,1,jewel,100");
}

// These calls reach neither sink, yet the overload with a number still writes int_value into the
// caller's object, which starts out null.
TEST_F(AnalyticsTest, UMEventsSendNothing)
{
    Json dic;
    gm().UMEvent("UMEvent_AskSkinGiftReward");
    gm().UMEvent("UMEvent_TimeSkinGiftReward", 12);
    gm().UMEvent("x", "k", Json(1));
    gm().UMEvent("x", dic);
    gm().UMEvent("x", dic, 7);
    EXPECT_TRUE(platform.bridge.empty());
    EXPECT_TRUE(platform.engineEvents.empty());
    EXPECT_EQ(dic, (Json{{"int_value", 7}}));
}

TEST_F(AnalyticsTest, LevelOverAfterAContinueIsSentForTheLossAndTheWin)
{
    engine::Preferences::Instance().SetInt(GameManager::kLevelIndexKey, 7);
    gm().InitData();
    // Anything sent during setup would shift the positions checked below, where entry 0 is the
    // loss and entry 1 the win.
    platform.bridge.clear();
    gm().UEventLevelOver(false, false);
    gm().IsReborned = true;
    gm().UEventLevelOver(true, true);
    ASSERT_EQ(platform.bridge.size(), 2u);
    EXPECT_NE(platform.bridge[0].find("levelid,7,"), std::string::npos);
    // Matching a fragment leaves out timeLength, which this test does not set up. Between the two
    // events continue follows IsReborned, while skill and result follow the arguments.
    EXPECT_NE(platform.bridge[0].find("continue,0,skill,0,result,0"), std::string::npos);
    EXPECT_NE(platform.bridge[1].find("levelid,7,"), std::string::npos);
    EXPECT_NE(platform.bridge[1].find("continue,1,skill,1,result,1"), std::string::npos);
}

} // namespace
