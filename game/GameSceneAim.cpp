/*
 * Turns touches into launched balls. Touch-down takes a held ball and records where the press
 * began, drags update the pull, the physics step turns that pull into a velocity and a dotted
 * preview, and touch-up either launches the ball or destroys it. The pull, velocity and held ball
 * live on GameScene, while this part keeps the dots and a flag for whether a step has run.
 * CurrentBallObj links the phases: while it is null, the physics step and the release do nothing.
 */
#include "game/GameSceneAim.h"

#include <random>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "framework/SampleSound2D.h"
#include "framework/VornUtils.h"
#include "game/AimEnvironment.h"
#include "game/Ball.h"
#include "game/BubbleShoot.h"
#include "game/GameManager.h"
#include "game/GameRandom.h"
#include "game/GameScene.h"
#include "game/PlayFeedback.h"
#include "game/Trajectory.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace
{

// Copied from the scene at each use, so a change to its tuning fields takes effect at the next
// drag, step or release.
Trajectory::AimSettings Settings(const GameScene& scene)
{
    Trajectory::AimSettings s;
    s.velocityRatio = scene.VelocityRatio;
    s.maxTouchOffsetDistance = scene.MaxTouchOffsetDistance;
    s.maxTouchOffsetY = scene.MaxTouchOffsetY;
    s.minShotDistance = scene.MinShotDistance;
    s.lineDotCount = scene.LineDotCount;
    s.showLineDotCount = scene.ShowLineDotCount;
    return s;
}

// Null when the node or its component is missing; callers then carry on without the bubble.
BubbleShoot* Bubble(GameScene& scene)
{
    return scene.NodeComponent<BubbleShoot>("BubbleShoot");
}

// At the world origin, and hidden: the origin is on screen, mid-board.
void ParkDot(GameObject* dot)
{
    dot->GetTransform()->SetPosition(Vec3());
    dot->SetActive(false);
}

// Takes up a new held ball: hidden, kinematic, its collider a trigger.
GameObject* TakeBall(GameScene& scene)
{
    // OnTouchEnd undoes the three settings below when the ball is launched, so a state added here
    // needs its reversal there.
    GameObject* ball = scene.NewBall();
    if (!ball)
        return nullptr;
    if (auto* body = ball->GetComponent<engine::Rigidbody2D>())
        body->SetIsKinematic(true);
    if (auto* collider = ball->GetComponent<engine::CircleCollider2D>())
        collider->SetIsTrigger(true);
    ball->SetActive(false);
    return ball;
}

} // namespace

// Looked up on first use and then cached. The result is dereferenced without a test, so this part
// has to sit on the same object as GameScene.
GameScene& GameSceneAim::Scene()
{
    if (!mScene)
        mScene = GetComponent<GameScene>();
    return *mScene;
}

// An index out of range gives null, so callers can loop up to the scene's LineDotCount even when
// fewer dots were made.
GameObject* GameSceneAim::Dot(int i) const
{
    return i >= 0 && i < DotCount() ? mDots[size_t(i)].Get() : nullptr;
}

void GameSceneAim::OnTouchBegin(engine::PointerEventData& ped)
{
    GameScene& scene = Scene();
    GameManager& gm = GameManager::getInstance();
    if (gm.IsEndGame)
        return;
    if (PlayFeedback* feedback = scene.Feedback())
        feedback->HideDragTip();
    // OnDrag and OnTouchEnd ignore the gesture while this flag is set, so a new press starts with
    // it cleared.
    scene.IsCrazyTouching = false;
    // Cannon mode: the cannon has had the touch.
    if (gm.IsCrazy)
    {
        scene.PreTouchPos = scene.Screen2World(ped.position);
        return;
    }
    // With no balls left, only a gift level still hands one out. Otherwise HaveBall becomes false,
    // which makes the drag and release of this touch do nothing.
    if (gm.BallCount <= 0)
    {
        scene.HaveBall = gm.IsGiftLevel;
        if (!scene.HaveBall)
            return;
    }
    else
        scene.HaveBall = true;

    SampleSound2D::PlayEffect("2018");
    scene.BeginPos = scene.Screen2World(ped.position);
    scene.TouchOffset = Vec2();
    // A ball still held from an earlier touch would otherwise stay behind, hidden.
    if (GameObject* old = scene.CurrentBallObj.Get())
        engine::Destroy(old);
    // This may be null when no ball can be made; AimStep and OnTouchEnd then return early and
    // nothing is launched.
    scene.CurrentBallObj = TakeBall(scene);
    mSteppedSinceBegin = false;
}

