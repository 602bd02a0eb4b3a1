#pragma once

// One state of a LiteFSM: its name, the state it was entered from, the time
// and number of updates since it was entered, and the enter, update and exit
// events the machine raises on it.

#include <string>

#include "engine/core/Event.h"

namespace Vorn
{

class LiteFSM;

class LiteFSMState
{
public:
    virtual ~LiteFSMState() = default;

    std::string Name = "None";
    // The state that was active when this one was entered, "None" if none.
    std::string LastState = "None";
    // Seconds and ticks of updates since the state was entered.
    float TickTime = 0;
    int LoopTimes = 0;
    LiteFSM* Performer = nullptr;

    engine::Event<LiteFSMState&> OnEnter;
    engine::Event<LiteFSMState&> OnUpdate;
    engine::Event<LiteFSMState&> OnExit;

    virtual void OnNotifyUpdate()
    {
        ++LoopTimes;
        OnUpdate.Invoke(*this);
    }
    virtual void OnNotifyEnter()
    {
        LoopTimes = 0;
        OnEnter.Invoke(*this);
    }
    virtual void OnNotifyExit() { OnExit.Invoke(*this); }
};

} // namespace Vorn
