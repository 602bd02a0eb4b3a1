#pragma once

// Where a finger is in the world: the point on the plane kTouchDepth in front
// of a camera under the screen point. The level screen's aiming and cannon,
// the play-test and the editor's grid and group layers all read touches there.

#include "engine/core/Math.h"

namespace engine
{
class Camera;
}

inline constexpr float kTouchDepth = 5.0f;

// The world point under a screen point at kTouchDepth in front of camera (the
// given z of a screen point is ignored); fallback when there is no camera.
engine::Vec3 TouchToWorld(const engine::Camera* camera, engine::Vec2 screen, engine::Vec3 fallback = {});