void GameSceneAim::OnDrag(engine::PointerEventData& ped)
{
    GameScene& scene = Scene();
    GameManager& gm = GameManager::getInstance();
    if (gm.IsEndGame || scene.IsCrazyTouching)
        return;
    if (gm.IsCrazy || !scene.HaveBall)
        return;
    const Vec3 touch = scene.Screen2World(ped.position);
    // The pull is measured from the press point and not from the previous drag event, so skipped
    // or merged events cause no drift.
    scene.TouchOffset = Trajectory::PullFromDrag(Vec2(scene.BeginPos.x, scene.BeginPos.y),
                                                 Vec2(touch.x, touch.y), Settings(scene));
    if (BubbleShoot* bubble = Bubble(scene))
        bubble->offset = scene.TouchOffset;
}

void GameSceneAim::AimStep(float)
{
    GameScene& scene = Scene();
    GameObject* held = scene.CurrentBallObj.Get();
    if (!held)
        return;
    // The velocity is stored on the scene because OnTouchEnd launches with this same value, which
    // keeps the shot in line with the last preview drawn.
    scene.ballVeclocity = Trajectory::LaunchVelocity(scene.TouchOffset, Settings(scene));
    mSteppedSinceBegin = true;
    Vec2 origin;
    if (GameObject* ballPos = scene.Node("BallPos"))
    {
        const Vec3 p = ballPos->GetTransform()->Position();
        origin = Vec2(p.x, p.y);
    }
    Trajectory::PreviewInput in =
        Trajectory::PreviewInput::ForGame(scene.ballVeclocity, origin, held->GetComponent<Ball>());
    // With the scene's defaults the preview is asked for 100 points, of which SetLineDot draws at
    // most the first 35.
    in.lineDotCount = scene.LineDotCount;
    in.minShotDistance = scene.MinShotDistance;
    Trajectory::Preview preview = Trajectory::CalculateTrajectory(in, AimEnvironment::Current());
    // Set before SetLineDot, which reads the colour from the scene for the dots it places.
    scene.HitLineColor = preview.lineColor;
    SetLineDot(preview.points);
}

void GameSceneAim::OnTouchEnd(engine::PointerEventData&)
{
    GameScene& scene = Scene();
    GameManager& gm = GameManager::getInstance();
    if (gm.IsEndGame || scene.IsCrazyTouching || gm.IsCrazy)
        return;
    GameObject* ball = scene.CurrentBallObj.Get();
    if (!scene.HaveBall || !ball)
        return;

    const Trajectory::AimSettings settings = Settings(scene);
    // With no physics step since touch-down the last velocity would be stale.
    if (!mSteppedSinceBegin)
        scene.ballVeclocity = Trajectory::LaunchVelocity(scene.TouchOffset, settings);
    // Decided before the pull is cleared on the next line; afterwards the length of the drag is
    // lost.
    const bool shoot = Trajectory::IsShot(scene.TouchOffset, settings);
    scene.TouchOffset = Vec2();
    if (BubbleShoot* bubble = Bubble(scene))
        bubble->ResumeOffset();
    SetLineDot();
    // Released before either outcome. If the handle still pointed at a launched ball, the next
    // touch-down would destroy it in flight.
    scene.CurrentBallObj = nullptr;

    if (!shoot)
    {
        // Too short a pull cancels the shot: the ball goes, and neither the remaining count nor
        // the on-desk count changes.
        engine::Destroy(ball);
        return;
    }
    std::bernoulli_distribution coin(0.5);
    SampleSound2D::PlayEffect(coin(GameRandom::Engine()) ? "2022" : "2021");
    ball->SetActive(true);
    gm.SubBall();
    // From here the ball stops being a held one: its collider becomes solid, and its body gets the
    // launch velocity and leaves kinematic mode.
    if (auto* collider = ball->GetComponent<engine::CircleCollider2D>())
        collider->SetIsTrigger(false);
    if (auto* body = ball->GetComponent<engine::Rigidbody2D>())
    {
        body->SetVelocity(scene.ballVeclocity);
        body->SetIsKinematic(false);
    }
    if (Ball* b = ball->GetComponent<Ball>())
    {
        b->DelayDestoryBall();
        b->SetBallActive(scene.ballVeclocity, Vec2(scene.BallBeginPos.x, scene.BallBeginPos.y));
    }
    ++gm.OnDeskBallCount;
}

