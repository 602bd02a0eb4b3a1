/*
 * Gives the end-of-level popups helpers for their named nodes, a one-time leave guard, a bounce-in
 * and an ad request. The node helpers skip a missing node or component, so a template may lack
 * parts without stopping the popup. Leave records the exit that HasLeft then reports to later
 * presses.
 */
#include "game/PopupKinds.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenShortcuts.h"
#include "framework/CustomButton.h"
#include "framework/VornUtils.h"
#include "game/GamePlatform.h"

bool EndPopup::Leave()
{
    if (!BeginLeave())
        return false;
    // Set only after BeginLeave has agreed, so a refused press changes nothing here.
    mLeft = true;
    return true;
}

void EndPopup::SetText(const std::string& node, const std::string& text)
{
    if (auto* t = mNodes.Get<engine::Text>(node))
        t->SetText(text);
}

void EndPopup::SetButtonEnabled(const std::string& node, bool enabled)
{
    if (auto* b = mNodes.Get<CustomButton>(node))
        b->setEnable(enabled);
}

void EndPopup::SetActive(const std::string& node, bool active)
{
    if (engine::GameObject* go = mNodes.Node(node))
        go->SetActive(active);
}

void EndPopup::ScaleIn(std::initializer_list<ScaleInStep> steps, const char* turning)
{
    // All parts are shrunk before any tween is made, so one with a long delay is not seen at full
    // size while it waits.
    for (const ScaleInStep& step : steps)
        if (engine::GameObject* go = mNodes.Node(step.node))
            go->GetTransform()->SetLocalScale(engine::Vec3::Zero());
    for (const ScaleInStep& step : steps)
    {
        engine::GameObject* go = mNodes.Node(step.node);
        if (!go)
            continue;
        engine::Transform* t = go->GetTransform();
        engine::Tween tween =
            engine::tweens::Scale(t, step.scale, 0.5f).SetEase(engine::Ease::OutBounce).SetDelay(step.delay);
        if (turning && std::string_view(step.node) == turning)
        {
            // The popup may be gone when the bounce ends, hence the weak handle. FastBeyond360
            // makes the turn a full circle, as 360 degrees is otherwise the same angle as 0.
            engine::Handle<engine::Transform> target = t;
            tween.OnComplete(
                [target]
                {
                    if (engine::Transform* tr = target.Get())
                        engine::tweens::LocalRotate(tr, {0, 0, 360}, 3.0f, engine::RotateMode::FastBeyond360)
                            .SetEase(engine::Ease::Linear)
                            .SetLoops(-1, engine::LoopType::Restart);
                });
        }
    }
}

void EndPopup::ShowRewardedAd(const std::string& tag, std::function<void(bool)> done)
{
    GamePlatform* platform = GamePlatform::Current();
    if (!platform)
    {
        engine::Log::Warning("rewarded ad '{0}': no platform to show it", tag);
        // Runs before this method returns, so a caller must have its state ready before it asks
        // for the ad.
        done(false);
        return;
    }
    platform->ShowIncentivizedAdForTag(tag, std::move(done));
}
