#pragma once

// The level screen's aiming, a part on the scene's root: a press anywhere on
// the touch layer takes an invisible ball at the launcher, dragging back
// pulls the stretchy bubble and lays the dotted path out every physics step,
// and a release beyond the minimum pull launches the ball with the velocity
// of that pull. The scene hands it the touches (after the cannon's share)
// and its physics step; it owns the preview dots.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class GameScene;
namespace engine
{
class GameObject;
struct PointerEventData;
} // namespace engine

class GameSceneAim : public engine::Component
{
public:
    static constexpr const char* kLineDotTemplate = "UI/Prefabs/GameScene/LineDot";
    static constexpr const char* kDotLayer = "DotLayer";

    void OnTouchBegin(engine::PointerEventData& ped);
    void OnDrag(engine::PointerEventData& ped);
    void OnTouchEnd(engine::PointerEventData& ped);
    // The aiming share of the physics step while a ball is held.
    void AimStep(float dt);

    // Makes the scene's LineDotCount dots under "DotLayer", all parked; the
    // scene's creation calls it once.
    void AddLineDot();
    // Places the first ShowLineDotCount dots on points (world x, y) in the
    // scene's HitLineColor and parks the rest of those.
    void SetLineDot(const std::vector<engine::Vec2>& points);
    // Parks every dot (hidden, at the world origin).
    void SetLineDot();
    // Dot i ("lineDot{i}" under "DotLayer"), or null.
    engine::GameObject* Dot(int i) const;
    int DotCount() const { return static_cast<int>(mDots.size()); }

private:
    GameScene& Scene();

    GameScene* mScene = nullptr;
    // Made once, re-placed every step.
    std::vector<engine::Handle<engine::GameObject>> mDots;
    // Whether a physics step has run since the touch-down.
    bool mSteppedSinceBegin = false;
};