void GameSceneAim::AddLineDot()
{
    GameScene& scene = Scene();
    GameObject* layer = scene.Node(kDotLayer);
    if (!layer)
    {
        engine::Log::Warning("GameScene: no \"{0}\" node for the aiming dots", kDotLayer);
        return;
    }
    // Dots from an earlier call are destroyed first, so a repeated call replaces the set and does
    // not double it.
    for (const auto& old : mDots)
        if (GameObject* d = old.Get())
            engine::Destroy(d);
    mDots.clear();
    for (int i = 0; i < scene.LineDotCount; ++i)
    {
        GameObject* dot = nullptr;
        try
        {
            dot = VornUtils::Instantiate(kLineDotTemplate, layer->GetTransform());
        }
        catch (const std::exception& e)
        {
            engine::Log::Error("GameScene: cannot make the aiming dots: {0}", e.what());
            return;
        }
        // Stopping early keeps the dots made so far; Dot returns null for the remaining indices
        // and both SetLineDot forms skip those.
        if (!dot)
            return;
        dot->SetName(engine::Format("lineDot{0}", i));
        mDots.emplace_back(dot);
    }
    SetLineDot();
}

void GameSceneAim::SetLineDot(const std::vector<Vec2>& points)
{
    GameScene& scene = Scene();
    GameObject* layer = scene.Node(kDotLayer);
    engine::RectTransform* layerRect = layer ? layer->GetRectTransform() : nullptr;
    GameManager& gm = GameManager::getInstance();
    // Only the first ShowLineDotCount dots are touched. With 35 of 100 shown and 20 points, dots 0
    // to 19 are placed, 20 to 34 are parked, and 35 to 99 keep their state.
    for (int i = 0; i < scene.ShowLineDotCount; ++i)
    {
        GameObject* dot = Dot(i);
        if (!dot)
            continue;
        // Without a layer rectangle there is nothing to convert the points against, so the dots
        // are parked.
        if (i < static_cast<int>(points.size()) && layerRect)
        {
            // The points are in world space but the dots are UI elements, so each point is
            // converted to a position within the dot layer.
            if (engine::RectTransform* rt = dot->GetRectTransform())
                rt->SetAnchoredPosition(gm.GetUGUIPos(layerRect, Vec3(points[i].x, points[i].y, 0)));
            if (auto* image = dot->GetComponent<engine::Image>())
                image->SetColor(scene.HitLineColor);
            dot->SetActive(true);
        }
        else
            ParkDot(dot);
    }
}

void GameSceneAim::SetLineDot()
{
    // Runs over LineDotCount and not just the shown dots, so a dot left visible under a larger
    // ShowLineDotCount is hidden too.
    for (int i = 0; i < Scene().LineDotCount; ++i)
        if (GameObject* dot = Dot(i))
            ParkDot(dot);
}
