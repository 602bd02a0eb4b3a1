/*
 * Builds tweens from a getter and a setter that work on one property of an object. Each tween
 * passes through Bind, which makes the object its target and links it to the object's watch. The
 * lambdas hold raw pointers, so the link is what ties a tween's life to that of its object.
 */
#include "engine/ui/TweenShortcuts.h"

#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine::tweens
{

namespace
{
// GetWatch is called right away, so the object must not be null when the tween is created.
template <typename O> Tween Bind(Tween t, O* object) { return t.SetTarget(object).SetLink(object->GetWatch()); }
} // namespace

Tween LocalMove(Transform* t, Vec3 to, float duration)
{
    return Bind(Tween::To<Vec3>([t] { return t->LocalPosition(); }, [t](const Vec3& v) { t->SetLocalPosition(v); }, to,
                                duration),
                t);
}

Tween Move(Transform* t, Vec3 to, float duration)
{
    // Writes the world position, so a moving parent does not shift the path as it does with
    // LocalMove.
    return Bind(Tween::To<Vec3>([t] { return t->Position(); }, [t](const Vec3& v) { t->SetPosition(v); }, to, duration),
                t);
}

Tween LocalMoveX(Transform* t, float to, float duration)
{
    return Bind(Tween::To<float>([t] { return t->LocalPosition().x; },
                                 [t](const float& x) {
                                     // The position is read again at each write and only x is
                                     // replaced, so a tween on y can run alongside.
                                     Vec3 p = t->LocalPosition();
                                     p.x = x;
                                     t->SetLocalPosition(p);
                                 },
                                 to, duration),
                t);
}

Tween LocalMoveY(Transform* t, float to, float duration)
{
    return Bind(Tween::To<float>([t] { return t->LocalPosition().y; },
                                 [t](const float& y) {
                                     // Keeps the current x and z for the same reason. A LocalMove
                                     // on the same transform would overwrite all three axes.
                                     Vec3 p = t->LocalPosition();
                                     p.y = y;
                                     t->SetLocalPosition(p);
                                 },
                                 to, duration),
                t);
}

Tween Scale(Transform* t, Vec3 to, float duration)
{
    return Bind(Tween::To<Vec3>([t] { return t->LocalScale(); }, [t](const Vec3& v) { t->SetLocalScale(v); }, to,
                                duration),
                t);
}

// One factor for the three axes: 2 becomes (2, 2, 2).
Tween Scale(Transform* t, float to, float duration) { return Scale(t, Vec3{to, to, to}, duration); }

Tween LocalRotate(Transform* t, Vec3 toEuler, float duration, RotateMode mode)
{
    // The goal is given in Euler angles while the getter and setter use quaternions, so this goes
    // through Tween::Rotate, with mode passed along, and not through the plain To.
    return Bind(Tween::Rotate([t] { return t->LocalRotation(); }, [t](const Quat& q) { t->SetLocalRotation(q); },
                              toEuler, duration, mode),
                t);
}

Tween Rotate(Transform* t, Vec3 toEuler, float duration, RotateMode mode)
{
    return Bind(Tween::Rotate([t] { return t->Rotation(); }, [t](const Quat& q) { t->SetRotation(q); }, toEuler,
                              duration, mode),
                t);
}

Tween AnchorPos(RectTransform* t, Vec2 to, float duration)
{
    return Bind(Tween::To<Vec2>([t] { return t->AnchoredPosition(); },
                                [t](const Vec2& v) { t->SetAnchoredPosition(v); }, to, duration),
                t);
}

Tween Fade(CanvasGroup* g, float to, float duration)
{
    // Changes the group's own alpha and leaves the colours of the graphics under it alone.
    return Bind(Tween::To<float>([g] { return g->alpha; }, [g](const float& a) { g->alpha = a; }, to, duration), g);
}

Tween Fade(Graphic* g, float to, float duration)
{
    // Touches just the alpha channel, whereas the Color tween writes all four and would compete
    // with a fade on the same graphic.
    return Bind(Tween::To<float>([g] { return g->color.a; }, [g](const float& a) { g->color.a = a; }, to, duration),
                g);
}

Tween Color(Graphic* g, engine::Color to, float duration)
{
    // The type needs its engine:: prefix because plain Color names this function inside the
    // namespace.
    return Bind(Tween::To<engine::Color>([g] { return g->color; }, [g](const engine::Color& c) { g->color = c; }, to,
                                         duration),
                g);
}

Tween FillAmount(Image* image, float to, float duration)
{
    return Bind(Tween::To<float>([image] { return image->fillAmount; },
                                 [image](const float& f) { image->fillAmount = Clamp01(f); }, to, duration),
                image);
}

} // namespace engine::tweens
