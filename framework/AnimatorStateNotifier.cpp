/*
 * Turns the polled state of an Animator into enter, enter-completed, update and exit callbacks.
 * Start finds the Animator and makes one watch record per layer; LateUpdate then hands each layer
 * to Watch, which compares the layer with its record, updates the record and calls the virtual
 * operations. Their base versions only raise the matching event, so an override that doesn't call
 * the base silences the subscribers.
 */
#include "framework/AnimatorStateNotifier.h"

#include "engine/core/Log.h"

using engine::Animator;
using engine::AnimatorStateInfo;

void AnimatorStateNotifier::Start()
{
    mAnimator = GetComponent<Animator>();
    if (!mAnimator)
    {
        engine::Log::Warning("AnimatorStateNotifier on '{0}' has no Animator beside it", Name());
        return;
    }
    mLayers.assign(static_cast<size_t>(mAnimator->GetLayerCount()), LayerWatch{});
}

void AnimatorStateNotifier::LateUpdate()
{
    Animator* animator = mAnimator.Get();
    if (!animator)
        return;
    // Layers added after Start are watched from their first frame on.
    if (mLayers.size() < static_cast<size_t>(animator->GetLayerCount()))
        mLayers.resize(static_cast<size_t>(animator->GetLayerCount()));
    for (size_t i = 0; i < mLayers.size() && i < static_cast<size_t>(animator->GetLayerCount()); ++i)
        Watch(animator, static_cast<int>(i), mLayers[i]);
}

void AnimatorStateNotifier::Watch(Animator* animator, int layer, LayerWatch& watch)
{
    // With no current state the record stays as it is, so the next state seen is compared with the
    // last one known.
    if (!animator->HasCurrentState(layer))
        return;
    // During a transition the target counts as the state. For A to B, the first frame stores A and
    // enters B, later frames update B, and the first frame after it exits A, completes B and
    // updates B.
    if (animator->IsInTransition(layer))
    {
        const AnimatorStateInfo s = animator->GetNextAnimatorStateInfo(layer);
        if (!watch.inTransition)
        {
            watch.stored = animator->GetCurrentAnimatorStateInfo(layer);
            watch.inTransition = true;
        }
        if (watch.lastHash == s.nameHash)
        {
            OnStateUpdate(animator, s, layer);
        }
        else
        {
            watch.lastHash = s.nameHash;
            OnStateEnter(animator, s, layer);
        }
        return;
    }

    const AnimatorStateInfo s = animator->GetCurrentAnimatorStateInfo(layer);
    if (watch.inTransition)
    {
        watch.inTransition = false;
        // Copied first because the record takes the new state before any callback runs.
        const AnimatorStateInfo outgoing = watch.stored;
        watch.stored = s;
        // A transition cut short by Play ends in a state other than its
        // target: that state is entered here, so it neither misses its enter
        // nor gets a second exit and enter on the next frame.
        const bool cutShort = watch.lastHash != s.nameHash;
        watch.lastHash = s.nameHash;
        OnStateExit(animator, outgoing, layer);
        if (cutShort)
            OnStateEnter(animator, s, layer);
        OnStateEnterCompleted(animator, s, layer);
        OnStateUpdate(animator, s, layer);
    }
    else if (watch.lastHash == s.nameHash)
    {
        OnStateUpdate(animator, s, layer);
    }
    else
    {
        // The first state a layer shows has no predecessor, so it gets an enter without an exit.
        // Later, this branch handles a jump between states with no transition seen.
        const bool seenBefore = watch.lastHash.has_value();
        const AnimatorStateInfo outgoing = watch.stored;
        watch.lastHash = s.nameHash;
        watch.stored = s;
        if (seenBefore)
            OnStateExit(animator, outgoing, layer);
        OnStateEnter(animator, s, layer);
        OnStateEnterCompleted(animator, s, layer);
    }
}

void AnimatorStateNotifier::OnStateEnter(Animator* animator, const AnimatorStateInfo& info, int layerIndex)
{
    onStateEnter.Invoke(animator, info, layerIndex);
}

void AnimatorStateNotifier::OnStateEnterCompleted(Animator* animator, const AnimatorStateInfo& info,
                                                  int layerIndex)
{
    onStateEnterCompleted.Invoke(animator, info, layerIndex);
}

void AnimatorStateNotifier::OnStateUpdate(Animator* animator, const AnimatorStateInfo& info, int layerIndex)
{
    onStateUpdate.Invoke(animator, info, layerIndex);
}

void AnimatorStateNotifier::OnStateExit(Animator* animator, const AnimatorStateInfo& info, int layerIndex)
{
    onStateExit.Invoke(animator, info, layerIndex);
}
