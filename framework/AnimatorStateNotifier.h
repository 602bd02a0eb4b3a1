#pragma once

// Sits beside an Animator and turns what its layers do into state callbacks:
// enter, enter-completed (the state is fully in, no transition left), update
// (every frame in the state) and exit. It compares each layer, after the
// frame's updates, with what it saw the frame before. Subscribe to the
// events, or subclass and override the virtual operations.

#include <optional>
#include <vector>

#include "engine/core/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

class AnimatorStateNotifier : public engine::Component
{
public:
    using StateEvent = engine::Event<engine::Animator*, const engine::AnimatorStateInfo&, int>;

    StateEvent onStateEnter;
    StateEvent onStateEnterCompleted;
    StateEvent onStateUpdate;
    StateEvent onStateExit;

    void Start() override;
    void LateUpdate() override;

protected:
    virtual void OnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo& info,
                              int layerIndex);
    virtual void OnStateEnterCompleted(engine::Animator* animator, const engine::AnimatorStateInfo& info,
                                       int layerIndex);
    virtual void OnStateUpdate(engine::Animator* animator, const engine::AnimatorStateInfo& info,
                               int layerIndex);
    virtual void OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo& info,
                             int layerIndex);

private:
    struct LayerWatch
    {
        // Name hash of the last state seen; none before the first.
        std::optional<int> lastHash;
        // The state the layer was in last (the outgoing one during a transition).
        engine::AnimatorStateInfo stored;
        bool inTransition = false;
    };

    void Watch(engine::Animator* animator, int layer, LayerWatch& watch);

    engine::Handle<engine::Animator> mAnimator;
    std::vector<LayerWatch> mLayers;
};
