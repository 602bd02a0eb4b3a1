/*
 * Turns an aiming drag into a launch velocity and draws the flight that velocity would give.
 * AimState keeps the pull from PullFromDrag, refreshes the velocity on physics steps through
 * LaunchVelocity, and decides at release whether it is a shot. CalculateTrajectory samples the
 * parabola step by step, casts ahead with LookAhead, and starts a new segment with Reflect at each
 * bounce. It takes its numbers from PreviewInput, but it also resets the held ball's hit count.
 */
#include "game/Trajectory.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/AimEnvironment.h"
#include "game/Ball.h"
#include "game/GameManager.h"

using engine::Vec2;

namespace Trajectory
{

bool CanReflect(Vec2 normal)
{
    // The squared length is compared, so normals up to about one millionth long count as zero.
    return normal.SqrLength() > 1e-12f;
}

Vec2 Reflect(Vec2 v, Vec2 n, float damping)
{
    if (!CanReflect(n))
        return v;
    // Expects a unit normal: v = (3, -4) on n = (0, 1) mirrors to (3, 4), and damping 0.7 makes it
    // (2.1, 2.8).
    return (v - n * (2.0f * Vec2::Dot(v, n))) * damping;
}

int32_t CastMask()
{
    // Built by exclusion, so a newly added layer is hit by the casts unless it is listed here.
    return ~(engine::LayerMask::Bit(engine::kGlassLayer) | engine::LayerMask::Bit(engine::kIgnoreBallLayer) |
             engine::LayerMask::Bit(engine::kBallLayer));
}

engine::RaycastHit2D LookAhead(Vec2 worldFrom, float radius, Vec2 velocity, float travel)
{
    const float length = 2.0f * travel;
    // The apex of a vertical shot has no direction; a zero-length step
    // (the first of every segment) looks nowhere.
    if (length <= 0 || velocity.SqrLength() <= 0)
        return {};
    return engine::Physics2D::CircleCast(worldFrom, radius, velocity.Normalized(), length, CastMask());
}

float GravityY()
{
    return engine::Physics2D::Gravity().y;
}

AimSettings AimSettings::ForPlayType(int playType, float dragRatio)
{
    AimSettings s;
    // The ratio is a divisor: a pull of 105 launches at 70 with 1.5 and at about 95.5 with 1.1.
    s.velocityRatio = playType == 1 ? 1.5f : 1.1f;
    s.maxTouchOffsetDistance = 105.0f * dragRatio;
    return s;
}

Vec2 PullFromDrag(Vec2 beginWorld, Vec2 touchWorld, const AimSettings& settings)
{
    Vec2 pull = (touchWorld - beginWorld) * settings.pullScale;
    const float length = pull.Length();
    if (length > settings.maxTouchOffsetDistance && length > 0)
        pull = pull * (settings.maxTouchOffsetDistance / length);
    // Runs after the length clamp, so y ends at maxTouchOffsetY or below. An unmoved touch gives
    // (0, -20), whose length of 20 stays under the default shot minimum of 30.
    if (pull.y > settings.maxTouchOffsetY)
        pull.y = settings.maxTouchOffsetY;
    return pull;
}

Vec2 LaunchVelocity(Vec2 pull, const AimSettings& settings)
{
    // Launches against the pull; a downward pull sends the ball up.
    return -pull / settings.velocityRatio;
}

bool IsShot(Vec2 pull, const AimSettings& settings)
{
    return pull.Length() > settings.minShotDistance;
}

PreviewInput PreviewInput::ForGame(Vec2 startVelocity, Vec2 origin, Ball* heldBall)
{
    // The dot count and the minimum shot distance keep the struct's defaults.
    PreviewInput in;
    in.startVelocity = startVelocity;
    in.origin = origin;
    in.radius = 0.5f * GameManager::getInstance().BallRadiusRatio;
    in.gravityY = GravityY();
    in.dt = engine::Time::FixedDeltaTime();
    in.heldBall = heldBall;
    return in;
}

Preview CalculateTrajectory(const PreviewInput& in, AimEnvironment& environment)
{
    if (in.heldBall)
        in.heldBall->HitCount = 0;
    Preview out;
    const float speed = in.startVelocity.Length();
    // Too weak a launch draws a very faint line: speed 15 of 30 gives alpha 0.025, while anything
    // above 30 gives 0.5.
    out.lineColor = {1, 1, 1, speed <= in.minShotDistance ? speed / in.minShotDistance * 0.05f : 0.5f};
    const size_t cap = size_t(std::max(0, in.lineDotCount));
    out.points.reserve(cap);

    Vec2 v = in.startVelocity;
    Vec2 seg;
    Vec2 prev;
    // k counts steps within the current segment, whereas i counts dots over the whole line; seg
    // and prev are offsets from the origin.
    int k = 0;
    for (int i = 0; i < in.lineDotCount; ++i)
    {
        const float t = in.dt * float(k);
        const Vec2 p = PositionAt(seg, v, t, in.gravityY);
        const Vec2 w = VelocityAt(v, t, in.gravityY);
        const engine::RaycastHit2D hit = LookAhead(in.origin + prev, in.radius, w, (p - prev).Length());
        if (hit)
        {
            engine::GameObject* object = hit.collider->GetGameObject();
            // The floor ends the line without a dot for this step.
            if (object->CompareTag("GroundWall"))
                return out;
            const AimBlockKind kind = environment.BlockKind(object);
            const bool isBlock = kind != AimBlockKind::None;
            const bool isReward = object->CompareTag("BlockBounce");
            const bool resting = hit.rigidbody && hit.rigidbody->IsKinematic();
            const bool stop =
                (resting && (kind == AimBlockKind::Normal || kind == AimBlockKind::TNT)) || isReward;
            bool bounce;
            // Walls bounce with or without a rigidbody. Blocks need one that is not dynamic, and
            // glass lets the line through.
            if (object->CompareTag("Wall"))
                bounce = true;
            else if (hit.rigidbody && isBlock)
                bounce = hit.rigidbody->BodyType() != engine::RigidbodyType2D::Dynamic &&
                         kind != AimBlockKind::Glass;
            else
                bounce = isReward;
            if (bounce && CanReflect(hit.normal))
            {
                // Mirrors w, the velocity at this step, since v is still the one the segment
                // started with. The new segment begins at p, and the ++k below makes the next
                // sample its first full step.
                v = Reflect(w, hit.normal);
                k = 0;
                seg = p;
                if (stop)
                {
                    out.lineColor = {0, 1, 0, 1};
                    out.endsOnTarget = true;
                    // The list never grows past the dot count.
                    if (out.points.size() < cap)
                        out.points.push_back(in.origin + prev + (p - prev) / 2.0f);
                    if (out.points.size() < cap)
                        out.points.push_back(in.origin + p);
                    return out;
                }
            }
        }
        out.points.push_back(in.origin + prev);
        prev = p;
        ++k;
    }
    return out;
}

void AimState::Begin(Vec2 worldPoint)
{
    mBeginPos = worldPoint;
    mTouchOffset = {};
    mSteppedSinceBegin = false;
}

Vec2 AimState::Drag(Vec2 worldPoint)
{
    mTouchOffset = PullFromDrag(mBeginPos, worldPoint, mSettings);
    return mTouchOffset;
}

Vec2 AimState::FixedStep()
{
    mBallVelocity = LaunchVelocity(mTouchOffset, mSettings);
    mSteppedSinceBegin = true;
    return mBallVelocity;
}

AimState::Release AimState::End()
{
    if (!mSteppedSinceBegin)
        mBallVelocity = LaunchVelocity(mTouchOffset, mSettings);
    Release r;
    // The decision uses the latest pull, while the velocity may stem from the last physics step;
    // both must be taken before the pull is reset.
    r.shoot = IsShot(mTouchOffset, mSettings);
    r.velocity = mBallVelocity;
    mTouchOffset = {};
    return r;
}

} // namespace Trajectory
