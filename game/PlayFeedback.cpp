/*
 * Plays the level screen's short effects as tweens on nodes of the GameScene that shares this
 * component's game object. The shaking flag, hint flag and step timers live on the scene and the
 * GameManager, so this class keeps just a cached scene pointer. Callbacks that run later capture a
 * watch on the scene and weak handles to nodes, and test them before use. The two step methods add
 * up dt and act when their time is full; ShakeWindowStep is the one that triggers ShakeScreen.
 */
#include "game/PlayFeedback.h"

#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenShortcuts.h"
#include "framework/StringTemplate.h"
#include "framework/VornUtils.h"
#include "game/BrekkaMap.h"
#include "game/GameManager.h"
#include "game/GameRandom.h"
#include "game/GameScene.h"

using engine::Ease;
using engine::GameObject;
using engine::Sequence;
using engine::Tween;
using engine::Vec2;
using engine::Vec3;
namespace tw = engine::tweens;

namespace
{

constexpr float kDragTipFade = 0.3f;
constexpr Vec2 kArrowLong{50, 80};
constexpr Vec2 kArrowShort{50, 40};

// Both lambdas hold the raw pointer, so the tween must not run past the life of the rect.
Tween SizeTo(engine::RectTransform* rt, Vec2 to, float duration)
{
    return Tween::To<Vec2>([rt] { return rt->SizeDelta(); }, [rt](const Vec2& v) { rt->SetSizeDelta(v); }, to,
                           duration)
        .SetTarget(rt);
}

// Restores the pose in which the hint loop starts and ends. Killing the loop midway can leave the
// arrow at an in-between size and angle, so both showing and hiding the hint come through here.
void ResetArrow(GameScene& scene)
{
    if (GameObject* arrow = scene.Node("DragArrow"))
    {
        if (engine::RectTransform* rt = arrow->GetRectTransform())
            rt->SetSizeDelta(kArrowShort);
        arrow->GetTransform()->SetLocalRotation(engine::Quat::Identity());
    }
}

// Turns a failed instantiation into a logged null, so callers test the result and need no catch of
// their own. A null parent gives null without a log entry.
GameObject* Make(const char* path, GameObject* parent)
{
    if (!parent)
        return nullptr;
    try
    {
        return VornUtils::Instantiate(path, parent->GetTransform());
    }
    catch (const std::exception& e)
    {
        engine::Log::Error("GameScene: cannot make {0}: {1}", path, e.what());
        return nullptr;
    }
}

GameObject* Child(GameObject* parent, const char* name)
{
    return parent ? VornUtils::FindGameObjectByNameInAllChildren(parent, name) : nullptr;
}

void ScaleInBoard(GameScene& scene)
{
    // The cast also accepts a null map; without a BrekkaMap nothing is scaled.
    if (auto* map = dynamic_cast<BrekkaMap*>(scene.Map()))
        map->BreakableBlocksScaleAction({});
}

} // namespace

// While the scene lives, the blocks grow in on each path: after 0.3 s without text, at once when
// the board cannot be built, otherwise after the board has flown out.
void PlayFeedback::FlySpecialLevelBoard(const std::string& text)
{
    GameScene& scene = Scene();
    const engine::Watch alive = scene.AliveWatch();
    GameScene* s = &scene;
    if (text.empty())
    {
        Tween::Delay(0.3f).SetLink(alive).OnComplete(
            [s, alive]
            {
                if (alive)
                    ScaleInBoard(*s);
            });
        return;
    }
    // Child passes a null parent through, so the one test of bgRect covers a failed template, a
    // missing "Bg" and a "Bg" without a rect.
    GameObject* board = Make(kFlyBoardTemplate, scene.Node("Canvas"));
    GameObject* bg = Child(board, "Bg");
    engine::RectTransform* bgRect = bg ? bg->GetRectTransform() : nullptr;
    if (!bgRect)
    {
        if (board)
            engine::Destroy(board);
        ScaleInBoard(scene);
        return;
    }
    if (auto* label = Child(bg, "Text") ? Child(bg, "Text")->GetComponent<engine::Text>() : nullptr)
        label->SetText(text);
    // The board enters from one width left of its place and leaves one width to the right. With a
    // width of 750, x runs -750, 0, 750, and the final callback comes after 0.3 + 0.5 + 0.3 + 0.3
    // = 1.4 s.
    const float width = bgRect->Size().x;
    const float y = bgRect->AnchoredPosition().y;
    bgRect->SetAnchoredPosition({-width, y});
    engine::Handle<GameObject> handle(board);
    Sequence seq = Sequence::Create();
    seq.SetId(board);
    seq.SetLink(alive);
    seq.Append(tw::AnchorPos(bgRect, {0, y}, 0.3f).SetEase(Ease::OutSine));
    seq.AppendInterval(0.5f);
    seq.Append(tw::AnchorPos(bgRect, {width, y}, 0.3f).SetEase(Ease::InSine));
    seq.AppendInterval(0.3f);
    seq.AppendCallback(
        [s, alive, handle]
        {
            // s is a raw pointer and valid only while the watch holds, so this test must come
            // before any use of it.
            if (!alive)
                return;
            ScaleInBoard(*s);
            if (GameObject* b = handle.Get())
                engine::Destroy(b);
        });
}

