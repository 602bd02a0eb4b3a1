#pragma once

// The level screen's aiming: a press anywhere on the touch layer takes an
// invisible ball at the launcher, dragging back pulls the stretchy bubble and
// lays the dotted path out every physics step, and a release beyond the
// minimum pull launches the ball with the velocity of that pull.

#include <vector>

#include "engine/core/Math.h"

class GameScene;
namespace engine
{
class GameObject;
struct PointerEventData;
} // namespace engine

// Fills the scene's touch handlers, the preview-dot maker and the aiming
// physics step. Install it before the cannon, whose handlers go in front of
// these; touch handlers already set are left as they are.
void InstallAim(GameScene& scene);

namespace GameSceneAim
{

inline constexpr const char* kLineDotTemplate = "UI/Prefabs/GameScene/LineDot";
inline constexpr const char* kDotLayer = "DotLayer";
void OnTouchBegin(GameScene& scene, engine::PointerEventData& ped);
void OnDrag(GameScene& scene, engine::PointerEventData& ped);
void OnTouchEnd(GameScene& scene, engine::PointerEventData& ped);
void AimStep(GameScene& scene, float dt);

// Makes the scene's LineDotCount dots under "DotLayer", all parked.
void AddLineDot(GameScene& scene);
// Places the first ShowLineDotCount dots on points (world x, y) in the
// scene's HitLineColor and parks the rest of those.
void SetLineDot(GameScene& scene, const std::vector<engine::Vec2>& points);
// Parks every dot (hidden, at the world origin).
void SetLineDot(GameScene& scene);
// Dot i ("lineDot{i}" under "DotLayer"), or null.
engine::GameObject* Dot(GameScene& scene, int i);

} // namespace GameSceneAim
