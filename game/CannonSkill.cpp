/*
 * Runs the cannon from arming to the last ball as a small state machine kept in GameManager:
 * IsReadyCrazy means armed, IsCrazy means firing, and neither means the normal launcher. A click
 * on a full bar arms it, the next touch-down calls OpenCrazy, Step fires on a timer and CloseCrazy
 * ends it. Aim travels through the scene: a drag sets TouchOffset, Step turns that into
 * ballVeclocity, and AutoShootOnce gives it to the new ball. When the bar is not full, the click
 * offers an ad whose reward refills the energy.
 */
#include "game/CannonSkill.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenManager.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/store/Preferences.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/TweenShortcuts.h"
#include "framework/CustomButton.h"
#include "framework/SampleSound2D.h"
#include "framework/StringTemplate.h"
#include "framework/Tips.h"
#include "framework/UGUIAtlas.h"
#include "game/Ball.h"
#include "game/BubbleShoot.h"
#include "game/GameManager.h"
#include "game/GameRandom.h"
#include "game/GameScene.h"
#include "game/PlayFeedback.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace
{

constexpr float kTipFadeTime = 0.5f;
constexpr float kFingerSwingX = 150.0f;
constexpr float kFingerSwingTime = 2.0f;

engine::Preferences& Prefs()
{
    return engine::Preferences::Instance();
}

void SetActive(GameScene& s, const char* name, bool active)
{
    if (GameObject* go = s.Node(name))
        go->SetActive(active);
}

void SetButtonEnabled(GameScene& s, bool enable)
{
    if (auto* button = s.NodeComponent<CustomButton>("CrazyShootBg"))
        button->setEnable(enable);
}

// The bar's drain tween carries the bar image as its id, so it can be
// stopped where it stands.
void StopBarTween(GameScene& s)
{
    if (auto* bar = s.NodeComponent<engine::Image>("CrazyShootPro"))
        engine::TweenManager::Instance().Kill(static_cast<const void*>(bar));
}

void DestroyTip(GameScene& s)
{
    if (GameObject* tip = s.CannonTip.Get())
    {
        // The finger swing loops without end and carries the tip as its id, so it is killed before
        // its object is destroyed.
        engine::TweenManager::Instance().Kill(static_cast<const void*>(tip));
        engine::Destroy(tip);
    }
    s.CannonTip = nullptr;
}

void ShowTip(GameScene& s)
{
    // Removes an earlier hint first, so at most one is tracked in CannonTip.
    DestroyTip(s);
    if (!engine::Templates::IsTemplate(CannonSkill::kTipTemplate))
    {
        engine::Log::Warning("Cannon: no hint template \"{0}\"", CannonSkill::kTipTemplate);
        return;
    }
    GameObject* canvas = s.Node("Canvas");
    GameObject* tip =
        engine::Templates::Instantiate(CannonSkill::kTipTemplate, canvas ? canvas->GetTransform() : nullptr);
    if (!tip)
        return;
    s.CannonTip = tip;
    const engine::Watch alive = s.AliveWatch();
    if (auto* group = tip->GetComponent<engine::CanvasGroup>())
        engine::tweens::Fade(group, 1.0f, kTipFadeTime).SetLink(alive);
    engine::Transform* finger = tip->GetTransform()->Find("Finger");
    engine::RectTransform* rt = finger ? finger->GetGameObject()->GetRectTransform() : nullptr;
    if (!rt)
        return;
    // Only x is animated, to +150 and then to -150 in 2 seconds each; y keeps the height set in
    // the template.
    const float y = rt->AnchoredPosition().y;
    engine::Sequence swing = engine::Sequence::Create();
    swing.Append(
        engine::tweens::AnchorPos(rt, {kFingerSwingX, y}, kFingerSwingTime).SetEase(engine::Ease::Linear));
    swing.Append(
        engine::tweens::AnchorPos(rt, {-kFingerSwingX, y}, kFingerSwingTime).SetEase(engine::Ease::Linear));
    swing.SetLoops(-1);
    swing.SetId(static_cast<const void*>(tip));
    swing.SetLink(alive);
}

// Back to the normal launcher: no hint, button usable, cannon hidden.
void RestoreLauncherUi(GameScene& s)
{
    DestroyTip(s);
    StopBarTween(s);
    SetButtonEnabled(s, true);
    SetActive(s, "Pao", false);
    SetActive(s, "BallBounceBg", true);
    SetActive(s, "BubbleShoot", true);
}

} // namespace

void CannonSkill::RefreshCrazyBtn()
{
    GameScene& s = Scene();
    GameManager& gm = GameManager::getInstance();
    // The cast makes this a float division; half the maximum energy gives a fill of 0.5 rather
    // than 0.
    const float ratio = static_cast<float>(gm.CrazyEnergy) / GameManager::kMaxCrazyEnergy;
    if (auto* bar = s.NodeComponent<engine::Image>("CrazyShootPro"))
        bar->SetFillAmount(ratio);
    // The button click tests this flag and not the energy itself, so a change of energy takes
    // effect there only after a refresh.
    s.IsCrazyEnergyFull = ratio >= 1.0f;
    if (auto* image = s.NodeComponent<engine::Image>("CrazyShootBg"))
        if (const engine::Sprite* sprite = UGUIAtlas::GetSprite(
                UGUIAtlas::AtlasType::game, s.IsCrazyEnergyFull ? "CrazyShootBg02" : "CrazyShootBg01"))
            image->SetSprite(sprite);
    // A level load resets the cannon state; an armed cannon must not leave
    // its hint, a disabled button or a hidden launcher behind.
    if (!gm.IsReadyCrazy && !gm.IsCrazy)
        RestoreLauncherUi(s);
}

