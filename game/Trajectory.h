#pragma once

// The closed-form flight shared by the shot ball and the trajectory preview:
// each flight segment is a parabola from its start point and start
// velocity, sampled at whole physics steps; a bounce starts a new segment
// with the reflected, damped velocity. Also the launch maths of the aiming
// drag and the preview itself.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Physics2D.h"

namespace engine
{
class GameObject;
}

class AimEnvironment;
class Ball;

namespace Trajectory
{

constexpr float kBounceDamping = 0.7f;
// A segment starting at this speed or slower ends the ball's own flight.
constexpr float kStopSpeed = 1.0f;

// Offset from the segment start after t seconds under vertical gravity g.
inline engine::Vec2 PositionAt(engine::Vec2 start, engine::Vec2 vel0, float t, float g)
{
    return start + engine::Vec2{vel0.x * t, vel0.y * t + g * 0.5f * t * t};
}

inline engine::Vec2 VelocityAt(engine::Vec2 vel0, float t, float g)
{
    return {vel0.x, vel0.y + g * t};
}

// v mirrored about the surface with normal n and damped; a zero normal
// leaves no surface to mirror about and returns v unchanged.
engine::Vec2 Reflect(engine::Vec2 v, engine::Vec2 n, float damping = kBounceDamping);
bool CanReflect(engine::Vec2 normal);

// Every layer except "Glass", "IgnoreBall" and "Ball".
int32_t CastMask();

// The look-ahead of one step: a circle from worldFrom along the current
// velocity, twice the step's travel long.
engine::RaycastHit2D LookAhead(engine::Vec2 worldFrom, float radius, engine::Vec2 velocity, float travel);

// Vertical gravity of the arc (the x part never enters it).
float GravityY();

// --- aiming ---

struct AimSettings
{
    float velocityRatio = 1.1f;
    float maxTouchOffsetDistance = 105.0f;
    float maxTouchOffsetY = -20.0f;
    float minShotDistance = 30.0f;
    int lineDotCount = 100;
    int showLineDotCount = 35;
    // World drag to pull units.
    float pullScale = 300.0f;

    // Play type 1 launches slower for the same pull; the longest pull
    // scales with the drag ratio.
    static AimSettings ForPlayType(int playType, float dragRatio);
};

// The pull from the touch-down point to the current touch (world points):
// scaled, clamped to the longest pull, then held at least 20 units downward.
engine::Vec2 PullFromDrag(engine::Vec2 beginWorld, engine::Vec2 touchWorld, const AimSettings& settings);
engine::Vec2 LaunchVelocity(engine::Vec2 pull, const AimSettings& settings);
// Exactly the minimum pull does not shoot.
bool IsShot(engine::Vec2 pull, const AimSettings& settings);

struct Preview
{
    std::vector<engine::Vec2> points; // world x, y; at most lineDotCount
    engine::Color lineColor{1, 1, 1, 0.5f};
    bool endsOnTarget = false; // the line turned green on a resting block or the reward
};

struct PreviewInput
{
    engine::Vec2 startVelocity;
    engine::Vec2 origin;
    float radius = 0.5f;  // cast radius, 0.5 x the ball radius ratio
    float gravityY = -60; // read by the caller from the physics world
    float dt = 0.02f;
    int lineDotCount = 100;
    float minShotDistance = 30;
    // The held ball, whose hit counter the preview resets (may be null).
    Ball* heldBall = nullptr;

    // The preview of the running game: cast radius from the ball radius
    // ratio, the physics gravity's y and the fixed step.
    static PreviewInput ForGame(engine::Vec2 startVelocity, engine::Vec2 origin, Ball* heldBall = nullptr);
};

// The dotted path: the same arc and casts as the flying ball, bouncing on
// walls, resting solid blocks and the reward, ending on the floor and
// turning green where a resting normal or TNT block or the reward is met.
// The list starts with the origin twice and lags one step behind the arc.
Preview CalculateTrajectory(const PreviewInput& input, AimEnvironment& environment);

// One touch of aiming: touch-down, drags, the physics steps in between and
// the release.
class AimState
{
public:
    explicit AimState(AimSettings settings = {}) : mSettings(settings) {}

    const AimSettings& Settings() const { return mSettings; }
    void SetSettings(const AimSettings& settings) { mSettings = settings; }

    void Begin(engine::Vec2 worldPoint);
    // Returns the stored pull.
    engine::Vec2 Drag(engine::Vec2 worldPoint);
    // The velocity a launch at this step would take.
    engine::Vec2 FixedStep();

    struct Release
    {
        bool shoot = false;
        engine::Vec2 velocity;
    };
    // Resets the pull. A release with no physics step since touch-down
    // takes its velocity from the final pull rather than an earlier touch.
    Release End();

    engine::Vec2 TouchOffset() const { return mTouchOffset; }
    engine::Vec2 BallVelocity() const { return mBallVelocity; }

private:
    AimSettings mSettings;
    engine::Vec2 mBeginPos;
    engine::Vec2 mTouchOffset;
    engine::Vec2 mBallVelocity;
    bool mSteppedSinceBegin = false;
};

} // namespace Trajectory
