#pragma once

// Animator: a small state-machine animator. It holds layers; each layer has
// named states (identified by the hash of their name), one current state,
// and at most one timed transition towards another state. Update advances
// every layer by the frame's game time. It plays no curves: it only keeps
// the state and transition timing that behaviours read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine
{

struct AnimatorStateInfo
{
    // Hash of the state's name (Animator::StringToHash).
    int nameHash = 0;
    // Seconds of one cycle of the state.
    float length = 0;
    // Time in the state divided by its length: its whole part counts the
    // completed cycles of a looping state.
    float normalizedTime = 0;
    bool loop = false;

    bool IsName(std::string_view name) const;
};

struct AnimatorTransitionInfo
{
    int targetHash = 0;
    float duration = 0;
    // Elapsed time divided by the duration, in [0, 1].
    float normalizedTime = 0;
};

class Animator : public Component
{
public:
    // 32-bit FNV-1a of the name, as a signed integer.
    static int StringToHash(std::string_view name);

    // Starts with one layer, "Base Layer".
    Animator();

    // Layers ------------------------------------------------------------------
    int AddLayer(std::string name);
    int GetLayerCount() const { return static_cast<int>(mLayers.size()); }
    const std::string& GetLayerName(int layer) const;

    // States: the first state added to a layer becomes its current state.
    // Names are unique per layer; adding a name again replaces its settings.
    void AddState(std::string name, float length, bool loop = true, int layer = 0);
    bool HasState(int stateHash, int layer = 0) const;
    // Whether the layer has a current state (it has at least one state).
    bool HasCurrentState(int layer) const;

    // A transition taken by itself once the current state's normalised time
    // reaches exitTime, lasting `duration` seconds. One per source state; a
    // second replaces the first.
    void AddTransition(std::string_view from, std::string_view to, float exitTime, float duration,
                       int layer = 0);

    // Switches at once to the state from its start, dropping any transition.
    // Unknown names are logged and ignored.
    void Play(std::string_view stateName, int layer = 0);
    // Starts a timed transition to the state; the target runs from its start
    // while the transition lasts. A duration of 0 or less switches at once.
    void CrossFade(std::string_view stateName, float duration, int layer = 0);

    // Queries (layer indices outside the range read as an empty layer).
    bool IsInTransition(int layer) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The transition's target while in a transition; otherwise an empty info.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;

    // Multiplies the game time every layer advances by; negative reads as 0.
    float Speed() const { return mSpeed; }
    void SetSpeed(float speed) { mSpeed = speed < 0 ? 0 : speed; }

    // Advances every layer by dt seconds (Update passes the frame's game time).
    void Advance(float dt);
    void Update() override;

private:
    struct State
    {
        std::string name;
        int hash = 0;
        float length = 0;
        bool loop = true;
    };
    struct AutoTransition
    {
        int from = 0;
        int to = 0;
        float exitTime = 0;
        float duration = 0;
    };
    struct Layer
    {
        std::string name;
        std::vector<State> states;
        std::vector<AutoTransition> transitions;
        int current = -1; // index into states
        float time = 0;   // seconds in the current state
        int next = -1;    // transition target, -1 when none
        float nextTime = 0;
        float transitionDuration = 0;
        float transitionElapsed = 0;
    };

    Layer* FindLayer(int layer);
    const Layer* FindLayer(int layer) const;
    static int FindState(const Layer& layer, int hash);
    static AnimatorStateInfo Info(const State& state, float time);
    void StartTransition(Layer& layer, int target, float duration);

    std::vector<Layer> mLayers;
    float mSpeed = 1;
};

} // namespace engine
