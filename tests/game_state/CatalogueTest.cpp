/*
 * Checks the ball, desk and level lists built from the tables, and how skins are locked, owned,
 * selected and given away. Lock data starts from the tables and is replaced by the ads document
 * when a skin is refreshed, while ownership, selection and ad counts are kept in the preferences.
 * The gift tests draw from the seeded random source, so their outcome repeats from run to run.
 */
#include <set>

#include <gtest/gtest.h>

#include "GameStateFixture.h"
#include "engine/store/Preferences.h"
#include "game/BallHelper.h"
#include "game/DeskHelper.h"
#include "game/GameRandom.h"
#include "game/ItemManager.h"

namespace
{

using Json = nlohmann::ordered_json;

class CatalogueTest : public GameStateTest
{
protected:
    const std::vector<std::shared_ptr<BallSkin>>& balls() { return ItemManager::Instance().balls(); }
    const std::vector<std::shared_ptr<Desk>>& desks() { return ItemManager::Instance().desks(); }

    // The indexes the chooser returns over many seeded draws.
    template <typename F> std::set<int> Picks(F choose)
    {
        std::set<int> seen;
        // A fixed seed makes the draws the same on each run. With at most three candidates, 200
        // draws make it very unlikely that an eligible one is missed, and a null result adds
        // nothing to the set.
        GameRandom::Seed(7);
        for (int i = 0; i < 200; ++i)
            if (auto skin = choose())
                seen.insert(skin->GetIndex());
        return seen;
    }
};

TEST_F(CatalogueTest, BuiltFromTheTablesInSkinStoreOrder)
{
    ASSERT_EQ(balls().size(), 10u);
    ASSERT_EQ(desks().size(), 6u);
    EXPECT_EQ(ItemManager::Instance().levels().size(), 40u);
    EXPECT_EQ(ItemManager::Instance().levels().back().GetIndex(), 39);
    for (size_t i = 0; i < balls().size(); ++i)
    {
        EXPECT_EQ(balls()[i]->GetIndex(), static_cast<int>(i));
        // Indexes count from 0 and table keys from 1, so index 2 has key "3" and icon "ball_03".
        EXPECT_EQ(balls()[i]->GetTemplate()->key, std::to_string(i + 1));
    }
    EXPECT_EQ(balls()[2]->GetIcon(), "ball_03");
    EXPECT_TRUE(balls()[2]->GetIsAdsLock());
    EXPECT_EQ(balls()[2]->GetAdsCount(), 3);
    EXPECT_EQ(balls()[1]->GetCost(), 100);
    // A second Initialize builds nothing new.
    const BallSkin* first = balls()[0].get();
    ItemManager::Instance().Initialize();
    EXPECT_EQ(balls()[0].get(), first);
}

TEST_F(CatalogueTest, PackagedLockArraysAgreeWithTheTables)
{
    // The store refreshes a skin from the document; the gift pick may run on
    // the table values. Both must tell the same story.
    auto same = [](const auto& skins)
    {
        for (const auto& skin : skins)
        {
            SCOPED_TRACE(skin->GetIndex());
            // The values must be read before the refresh overwrites them, or the document would be
            // compared with itself.
            const int type = skin->GetLockType(), ads = skin->GetAdsCount(), state = skin->GetLockState(),
                      cost = skin->GetCost();
            skin->RefreshItemInfos();
            EXPECT_EQ(skin->GetLockType(), type);
            EXPECT_EQ(skin->GetAdsCount(), ads);
            EXPECT_EQ(skin->GetLockState(), state);
            EXPECT_EQ(skin->GetCost(), cost);
        }
    };
    same(balls());
    same(desks());
}

// A lock state of 1 marks a skin as owned from the start. With no selection stored, index 0 counts
// as the one in use.
TEST_F(CatalogueTest, FreshInstallOwnsTheStarterSkinsAndSelectsTheFirst)
{
    for (const auto& b : balls())
        EXPECT_EQ(b->GetIsUnlock(), b->GetLockState() == 1) << b->GetIndex();
    for (const auto& d : desks())
        EXPECT_EQ(d->GetIsUnlock(), d->GetLockState() == 1) << d->GetIndex();
    EXPECT_TRUE(balls()[0]->GetIsUse());
    EXPECT_FALSE(balls()[1]->GetIsUse());
    EXPECT_TRUE(desks()[0]->GetIsUse());
}

// Balls and desks share index numbers but not keys: unlocking desk 4 leaves ball 4 locked, and
// selecting ball 3 leaves desk 0 in use. The default of -1 tells a missing key from a stored 0.
TEST_F(CatalogueTest, SelectingAndOwningUseTheirOwnKeys)
{
    balls()[3]->SetIsUse();
    desks()[4]->SetIsUnlock();
    EXPECT_EQ(engine::Preferences::Instance().GetInt("BallUseIdx", -1), 3);
    EXPECT_EQ(engine::Preferences::Instance().GetInt("DeskUnlockState_4", -1), 1);
    EXPECT_FALSE(balls()[4]->GetIsUnlock());
    EXPECT_TRUE(desks()[0]->GetIsUse());
}

TEST_F(CatalogueTest, AdsUnlockAfterTheLastRequiredAd)
{
    const auto& skin = balls()[2]; // three ads
    EXPECT_FALSE(skin->AddAdsLockTimes());
    EXPECT_FALSE(skin->AddAdsLockTimes());
    EXPECT_EQ(engine::Preferences::Instance().GetInt("BallAdsTimes2", -1), 2);
    // The store counts ads watched, while this getter gives those left: 3 required minus 2 watched
    // is 1. The third ad returns true and unlocks the skin but does not select it.
    EXPECT_EQ(skin->GetAdsLockTimes(), 1);
    EXPECT_FALSE(skin->GetIsUnlock());
    EXPECT_TRUE(skin->AddAdsLockTimes());
    EXPECT_TRUE(skin->GetIsUnlock());
    EXPECT_FALSE(skin->GetIsUse());
    EXPECT_EQ(skin->GetAdsLockTimes(), 0);

    // A diamond-priced skin counts no ads.
    EXPECT_FALSE(desks()[1]->AddAdsLockTimes());
    EXPECT_FALSE(engine::Preferences::Instance().HasKey("DeskAdsTimes1"));
}

// The fallback is decided for each array on its own. Index 1 lies within all three and takes type
// 2, 7 ads and cost 0. Index 7 lies past the two arrays of three entries, so type and ad count
// come from the table, while the cost of 5 comes from the array of ten.
TEST_F(CatalogueTest, RemoteLockArraysApplyAndShortOnesFallBackToTheTable)
{
    Json doc = gm().GetAdsJson();
    doc["BallsLockType"] = Json::array({0, 2, 1}); // shorter than the list
    doc["BallsAdsCount"] = Json::array({0, 7, 0});
    doc["BallsLockCost"] = Json::array({0, 0, 999, 5, 5, 5, 5, 5, 5, 5});
    ASSERT_TRUE(gm().AdoptAdsJson(doc));

    balls()[1]->RefreshItemInfos();
    EXPECT_TRUE(balls()[1]->GetIsAdsLock());
    EXPECT_EQ(balls()[1]->GetAdsCount(), 7);
    EXPECT_EQ(balls()[1]->GetCost(), 0);

    balls()[7]->RefreshItemInfos(); // beyond the short arrays
    EXPECT_EQ(balls()[7]->GetLockType(), 2);
    EXPECT_EQ(balls()[7]->GetAdsCount(), 4);
    EXPECT_EQ(balls()[7]->GetCost(), 5);
}

TEST_F(CatalogueTest, GiftPickIsUniformAmongLockedAdSkins)
{
    // Ad-locked ball skins: 2, 4 and 7; desks: 2 and 4.
    EXPECT_EQ(Picks(BallHelper::GetGiftBall), (std::set<int>{2, 4, 7}));
    EXPECT_EQ(Picks(DeskHelper::GetGiftDesk), (std::set<int>{2, 4}));

    // Each unlock must take that skin out of the draw at once. With no locked ad skin left the
    // pick returns null, so callers have to handle that.
    balls()[4]->SetIsUnlock();
    EXPECT_EQ(Picks(BallHelper::GetGiftBall), (std::set<int>{2, 7}));
    balls()[2]->SetIsUnlock();
    EXPECT_EQ(Picks(BallHelper::GetGiftBall), (std::set<int>{7}));
    balls()[7]->SetIsUnlock();
    EXPECT_EQ(BallHelper::GetGiftBall(), nullptr);
}

// Seeding again restarts the sequence. Nothing is unlocked between the two runs, so both choose
// from the same candidates, and a pick is available for each draw.
TEST_F(CatalogueTest, GiftPickRepeatsUnderTheSameSeed)
{
    std::vector<int> a, b;
    GameRandom::Seed(42);
    for (int i = 0; i < 20; ++i)
        a.push_back(BallHelper::GetGiftBall()->GetIndex());
    GameRandom::Seed(42);
    for (int i = 0; i < 20; ++i)
        b.push_back(BallHelper::GetGiftBall()->GetIndex());
    EXPECT_EQ(a, b);
}

} // namespace
