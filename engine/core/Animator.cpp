/*
 * Keeps timing for layers of named states, with states referred to by index inside a layer and by
 * name hash from outside. Play, CrossFade and automatic transitions change a layer's current and
 * next state, and Advance moves the times on and completes transitions. The query methods turn
 * those times into normalised values and return default-filled infos when there is nothing to
 * report. States are not removed, so stored indices stay valid.
 */
#include "engine/core/Animator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine
{

bool AnimatorStateInfo::IsName(std::string_view name) const
{
    return nameHash == Animator::StringToHash(name);
}

int Animator::StringToHash(std::string_view name)
{
    uint32_t h = 2166136261u;
    // Reading bytes as unsigned keeps characters above 127 from being sign-extended, which would
    // change the upper bits of the hash.
    for (unsigned char c : name)
    {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

Animator::Animator()
{
    Layer base;
    base.name = "Base Layer";
    mLayers.push_back(std::move(base));
}

int Animator::AddLayer(std::string name)
{
    Layer layer;
    layer.name = std::move(name);
    mLayers.push_back(std::move(layer));
    return GetLayerCount() - 1;
}

const std::string& Animator::GetLayerName(int layer) const
{
    // Static, so the returned reference stays valid for a layer that does not exist.
    static const std::string none;
    const Layer* l = FindLayer(layer);
    return l ? l->name : none;
}

Animator::Layer* Animator::FindLayer(int layer)
{
    return layer >= 0 && layer < GetLayerCount() ? &mLayers[static_cast<size_t>(layer)] : nullptr;
}

const Animator::Layer* Animator::FindLayer(int layer) const
{
    return layer >= 0 && layer < GetLayerCount() ? &mLayers[static_cast<size_t>(layer)] : nullptr;
}

// Compares hashes only, not names; returns -1 when no state matches.
int Animator::FindState(const Layer& layer, int hash)
{
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].hash == hash)
            return static_cast<int>(i);
    return -1;
}

void Animator::AddState(std::string name, float length, bool loop, int layer)
{
    Layer* l = FindLayer(layer);
    if (!l)
    {
        Log::Error("Animator: no layer {0} for state '{1}'", layer, name);
        return;
    }
    const int hash = StringToHash(name);
    const int existing = FindState(*l, hash);
    State state{std::move(name), hash, std::max(length, 0.0f), loop};
    if (existing >= 0)
    {
        // Replaced in place so that the current state, a running transition and the automatic
        // transitions, which all hold indices, still point at the right state.
        l->states[static_cast<size_t>(existing)] = std::move(state);
        return;
    }
    l->states.push_back(std::move(state));
    // Gives every layer that has states a current one, which StartTransition and Advance rely on.
    if (l->current < 0)
    {
        l->current = 0;
        l->time = 0;
    }
}

bool Animator::HasState(int stateHash, int layer) const
{
    const Layer* l = FindLayer(layer);
    return l && FindState(*l, stateHash) >= 0;
}

bool Animator::HasCurrentState(int layer) const
{
    const Layer* l = FindLayer(layer);
    return l && l->current >= 0;
}

void Animator::AddTransition(std::string_view from, std::string_view to, float exitTime, float duration,
                             int layer)
{
    Layer* l = FindLayer(layer);
    const int f = l ? FindState(*l, StringToHash(from)) : -1;
    const int t = l ? FindState(*l, StringToHash(to)) : -1;
    if (f < 0 || t < 0)
    {
        Log::Error("Animator: cannot add a transition '{0}' -> '{1}' on layer {2}", from, to, layer);
        return;
    }
    AutoTransition transition{f, t, exitTime, duration};
    // Searches by source state so that a layer holds at most one automatic transition per state;
    // Advance can then stop at the first match.
    for (AutoTransition& existing : l->transitions)
        if (existing.from == f)
        {
            existing = transition;
            return;
        }
    l->transitions.push_back(transition);
}

void Animator::Play(std::string_view stateName, int layer)
{
    Layer* l = FindLayer(layer);
    const int s = l ? FindState(*l, StringToHash(stateName)) : -1;
    if (s < 0)
    {
        Log::Warning("Animator: no state '{0}' on layer {1}", stateName, layer);
        return;
    }
    l->current = s;
    l->time = 0;
    l->next = -1;
}

void Animator::CrossFade(std::string_view stateName, float duration, int layer)
{
    Layer* l = FindLayer(layer);
    const int s = l ? FindState(*l, StringToHash(stateName)) : -1;
    if (s < 0)
    {
        Log::Warning("Animator: no state '{0}' on layer {1}", stateName, layer);
        return;
    }
    StartTransition(*l, s, duration);
}

void Animator::StartTransition(Layer& layer, int target, float duration)
{
    // Switching at once here also means a stored transition has a duration above 0, which
    // GetAnimatorTransitionInfo divides by.
    if (duration <= 0)
    {
        layer.current = target;
        layer.time = 0;
        layer.next = -1;
        return;
    }
    // The current state is left alone and keeps running until the transition ends. A transition
    // already under way is replaced: its target is dropped and the new one starts from 0.
    layer.next = target;
    layer.nextTime = 0;
    layer.transitionDuration = duration;
    layer.transitionElapsed = 0;
}

bool Animator::IsInTransition(int layer) const
{
    const Layer* l = FindLayer(layer);
    return l && l->next >= 0;
}

AnimatorStateInfo Animator::Info(const State& state, float time)
{
    AnimatorStateInfo info;
    info.nameHash = state.hash;
    info.length = state.length;
    info.loop = state.loop;
    // Not wrapped, even for states that do not loop: 3 s in a 2 s state reads 1.5. A state of zero
    // length reads 0 rather than dividing by zero.
    info.normalizedTime = state.length > 0 ? time / state.length : 0;
    return info;
}

// During a transition this still reports the state being left; the target becomes current only
// when Advance finishes the transition.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const
{
    const Layer* l = FindLayer(layer);
    if (!l || l->current < 0)
        return {};
    return Info(l->states[static_cast<size_t>(l->current)], l->time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const
{
    const Layer* l = FindLayer(layer);
    if (!l || l->next < 0)
        return {};
    return Info(l->states[static_cast<size_t>(l->next)], l->nextTime);
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const
{
    const Layer* l = FindLayer(layer);
    if (!l || l->next < 0)
        return {};
    AnimatorTransitionInfo info;
    info.targetHash = l->states[static_cast<size_t>(l->next)].hash;
    info.duration = l->transitionDuration;
    info.normalizedTime = std::clamp(l->transitionElapsed / l->transitionDuration, 0.0f, 1.0f);
    return info;
}

void Animator::Advance(float dt)
{
    // A negative step counts as 0, so time in a state never runs backwards.
    dt = std::max(dt, 0.0f) * mSpeed;
    for (Layer& l : mLayers)
    {
        if (l.current < 0)
            continue;
        l.time += dt;
        if (l.next >= 0)
        {
            l.nextTime += dt;
            l.transitionElapsed += dt;
            if (l.transitionElapsed >= l.transitionDuration)
            {
                // The target carries on from where it got to during the transition.
                l.current = l.next;
                // Time beyond the end of the transition is kept. With a duration of 0.25 and steps
                // of 0.1, the third step ends it and the target goes on from 0.3, not 0.25.
                l.time = l.nextTime;
                l.next = -1;
            }
            // Automatic transitions are not looked at while one is running, nor in the step that
            // completes it; the new state's own transition is tested from the next step.
            continue;
        }
        const State& state = l.states[static_cast<size_t>(l.current)];
        // For a 2 s state with an exit time of 0.75, the transition starts on the first step that
        // reaches 1.5 s. A zero-length state stays at 0, so only an exit time of 0 or less can
        // fire.
        const float normalized = state.length > 0 ? l.time / state.length : 0;
        for (const AutoTransition& t : l.transitions)
            if (t.from == l.current && normalized >= t.exitTime)
            {
                StartTransition(l, t.to, t.duration);
                // A transition without duration has already changed the current state here; going
                // on would test the new state's transitions against the old state's normalised
                // time.
                break;
            }
    }
}

void Animator::Update()
{
    Advance(Time::DeltaTime());
}

} // namespace engine
