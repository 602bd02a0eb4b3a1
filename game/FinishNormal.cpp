/*
 * Closes a won level: filling the panel stores the score and advances the level, so the buttons
 * only choose where to go from there. Next and home must pass Leave first, while the daily wheel
 * button does not leave the popup. The wheel arrives as a function from the creator, so this code
 * needs to know nothing of the wheel itself.
 */
#include "game/FinishNormal.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/store/Preferences.h"
#include "framework/CustomButton.h"
#include "framework/LocalizeTexts.h"
#include "framework/SampleSound2D.h"
#include "framework/StringTemplate.h"
#include "framework/VornUtils.h"
#include "game/GameManager.h"

FinishNormal* FinishNormal::Create(engine::Transform* parent, Callback nextcb, Callback homecb,
                                   WheelOpener openWheel, Callback wheelClosed)
{
    return PopupPanel::CreateOnce(sInstance, kTemplate, parent, [&](FinishNormal& popup) {
        popup.NextBtnCallback = std::move(nextcb);
        popup.HomeBtnCallback = std::move(homecb);
        popup.mOpenWheel = std::move(openWheel);
        popup.mWheelClosed = std::move(wheelClosed);
        // This saves the score and advances the level, so it must run only once for each popup.
        popup.UpdatePanel();
        popup.mParent = parent;
    });
}

void FinishNormal::Awake()
{
    LocalizeTexts::Localize(GetGameObject());
    SetText("DailyLabel", StringTemplate::Text("@1031"));
    if (auto* b = Nodes().Get<CustomButton>("NextBtn"))
        b->onClick += [this] { OnNextBtnClicked(); };
    if (auto* b = Nodes().Get<CustomButton>("DailyBtn"))
        b->onClick += [this] { OnDailyBtnClicked(); };
    if (auto* b = Nodes().Get<CustomButton>("HomeBtn"))
        b->onClick += [this] { OnHomeBtnClicked(); };
    ShowLayerActions();
}

void FinishNormal::ShowLayerActions()
{
    ScaleIn({{"Title", 1.0f, 0.2f},
             {"Light", 1.0f, 0.4f},
             {"LevelLabel", 1.0f, 0.6f},
             {"CurScoreNode", 1.0f, 0.8f},
             {"MaxScoreNode", 1.0f, 1.0f},
             {"NextBtn", 0.7f, 1.2f},
             {"DailyBtn", 0.7f, 1.4f},
             {"HomeBtn", 1.0f, 1.6f}},
            "Light");
}

void FinishNormal::UpdatePanel()
{
    GameManager& gm = GameManager::getInstance();
    SetText("TitleLabel", StringTemplate::Text(gm.IsBossLevel ? "@1035" : "@1048"));
    // The level number is read before NextLevel below, while it still names the level just won.
    SetText("LevelLabel", StringTemplate::Format("@1004", gm.CurrentLevel));
    SetText("ScoreIntroLabel", StringTemplate::Text("@1005"));
    SetText("NextLabel", StringTemplate::Text("@1020"));
    SetText("ScoreCountLabel", std::to_string(gm.CurrentScore));
    // The scores and the level reached are kept together.
    engine::Preferences::Transaction levelEnd;
    // A score equal to the best takes the second branch: with a best of 900, 901 replaces it and
    // 900 does not.
    if (gm.MaxScore < gm.CurrentScore)
        gm.SetMaxScore();
    else
        gm.SaveCurrentScore();
    // Read after the branch above so that a new best score shows at once.
    SetText("HighScoreCountLabel", std::to_string(gm.MaxScore));
    // The transaction opened above ends with the method, so this call still belongs to it.
    gm.NextLevel();
}

void FinishNormal::OnNextBtnClicked()
{
    if (!Leave())
        return;
    if (NextBtnCallback)
        NextBtnCallback();
    if (IsAlive())
        Hide();
}

void FinishNormal::OnHomeBtnClicked()
{
    // The callback leaves the level scene, which takes the popup with it.
    if (!Leave())
        return;
    if (HomeBtnCallback)
        HomeBtnCallback();
}

void FinishNormal::OnDailyBtnClicked()
{
    // Only asks and does not leave, so next and home stay usable after the wheel.
    if (HasLeft())
        return;
    SampleSound2D::PlayEffect("2046");
    if (!mOpenWheel)
    {
        engine::Log::Error("FinishNormal: this level screen has no daily wheel");
        return;
    }
    // The callback is not moved out, so a later press can pass it again.
    mOpenWheel(mParent.Get(), mWheelClosed);
}
