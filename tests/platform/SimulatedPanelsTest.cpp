#include "platform/SimulatedNativeDialog.h"
#include "tests/platform/PlatformFixture.h"

using namespace platformtest;

namespace
{

class SimulatedPanelsTest : public PlatformFixture
{
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        mLayer->SetInteractive(true);
        mApp = CreateApp();
    }
    VornApplication* mApp = nullptr;
};

TEST_F(SimulatedPanelsTest, PlayerDecidesTheRewardOnTheAdPanel)
{
    struct Case
    {
        size_t button;
        bool rewarded;
    };
    for (Case c : {Case{0, true}, Case{1, false}})
    {
        SCOPED_TRACE(c.button);
        std::vector<bool> results;
        mApp->ShowIncentivizedAdForTag("reward_skip", [&](bool r) { results.push_back(r); });
        Advance(5.0);
        EXPECT_TRUE(results.empty()) << "the panel waits for the player";
        SimulatedNativeDialog* panel = SimulatedNativeDialog::Live();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Title(), "Simulated rewarded ad");
        panel->Press(c.button);
        Advance(0.2);
        EXPECT_EQ(results, std::vector<bool>{c.rewarded});
        EXPECT_EQ(SimulatedNativeDialog::Live(), nullptr);
    }
}

TEST_F(SimulatedPanelsTest, StorePanelBuysOrCancels)
{
    std::vector<bool> results;
    auto buy = [&] {
        mApp->IapBuy("com.vorngame.brekka.hearts5",
                     [&](bool ok, const std::string&, const std::string&) { results.push_back(ok); });
    };
    buy();
    ASSERT_NE(SimulatedNativeDialog::Live(), nullptr);
    SimulatedNativeDialog::Live()->Press(1);
    Advance(0.1);
    buy();
    SimulatedNativeDialog::Live()->Press(0);
    Advance(0.1);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_EQ(engine::Preferences::Instance().GetInt("com.vorngame.brekka.hearts5"), 1);
    EXPECT_EQ(mDialogShown, 2);
    EXPECT_EQ(mDialogHidden, 2);
}

} // namespace
