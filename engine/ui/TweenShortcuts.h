#pragma once

// Tweens of the properties screens animate: transform position, scale and
// rotation, canvas-group alpha, graphic colour and alpha, rect anchored
// position and image fill. Each tween has its object as target and dies with
// it; callers set ids, eases, delays and time as they need.

#include "engine/core/Math.h"
#include "engine/core/Tween.h"

namespace engine
{

class Transform;
class RectTransform;
class CanvasGroup;
class Graphic;
class Image;

namespace tweens
{
Tween LocalMove(Transform* t, Vec3 to, float duration);
Tween Move(Transform* t, Vec3 to, float duration);
Tween LocalMoveX(Transform* t, float to, float duration);
Tween LocalMoveY(Transform* t, float to, float duration);
Tween Scale(Transform* t, Vec3 to, float duration);
Tween Scale(Transform* t, float to, float duration);
Tween LocalRotate(Transform* t, Vec3 toEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween Rotate(Transform* t, Vec3 toEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween AnchorPos(RectTransform* t, Vec2 to, float duration);
Tween Fade(CanvasGroup* g, float to, float duration);
Tween Fade(Graphic* g, float to, float duration);
Tween Color(Graphic* g, engine::Color to, float duration);
Tween FillAmount(Image* image, float to, float duration);
} // namespace tweens

} // namespace engine
