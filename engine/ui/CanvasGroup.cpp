/*
 * Answers what the canvas groups above an object add up to, by walking from the object to its
 * ancestors and folding each enabled group into one result.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine
{

namespace
{
// A false from f ends the walk at once, while ignoreParentGroups ends it only after the other
// groups on that object. A disabled group is skipped along with its ignoreParentGroups.
template <typename F> void ForEachGroup(const GameObject* object, F&& f)
{
    for (const GameObject* g = object; g; g = g->Parent())
    {
        bool stop = false;
        for (CanvasGroup* group : g->GetComponents<CanvasGroup>())
        {
            if (!group->Enabled())
                continue;
            if (!f(*group))
                return;
            stop = stop || group->ignoreParentGroups;
        }
        if (stop)
            return;
    }
}
} // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* object)
{
    float a = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::IsInteractable(const GameObject* object)
{
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // Plain assignment is enough, since the first false stops the walk.
        ok = g.interactable;
        return ok;
    });
    return ok;
}

bool CanvasGroup::BlocksRaycasts(const GameObject* object)
{
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        ok = g.blocksRaycasts;
        return ok;
    });
    return ok;
}

} // namespace engine
