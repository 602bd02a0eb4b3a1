/*
 * Shows a prize given as text fields joined by underscores and reports it when the player taps OK.
 * Create stores the arguments and then fills the panel, while UpdatePanel and OnOKBtnClicked each
 * split SpinInfo for themselves. The tap must first pass BeginLeave; then the prize is reported,
 * the ad is asked for, the callback runs and the popup hides, in that order.
 */
#include "home/SpinPop.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/CustomButton.h"
#include "framework/LocalizeTexts.h"
#include "framework/StringTemplate.h"
#include "framework/VornUtils.h"
#include "game/GameManager.h"
#include "game/TarvikHelper.h"

SpinPop* SpinPop::Create(engine::Transform* parent, const std::string& spinInfo, const engine::Sprite* iconSprite,
                         std::function<void()> callback)
{
    // UpdatePanel comes last because it reads SpinInfo and IconSprite, which are set just before
    // it.
    return PopupPanel::CreateOnce(sInstance, kTemplate, parent, [&](SpinPop& pop) {
        pop.onGobackCallback = std::move(callback);
        pop.mParent = parent;
        pop.SpinInfo = spinInfo;
        pop.IconSprite = iconSprite;
        pop.UpdatePanel();
    });
}

void SpinPop::Awake()
{
    LocalizeTexts::Localize(GetGameObject());
    if (auto* ok = mNodes.Get<CustomButton>("OkBtn"))
        ok->onClick += [this] { OnOKBtnClicked(); };
}

void SpinPop::UpdatePanel()
{
    if (auto* icon = mNodes.Get<engine::Image>("Icon"))
        icon->SetSprite(IconSprite);
    // For "1_50" the type is 1 and the label reads "X50". For "2_7", a lone "1" or empty text the
    // count stays hidden; an empty optional never equals 1.
    const std::vector<std::string> parts = engine::Split(SpinInfo, "_");
    const std::optional<int32_t> type = parts.empty() ? std::nullopt : engine::ParseInt32(parts[0]);
    if (engine::GameObject* count = mNodes.Node("CountLabel"))
    {
        count->SetActive(false);
        if (type == 1 && parts.size() > 1)
        {
            count->SetActive(true);
            if (auto* text = count->GetComponent<engine::Text>())
                text->SetText("X" + parts[1]);
        }
    }
    if (auto* title = mNodes.Get<engine::Text>("TitleLabel"))
        title->SetText(StringTemplate::Text("@1029"));
    if (auto* okLabel = mNodes.Get<engine::Text>("OkLabel"))
        okLabel->SetText(StringTemplate::Text("@1030"));
}

void SpinPop::OnOKBtnClicked()
{
    // A repeated tap ends here, so the prize is not reported again and the callback does not run
    // again.
    if (!BeginLeave())
        return;
    if (auto* ok = mNodes.Get<CustomButton>("OkBtn"))
        ok->setEnable(false);
    const std::vector<std::string> parts = engine::Split(SpinInfo, "_");
    if (parts.size() > 1)
    {
        // "2_7" is reported as ballId 7 and "1_50" as diamond 50. Another first field, or a
        // missing second one, sends no event.
        if (parts[0] == "2")
            GameManager::getInstance().UMEvent("UMEvent_GotSpin", "ballId", parts[1]);
        else if (parts[0] == "1")
            GameManager::getInstance().UMEvent("UMEvent_GotSpin", "diamond", parts[1]);
    }
    ShowClaimSpinFullAds();
    // The continuation runs at once; nothing waits for the ad to close.
    if (onGobackCallback)
        onGobackCallback();
    Hide();
}

void SpinPop::ShowClaimSpinFullAds()
{
    GameManager& gm = GameManager::getInstance();
    // The gate tests the slot, the first free claim, the cool-down and the
    // platform in turn; an unreadable slot reads as closed. The ad is asked
    // for only once the tests before the platform's answer have passed.
    const AdsControl::Gate gate = gm.CheckAdGate("Full_ClaimSpin");
    const AdGateResult asked = gate.result;
    // A player without ads and a slot with no ad available still count as asked, so those two
    // results pass this test and stop at the next one. The remaining results leave without any
    // event.
    if (asked != AdGateResult::Open && asked != AdGateResult::Unavailable && asked != AdGateResult::AdsFree)
        return;
    gm.UMEvent("UMEvent_AskClaimSpinFull");
    if (!gate.IsOpen())
        return;
    gm.UMEvent("UMEvent_ShowClaimSpinFull");
    // The completion touches only the game state, since it comes after the
    // popup is gone.
    gm.ShowGatedAd(gate, [](bool) {
        GameManager& state = GameManager::getInstance();
        state.UMEvent(state.FullscreenVideoAdDidClickSkip ? "UMEvent_SkipClaimSpinFull"
                                                          : "UMEvent_CloseClaimSpinFull");
        // Cleared after it has been read, so a skip of this ad is not reported again for the next
        // one.
        state.FullscreenVideoAdDidClickSkip = false;
        state.UMEvent("UMEvent_TimeClaimSpinFull", TarvikHelper::GetWatchAdsEndTime());
    });
}
