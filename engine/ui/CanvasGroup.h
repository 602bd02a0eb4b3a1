#pragma once

// CanvasGroup: alpha, interactivity and raycast blocking for a whole subtree.
// Nested groups multiply their alpha and combine their flags, up to the first
// group that ignores its parents.

#include "engine/core/Component.h"

namespace engine
{

class CanvasGroup : public Component
{
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float Alpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }

    // Product of the alphas of the groups on this object and its ancestors.
    static float EffectiveAlpha(const GameObject* object);
    // False when any group on the way up is not interactable.
    static bool IsInteractable(const GameObject* object);
    // False when any group on the way up does not block raycasts (the
    // subtree is invisible to the pointer).
    static bool BlocksRaycasts(const GameObject* object);
};

} // namespace engine