void CannonSkill::OnCrazyShootBtnClicked()
{
    GameScene& s = Scene();
    GameManager& gm = GameManager::getInstance();
    // Arming after the level has ended would only spend the energy.
    if (gm.IsEndGame || gm.IsEndLayerPoped || gm.IsReadyCrazy || gm.IsCrazy)
        return;
    if (s.IsCrazyEnergyFull)
    {
        // The energy spent and the paid mark reset are kept together.
        engine::Preferences::Transaction arm;
        ChangeToCrazy();
        // A flag: an edited store reports no other value.
        const int pay = Prefs().GetIntInRange(kWatchSkillAdsKey, 0, 0, 1);
        // The mark is read before it is cleared: a refill by ad left 1, which goes into the event
        // for this arming, and the next arming starts from 0 again.
        Prefs().SetInt(kWatchSkillAdsKey, 0);
        gm.UEventSkill(pay);
        return;
    }
    // The ad can end after the scene has gone. The raw pointer is handed on only while the watch
    // reports the scene alive; otherwise null goes in and just the stored effects apply.
    const engine::Watch alive = s.AliveWatch();
    CannonSkill* self = this;
    const AdsControl::Gate gate =
        gm.OfferAd(kAdSlot, [self, alive](bool rewarded)
                   { OnCrazyIncentivizedAdClosed(alive.Alive() ? self : nullptr, rewarded); });
    if (gate.IsOpen())
    {
        s.CrazyRewardInterval = gate.slot.interval;
        return;
    }
    gm.UEventAds("Skill", 2);
    Tips::Show(StringTemplate::Text(kNoAdTipKey), 0);
}

void CannonSkill::OnCrazyIncentivizedAdClosed(CannonSkill* live, bool isSucceed)
{
    GameManager& gm = GameManager::getInstance();
    if (!isSucceed)
    {
        gm.UEventAds("Skill", 0);
        return;
    }
    // The cool-down has been stored by the ad offer on the reward.
    gm.UEventAds("Skill", 1);
    engine::Preferences::Transaction refill; // joins the offer's cool-down
    gm.SetCrazyEnergy(GameManager::kMaxCrazyEnergy);
    Prefs().SetInt(kWatchSkillAdsKey, 1);
    if (live)
        live->RefreshCrazyBtn();
}

// Arms without firing: IsReadyCrazy is set but IsCrazy is not, so Step does nothing until a
// touch-down runs OpenCrazy.
void CannonSkill::ChangeToCrazy()
{
    GameScene& s = Scene();
    GameManager& gm = GameManager::getInstance();
    // Spent now; the bar keeps showing full until firing drains it.
    gm.SetCrazyEnergy(0);
    gm.IsReadyCrazy = true;
    SetButtonEnabled(s, false);
    SetActive(s, "Pao", true);
    SetActive(s, "BallBounceBg", false);
    SetActive(s, "BubbleShoot", false);
    // The drag hint fades out and its arrow stops, as at a first touch.
    if (PlayFeedback* feedback = s.Feedback())
        feedback->HideDragTip();
    ShowTip(s);
}

void CannonSkill::OpenCrazy()
{
    GameScene& s = Scene();
    GameManager& gm = GameManager::getInstance();
    gm.IsReadyCrazy = false;
    DestroyTip(s);
    // Drains the bar evenly over CrazyTime seconds. The bar as id lets StopBarTween end the drain
    // early.
    if (auto* bar = s.NodeComponent<engine::Image>("CrazyShootPro"))
        engine::tweens::FillAmount(bar, 0.0f, gm.CrazyTime)
            .SetEase(engine::Ease::Linear)
            .SetId(static_cast<const void*>(bar))
            .SetLink(s.AliveWatch());
    s.UseCrazy = true;
    // Starts as if the ball had been pulled straight down as far as allowed. The velocity is the
    // pull negated, so with a distance of 100 and a ratio of 10 the first ball leaves at (0, 10),
    // straight up.
    s.TouchOffset = Vec2(0, -s.MaxTouchOffsetDistance);
    s.ballVeclocity = -s.TouchOffset / s.VelocityRatio;
    gm.IsCrazy = true;
    // The first ball leaves at once; the later ones come from the timer in Step.
    AutoShootOnce();
}