void PlayFeedback::ShowDragTip()
{
    GameScene& scene = Scene();
    GameObject* tip = scene.Node("DragTip");
    if (!tip)
        return;
    // A hint still running from the previous level goes first.
    engine::TweenManager::Instance().Kill(static_cast<const void*>(tip));
    ResetArrow(scene);
    // Set before the arrow is looked up, so HideDragTip also works for a tip that has no arrow.
    scene.DragTipIsShow = true;
    tip->SetActive(true);
    if (auto* group = tip->GetComponent<engine::CanvasGroup>())
    {
        group->SetAlpha(0);
        tw::Fade(group, 1, kDragTipFade).SetId(tip);
    }
    GameObject* arrow = scene.Node("DragArrow");
    engine::RectTransform* rt = arrow ? arrow->GetRectTransform() : nullptr;
    if (!rt)
        return;
    engine::Transform* t = arrow->GetTransform();
    // One round takes 0.3 + 0.6 + 0.3 + 0.6 = 1.8 s: the arrow grows from 40 to 80 high while it
    // turns to -40 degrees, holds, goes back and holds. It ends in the pose ResetArrow set, so the
    // endless repeat shows no jump.
    Sequence seq = Sequence::Create();
    seq.SetId(tip);
    seq.SetLink(scene.AliveWatch());
    seq.Append(SizeTo(rt, kArrowLong, 0.3f).SetEase(Ease::Linear));
    seq.Join(tw::LocalRotate(t, {0, 0, -40}, 0.3f).SetEase(Ease::Linear));
    seq.AppendInterval(0.6f);
    seq.Append(SizeTo(rt, kArrowShort, 0.3f).SetEase(Ease::Linear));
    seq.Join(tw::LocalRotate(t, {0, 0, 0}, 0.3f).SetEase(Ease::Linear));
    seq.AppendInterval(0.6f);
    seq.SetLoops(-1);
}

void PlayFeedback::HideDragTip()
{
    GameScene& scene = Scene();
    if (!scene.DragTipIsShow)
        return;
    // Cleared at once and not when the fade ends, so a second call during the fade returns early
    // and does not restart it.
    scene.DragTipIsShow = false;
    GameObject* tip = scene.Node("DragTip");
    if (!tip)
        return;
    // The fade-in and the endless arrow loop both carry the tip as id, so this stops them
    // together.
    engine::TweenManager::Instance().Kill(static_cast<const void*>(tip));
    auto* group = tip->GetComponent<engine::CanvasGroup>();
    GameScene* s = &scene;
    const engine::Watch alive = scene.AliveWatch();
    engine::Handle<GameObject> handle(tip);
    // Ends the hint either at once, when there is no CanvasGroup, or after the fade. The arrow is
    // reset here and not earlier, so it does not snap back while the tip is still visible.
    auto done = [s, alive, handle]
    {
        if (!alive)
            return;
        ResetArrow(*s);
        if (GameObject* g = handle.Get())
            g->SetActive(false);
    };
    if (!group)
    {
        done();
        return;
    }
    // Its id is the tip, so a new ShowDragTip cancels a fade still under way.
    tw::Fade(group, 0, kDragTipFade).SetId(tip).SetLink(alive).OnComplete(done);
}

void PlayFeedback::ShakeScreen()
{
    GameScene& scene = Scene();
    if (scene.mIsScreenShaking)
        return;
    engine::Camera* cam = scene.MainCamera();
    if (!cam)
        return;
    // Stays set for four moves of 0.05 s and the 1 s rest, so at least 1.2 s lie between the
    // starts of two shakes.
    scene.mIsScreenShaking = true;
    engine::Transform* t = cam->GetTransform();
    const Vec3 p = t->Position();
    auto& rng = GameRandom::Engine();
    auto jitter = [&rng](float a) { return std::uniform_real_distribution<float>(-a, a)(rng); };
    const float a1 = jitter(0.15f), a2 = jitter(0.075f), a3 = jitter(0.038f);
    GameScene* s = &scene;
    const engine::Watch alive = scene.AliveWatch();
    Sequence seq = Sequence::Create();
    seq.SetId(GameScene::kShakeTweenId);
    seq.SetLink(alive);
    // The offsets halve from step to step: y by 0.3, 0.15 and 0.075, x by a random amount within
    // about the same halving range. The last target is the position read at the start, so repeated
    // shakes do not let the camera drift. The targets are absolute, so other camera moves made
    // during these 0.2 s are overwritten.
    for (Vec3 to : {Vec3(p.x + a1, p.y + 0.3f, p.z), Vec3(p.x + a2, p.y + 0.15f, p.z),
                    Vec3(p.x + a3, p.y + 0.075f, p.z), p})
        seq.Append(tw::Move(t, to, 0.05f).SetEase(Ease::Linear));
    seq.AppendInterval(1.0f);
    seq.AppendCallback(
        [s, alive]
        {
            if (alive)
                s->mIsScreenShaking = false;
        });
}

