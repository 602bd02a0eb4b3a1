/*
 * Runs named states one at a time. SetNextState only records a request, except for "None", which
 * exits at once; Update later looks the name up and performs the switch. The map shares ownership
 * of the states, while mCurState is a plain pointer into it, so Clear resets that pointer before
 * emptying the map.
 */
#include "framework/LiteFSM.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace Vorn
{

LiteFSMState* LiteFSM::Add(const std::string& name, std::shared_ptr<LiteFSMState> state)
{
    if (!state)
        throw std::invalid_argument("LiteFSM::Add: no state given for '" + name + "'");
    if (name == kNone)
        throw std::invalid_argument("LiteFSM::Add: \"None\" is reserved");
    if (mStates.count(name))
        throw std::invalid_argument("LiteFSM::Add: a state named '" + name + "' already exists");
    state->Name = name;
    state->Performer = this;
    // Taken before the move below empties the shared pointer.
    LiteFSMState* raw = state.get();
    mStates.emplace(name, std::move(state));
    return raw;
}

LiteFSMState* LiteFSM::Add(const std::string& name, StateAction onEnter, StateAction onUpdate, StateAction onExit)
{
    auto state = std::make_shared<LiteFSMState>();
    if (onEnter)
        state->OnEnter += std::move(onEnter);
    if (onUpdate)
        state->OnUpdate += std::move(onUpdate);
    if (onExit)
        state->OnExit += std::move(onExit);
    return Add(name, std::move(state));
}

void LiteFSM::SetNextState(const std::string& name)
{
    if (mStateLocked)
        return;
    if (mCurState && mCurState->Name == name)
    {
        // With A active, requesting B and then A leaves A running, with no exit or enter.
        mNextState = kNone;
        return;
    }
    mNextState = name;
    if (name == kNone && mCurState)
    {
        LiteFSMState* leaving = mCurState;
        // Cleared before the exit event, so a nested request for "None" from its callback cannot
        // raise the exit twice.
        mCurState = nullptr;
        leaving->OnNotifyExit();
    }
}

void LiteFSM::Update(float deltaTime)
{
    if (mNextState != kNone)
    {
        auto it = mStates.find(mNextState);
        if (it == mStates.end())
        {
            engine::Log::Error("LiteFSM: no state named '{0}'; the request is dropped", mNextState);
            mNextState = kNone;
            return;
        }
        LiteFSMState* target = it->second.get();
        // Written before the old state exits, while mCurState still names it.
        target->LastState = mCurState ? mCurState->Name : kNone;
        target->TickTime = 0;
        if (mCurState)
            mCurState->OnNotifyExit();
        // Cleared before the enter event, so a request made by an enter callback survives until
        // the next tick.
        mNextState = kNone;
        mCurState = target;
        target->OnNotifyEnter();
        return;
    }
    if (mCurState)
    {
        mCurState->TickTime += deltaTime;
        mCurState->OnNotifyUpdate();
    }
}

void LiteFSM::Clear()
{
    mCurState = nullptr;
    mStates.clear();
}

} // namespace Vorn