// Fires with whatever ballVeclocity holds, so callers set it first. If no ball can be made it
// returns before the ball count is touched.
void CannonSkill::AutoShootOnce()
{
    GameScene& s = Scene();
    GameObject* ball = s.NewBall();
    if (!ball)
        return;
    auto* body = ball->GetComponent<engine::Rigidbody2D>();
    // The body is kinematic while SetBallActive places and launches the ball, and is handed back
    // to the physics as dynamic afterwards.
    if (body)
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    SampleSound2D::PlayEffect(GameRandom::Below(2) == 0 ? "2022" : "2021");
    auto* component = ball->GetComponent<Ball>();
    if (component)
        component->SetBallActive(s.ballVeclocity, {s.BallBeginPos.x, s.BallBeginPos.y});
    if (body)
        body->SetBodyType(engine::RigidbodyType2D::Dynamic);
    if (component)
        component->DelayDestoryBall();
    // Cannon balls cost nothing from the level's ball count.
    ++GameManager::getInstance().OnDeskBallCount;
}

void CannonSkill::CloseCrazy()
{
    GameScene& s = Scene();
    GameManager& gm = GameManager::getInstance();
    // The rest of the touch that was going on is ignored.
    s.IsCrazyTouching = true;
    if (GameObject* pao = s.Node("Pao"))
        pao->GetTransform()->SetEulerAngles({0, 0, 0});
    s.CurrentPaoRotateZ = 0;
    StopBarTween(s);
    SetButtonEnabled(s, true);
    gm.ReinitCrazyTime();
    gm.IsCrazy = false;
    gm.IsReadyCrazy = false;
    // Both flags have to be false by now, since the refresh brings back the launcher and hides the
    // cannon only when the game is neither armed nor firing.
    RefreshCrazyBtn();
    s.TouchOffset = Vec2(0, 0);
    if (auto* shoot = s.NodeComponent<BubbleShoot>("BubbleShoot"))
        shoot->ResumeOffset();
}

void CannonSkill::Step(float dt)
{
    GameScene& s = Scene();
    GameManager& gm = GameManager::getInstance();
    if (!gm.IsCrazy)
        return;
    s.ballVeclocity = -s.TouchOffset / s.VelocityRatio;
    // The remainder carries over, also into the next use of the cannon.
    s.mUpdateTime += dt;
    if (s.mUpdateTime < gm.CrazyShootRate)
        return;
    // With a rate of 0.2, a timer at 0.19 and a step of 0.02 give 0.21: one ball is fired and 0.01
    // stays. At most one ball leaves per step, even after a long one.
    s.mUpdateTime -= gm.CrazyShootRate;
    AutoShootOnce();
    // Asked after the shot, so the ball of the final interval is still fired before the cannon
    // closes.
    if (gm.SubCrazyTime())
        CloseCrazy();
}

void CannonSkill::CannonTouchDown(const Vec3& world)
{
    GameScene& s = Scene();
    // A new touch lifts the block that CloseCrazy put on the rest of the old one.
    s.IsCrazyTouching = false;
    if (GameManager::getInstance().IsReadyCrazy)
        OpenCrazy();
    // Recorded after a possible start, as the reference x for the first drag event.
    s.PreTouchPos = world;
}

void CannonSkill::CannonDrag(const Vec3& world)
{
    GameScene& s = Scene();
    GameManager& gm = GameManager::getInstance();
    if (gm.IsEndGame || s.IsCrazyTouching || !gm.IsCrazy)
        return;
    // One fixed step per drag event, however far the finger moved.
    s.CurrentPaoRotateZ += world.x - s.PreTouchPos.x > 0 ? -kTurnStep : kTurnStep;
    // At 44 degrees another +2 step would give 46 and is held at 45.
    s.CurrentPaoRotateZ = std::clamp(s.CurrentPaoRotateZ, -kMaxTurn, kMaxTurn);
    GameObject* pao = s.Node("Pao");
    GameObject* point = s.Node("PaoPoint");
    if (pao && point)
    {
        pao->GetTransform()->SetEulerAngles({0, 0, s.CurrentPaoRotateZ});
        // Points from the muzzle back to the cannon's own position, like a pull on the launcher.
        // Step negates it, so balls fly out along the barrel. Normalizing and scaling to the full
        // distance means that turning changes the direction but not the speed.
        const Vec3 back = pao->GetTransform()->Position() - point->GetTransform()->Position();
        s.TouchOffset = Vec2(back.x, back.y).Normalized() * s.MaxTouchOffsetDistance;
    }
    s.PreTouchPos = world;
}

// Looks the scene up once and keeps the pointer. The result is dereferenced untested, so this part
// must sit on the object that carries the GameScene.
GameScene& CannonSkill::Scene()
{
    if (!mScene)
        mScene = GetComponent<GameScene>();
    return *mScene;
}

void CannonSkill::OnTouchBegin(engine::PointerEventData& ped)
{
    GameScene& s = Scene();
    GameManager& gm = GameManager::getInstance();
    if (!gm.IsEndGame && (gm.IsReadyCrazy || gm.IsCrazy))
        CannonTouchDown(s.Screen2World(ped.position));
}

void CannonSkill::OnDrag(engine::PointerEventData& ped)
{
    // No state test is needed here, as CannonDrag ignores drags unless the cannon is firing.
    CannonDrag(Scene().Screen2World(ped.position));
}
