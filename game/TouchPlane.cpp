/*
 * Converts a screen point through the camera, or hands back the fallback.
 */
#include "game/TouchPlane.h"

#include "engine/render/Camera.h"

engine::Vec3 TouchToWorld(const engine::Camera* camera, engine::Vec2 screen, engine::Vec3 fallback)
{
    return camera ? camera->ScreenToWorldPoint({screen.x, screen.y, kTouchDepth}) : fallback;
}