// Time adds up only while IsOpenShakePool is set, and the block count is judged once, when the
// window ends: 15 blocks shake the camera, 14 do not.
void PlayFeedback::ShakeWindowStep(float dt)
{
    GameScene& scene = Scene();
    GameManager& gm = GameManager::getInstance();
    if (!gm.IsOpenShakePool)
        return;
    scene.mShakePoolUpdateTime += dt;
    // A small tolerance: ten 0.02 s steps sum to just under 0.2 in floats.
    if (scene.mShakePoolUpdateTime + 1e-5f < kShakeWindowSeconds)
        return;
    if (gm.ShakePoolBlockCount >= kShakeMinBlocks)
        ShakeScreen();
    // The window closes whether or not it led to a shake. Count and time go back to 0 so that
    // nothing carries over into the next window.
    gm.IsOpenShakePool = false;
    gm.ShakePoolBlockCount = 0;
    scene.mShakePoolUpdateTime = 0;
}

// Lowers IsShakeOnAndroid once ShakeRateAndroid seconds have been counted with it set; it starts
// no vibration itself. With a rate of 0.1 and steps of 0.02 s the flag falls on the fifth step,
// helped by the same float tolerance as above.
void PlayFeedback::HapticStep(float dt)
{
    GameScene& scene = Scene();
    GameManager& gm = GameManager::getInstance();
    if (!gm.IsShakeOnAndroid)
        return;
    scene.mShakeUpdateTimeAndroid += dt;
    if (scene.mShakeUpdateTimeAndroid + 1e-5f < gm.ShakeRateAndroid)
        return;
    gm.IsShakeOnAndroid = false;
    scene.mShakeUpdateTimeAndroid = 0;
}

// The callback receives isRewardLevel unchanged. It runs at once when the tip cannot be made,
// otherwise after the animation; if the scene goes first, it is not called.
void PlayFeedback::ShowNiceBallTips(bool isPerfect, std::function<void(bool)> callback, bool isRewardLevel)
{
    GameScene& scene = Scene();
    const engine::Watch alive = scene.AliveWatch();
    GameObject* tip = Make(kNiceBallTipTemplate, scene.Node("Canvas"));
    if (!tip)
    {
        // Play goes on without the tip.
        if (callback)
            callback(isRewardLevel);
        return;
    }
    engine::Transform* t = tip->GetTransform();
    // The tip starts five times too large and transparent, then shrinks to scale 1 while it fades
    // in over the same 0.25 s.
    t->SetLocalScale(Vec3(5, 5, 5));
    if (auto* group = tip->GetComponent<engine::CanvasGroup>())
    {
        group->SetAlpha(0);
        tw::Fade(group, 1, 0.25f).SetTarget(tip);
    }
    if (GameObject* textObj = Child(tip, "Text"))
        if (auto* label = textObj->GetComponent<engine::Text>())
        {
            label->SetText(StringTemplate::Text(isPerfect ? "@1037" : "@1038"));
            label->SetColor(isPerfect ? engine::Color(0.99606097f, 0.8980235f, 0.399993f, 1)
                                      : engine::Color(0.399993f, 1.0f, 0.643126f, 1));
        }
    engine::RectTransform* rt = tip->GetRectTransform();
    engine::Handle<GameObject> handle(tip);
    Sequence seq = Sequence::Create();
    seq.SetId(tip);
    seq.SetLink(alive);
    seq.Append(tw::Scale(t, 1.0f, 0.25f).SetEase(Ease::OutSine));
    seq.AppendInterval(0.5f);
    // Slides out to the left by the tip's own width. Without a rect this step is left out, and the
    // callback comes after 0.75 s where it would otherwise come after 1.05 s.
    if (rt)
        seq.Append(tw::AnchorPos(rt, {-rt->Size().x, rt->AnchoredPosition().y}, 0.3f).SetEase(Ease::InSine));
    seq.AppendCallback(
        [alive, handle, callback, isRewardLevel]
        {
            if (!alive)
                return;
            if (callback)
                callback(isRewardLevel);
            // The handle is read after the callback, which may already have taken the tip down.
            if (GameObject* g = handle.Get())
                engine::Destroy(g);
        });
}

// Looks the scene up on first use and keeps it. The component must sit on a game object that has a
// GameScene, since a reference is returned.
GameScene& PlayFeedback::Scene()
{
    if (!mScene)
        mScene = GetComponent<GameScene>();
    return *mScene;
}
