/*
 * Pins down how LiteFSM switches states and how SceneBase drives it. SetNextState files a request
 * that the next Update carries out, running the old state's exit and then the new state's enter,
 * while the update callback waits for later ticks; a request for "None" is the exception and acts
 * at once. A table of cases checks this through a journal written by the callbacks. The scene
 * tests then register mode proxies as states and let engine frames tick the machine, with the
 * shared Engine reset before and after each of them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/LiteFSM.h"
#include "framework/SceneBase.h"

using Vorn::LiteFSM;
using Vorn::LiteFSMState;
using Strings = std::vector<std::string>;

namespace
{
// A machine with states A and B whose callbacks write to a journal.
struct Machine
{
    LiteFSM fsm;
    Strings journal;
    Machine()
    {
        for (const char* n : {"A", "B"})
        {
            // The callbacks hold their own copy of the name, since the loop variable is gone when
            // they run. They also hold a pointer to this Machine, so it must stay where it was
            // built and not be copied or moved.
            std::string name = n;
            fsm.Add(
                name, [this, name](LiteFSMState&) { journal.push_back("enter " + name); },
                [this, name](LiteFSMState&) { journal.push_back("update " + name); },
                [this, name](LiteFSMState&) { journal.push_back("exit " + name); });
        }
    }
    // A null current state is written as "None", the same word NextState gives when nothing is
    // pending, so both compare with plain names.
    std::string Current() const { return fsm.CurState() ? fsm.CurState()->Name : "None"; }
};

// One row of the table: setup brings a fresh machine to its starting point, act does the step
// under test, and the last three fields say what must be seen afterwards.
struct Case
{
    const char* what;
    std::function<void(Machine&)> setup; // runs before the journal is cleared
    std::function<void(Machine&)> act;
    Strings journal;
    const char* current;
    const char* next;
};

TEST(LiteFSMTest, RequestsAndTicks)
{
    // One request and one tick leave A active. As a setup its "enter A" is wiped from the journal;
    // as an act it is what gets checked.
    auto enterA = [](Machine& m) {
        m.fsm.SetNextState("A");
        m.fsm.Update(0.1f);
    };
    // A nullptr setup becomes an empty std::function, which the loop tests for before calling.
    const Case cases[] = {
        {"a new machine does nothing", nullptr, [](Machine& m) { for (int i = 0; i < 3; ++i) m.fsm.Update(1); },
         {}, "None", "None"},
        {"a request waits for the tick", nullptr, [](Machine& m) { m.fsm.SetNextState("A"); }, {}, "None", "A"},
        {"the first tick enters without an update", nullptr, enterA, {"enter A"}, "A", "None"},
        {"switching exits before it enters", enterA,
         [](Machine& m) {
             // Exit and enter share a single tick, and neither state gets an update in it.
             m.fsm.SetNextState("B");
             m.fsm.Update(0.1f);
         },
         {"exit A", "enter B"}, "B", "None"},
        {"asking for the active state cancels a pending switch", enterA,
         [](Machine& m) {
             m.fsm.SetNextState("B");
             // A is already active, so this request only removes the pending B. The tick then
             // finds nothing to switch and is a normal update of A.
             m.fsm.SetNextState("A");
             m.fsm.Update(0.1f);
         },
         {"update A"}, "A", "None"},
        {"None leaves at once", enterA,
         [](Machine& m) {
             // The exit runs inside this call, which is why the state is already null before any
             // tick. The two ticks that follow must add nothing to the journal.
             m.fsm.SetNextState("None");
             EXPECT_EQ(m.fsm.CurState(), nullptr);
             m.fsm.Update(0.1f);
             m.fsm.Update(0.1f);
         },
         {"exit A"}, "None", "None"},
        {"the later of two requests wins", nullptr,
         [](Machine& m) {
             m.fsm.SetNextState("A");
             // There is room for one request only. B replaces A, and as A was never entered it
             // gets no exit either.
             m.fsm.SetNextState("B");
             m.fsm.Update(0.1f);
         },
         {"enter B"}, "B", "None"},
        {"a lock ignores requests", enterA,
         [](Machine& m) {
             m.fsm.SetStateLocked(true);
             m.fsm.SetNextState("B");
             // Leaving to "None" normally acts at once, so the lock has to stop this kind of
             // request too. Updates of A go on while locked.
             m.fsm.SetNextState("None");
             m.fsm.Update(0.1f);
         },
         {"update A"}, "A", "None"},
        {"a request made before the lock is still served", enterA,
         [](Machine& m) {
             m.fsm.SetNextState("B");
             // The lock is checked when a request is made, not when it is served, so the stored B
             // still goes through on the tick.
             m.fsm.SetStateLocked(true);
             m.fsm.Update(0.1f);
         },
         {"exit A", "enter B"}, "B", "None"},
        {"Clear forgets the state without its exit", enterA, [](Machine& m) { m.fsm.Clear(); }, {}, "None", "None"},
        {"an unknown name is dropped and the state stays", enterA,
         [](Machine& m) {
             // One of the two ticks is spent on dropping the bad request, which is why the journal
             // shows a single update of A.
             m.fsm.SetNextState("Nowhere");
             m.fsm.Update(0.1f);
             m.fsm.Update(0.1f);
         },
         {"update A"}, "A", "None"},
        {"a request outliving Clear is dropped", nullptr,
         [](Machine& m) {
             m.fsm.SetNextState("A");
             // With Clear between the request and the tick, A is not entered, and no request is
             // left pending afterwards.
             m.fsm.Clear();
             m.fsm.Update(0.1f);
         },
         {}, "None", "None"},
    };
    engine::Log::SetStderrEnabled(false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new machine for each row, so no lock, request or state carries over to the next.
        Machine m;
        if (c.setup)
            c.setup(m);
        // Drops what setup wrote, so the expected journal lists only the effects of act.
        m.journal.clear();
        c.act(m);
        EXPECT_EQ(m.journal, c.journal);
        EXPECT_EQ(m.Current(), c.current);
        EXPECT_EQ(m.fsm.NextState(), c.next);
    }
}

TEST(LiteFSMTest, StateCountersAndLastState)
{
    Machine m;
    m.fsm.SetNextState("A");
    m.fsm.Update(0.5f);
    // The pointer is used again after the switch to B and back, so it relies on the machine
    // keeping the same state object while other states are active.
    LiteFSMState* a = m.fsm.CurState();
    EXPECT_EQ(a->LastState, "None");
    // The 0.5 s of the entering tick is not counted: time and loops start at zero on enter and
    // grow with the first real update.
    EXPECT_EQ(a->TickTime, 0.0f);
    EXPECT_EQ(a->LoopTimes, 0);
    EXPECT_EQ(a->Performer, &m.fsm);
    m.fsm.Update(0.016f);
    EXPECT_FLOAT_EQ(a->TickTime, 0.016f);
    EXPECT_EQ(a->LoopTimes, 1);
    m.fsm.SetNextState("B");
    m.fsm.Update(0.016f);
    EXPECT_EQ(m.fsm.CurState()->LastState, "A");
    m.fsm.SetNextState("A");
    m.fsm.Update(0.016f);
    EXPECT_EQ(a->TickTime, 0.0f); // re-entering starts the counters again
    EXPECT_EQ(a->LoopTimes, 0);
    EXPECT_EQ(a->LastState, "B");
}

TEST(LiteFSMTest, DuplicateAndReservedNamesAreRefused)
{
    Machine m;
    LiteFSMState* original = m.fsm.CurState();
    (void)original;
    // Both forms of Add refuse a bad name: a ready-made state under a name in use, and callbacks
    // under "None", which is reserved for having no state.
    EXPECT_THROW(m.fsm.Add("A", std::make_shared<LiteFSMState>()), std::invalid_argument);
    EXPECT_THROW(m.fsm.Add("None", nullptr, nullptr, nullptr), std::invalid_argument);
    m.fsm.SetNextState("A");
    // A step of zero seconds still serves the request, as switching depends on the tick and not on
    // elapsed time.
    m.fsm.Update(0);
    EXPECT_EQ(m.journal, (Strings{"enter A"})); // the first A is still the registered one
}

TEST(LiteFSMTest, ParameterMapsAreIndependentPerType)
{
    LiteFSM fsm;
    EXPECT_EQ(fsm.SetFloatParam("speed", 2.5f), 2.5f);
    // The float stored under the same name is not seen here, so the default of 7 comes back.
    // Setters return the value they stored.
    EXPECT_EQ(fsm.GetIntParam("speed", 7), 7);
    EXPECT_EQ(fsm.SetIntParam("speed", 3), 3);
    EXPECT_EQ(fsm.GetIntParam("speed", 7), 3);
    EXPECT_EQ(fsm.GetFloatParam("speed", 0), 2.5f);
    // This value needs more than 32 bits, so it would come back changed if the long map cut it to
    // an int.
    EXPECT_EQ(fsm.SetLongParam("big", 1LL << 40), 1LL << 40);
    EXPECT_EQ(fsm.GetLongParam("big", 0), 1LL << 40);
    EXPECT_TRUE(fsm.SetBoolParam("on", true));
    EXPECT_FALSE(fsm.GetBoolParam("off", false));
    EXPECT_EQ(fsm.SetStringParam("s", "x"), "x");
    EXPECT_EQ(fsm.GetStringParam("t", "d"), "d");
    EXPECT_EQ(fsm.SetVec3Param("v", {1, 2, 3}), engine::Vec3(1, 2, 3));
    EXPECT_EQ(fsm.GetVec3Param("w"), engine::Vec3());

    engine::Engine::Instance().ResetForTests();
    engine::GameObject* go = engine::GameObject::Create("held");
    EXPECT_EQ(fsm.SetGameObjParam("go", go), go);
    EXPECT_EQ(fsm.GetGameObjParam("go"), go);
    engine::Destroy(go);
    EXPECT_EQ(fsm.GetGameObjParam("go"), nullptr); // destroyed reads as none
    EXPECT_EQ(fsm.GetGameObjParam("missing", nullptr), nullptr);
    fsm.Clear();
    EXPECT_EQ(fsm.GetIntParam("speed", 7), 3); // parameters survive Clear
    // Objects live in the shared engine, so the world is emptied again for whichever test runs
    // next.
    engine::Engine::Instance().ResetForTests();
}

// --- scene base and proxies ---

class TestScene : public SceneBase
{
};
// A scene of the wrong type for the proxies below, used to provoke the refusal.
class OtherScene : public SceneBase
{
};

// A proxy that notes its calls. Initialize, enter and exit go to the base class first so that its
// own bookkeeping still happens, and are noted after that.
class FightMode : public SceneModeProxy<TestScene>
{
public:
    Strings calls;
    void Initialize() override
    {
        SceneModeProxy::Initialize();
        calls.push_back("init");
    }
    void OnModeEnter(LiteFSMState& s) override
    {
        SceneModeProxy::OnModeEnter(s);
        calls.push_back("enter");
    }
    // The loop count is already raised when the update callback runs, so the first update is noted
    // as "update 1".
    void OnModeUpdate(LiteFSMState& s) override { calls.push_back("update " + std::to_string(s.LoopTimes)); }
    void OnModeExit(LiteFSMState& s) override
    {
        SceneModeProxy::OnModeExit(s);
        calls.push_back("exit");
    }
};
class IdleMode : public SceneModeProxy<TestScene>
{
};

class SceneBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::Log::SetStderrEnabled(false);
        engine::Engine::Instance().ResetForTests();
    }
    void TearDown() override { engine::Engine::Instance().ResetForTests(); }
};

TEST_F(SceneBaseTest, ProxiesBecomeStatesNamedAfterTheirType)
{
    auto* scene = engine::GameObject::Create("GameScene")->AddComponent<TestScene>();
    FightMode* fight = scene->AddSceneModeProxy<FightMode, TestScene>();
    scene->AddSceneModeProxy<IdleMode, TestScene>();
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->GetGameObject()->Name(), "FightMode");
    // The proxy gets an object of its own at the top of the tree, not one below the scene's
    // object.
    EXPECT_EQ(fight->GetGameObject()->Parent(), nullptr);
    EXPECT_EQ(fight->Main.Get(), scene);
    EXPECT_FALSE(fight->IsRunning);
    // Initialize runs while the proxy is being added, before any frame and before the mode is
    // entered.
    EXPECT_EQ(fight->calls, (Strings{"init"}));

    scene->SwitchSceneMode<FightMode>();
    EXPECT_EQ(scene->SceneModeFSM().NextState(), "FightMode");
    engine::Engine::Instance().RunFrames(3); // ticked by the scene's Update
    EXPECT_TRUE(fight->IsRunning);
    // The first of the three frames enters the mode and the other two update it, so the state's
    // time is two frames of 1/60 s.
    EXPECT_EQ(fight->calls, (Strings{"init", "enter", "update 1", "update 2"}));
    EXPECT_FLOAT_EQ(scene->SceneModeFSM().CurState()->TickTime, 2.0f / 60.0f);

    scene->SwitchSceneMode<IdleMode>();
    engine::Engine::Instance().RunFrames(1);
    EXPECT_FALSE(fight->IsRunning);
    EXPECT_EQ(fight->calls.back(), "exit");
    EXPECT_EQ(scene->SceneModeFSM().CurState()->Name, "IdleMode");
    EXPECT_EQ(scene->SceneModeFSM().CurState()->LastState, "FightMode");
}

TEST_F(SceneBaseTest, TheMachineFollowsGameTime)
{
    auto* scene = engine::GameObject::Create("s")->AddComponent<TestScene>();
    // Null callbacks are allowed; such a state is still entered and timed.
    scene->SceneModeFSM().Add("Run", nullptr, nullptr, nullptr);
    scene->SceneModeFSM().SetNextState("Run");
    engine::Engine::Instance().RunFrames(1);
    engine::Time::SetTimeScale(0.5f);
    // The earlier frame only entered the state. These two count at half speed: 2 * 0.5 / 60 = 1/60
    // s.
    engine::Engine::Instance().RunFrames(2);
    EXPECT_FLOAT_EQ(scene->SceneModeFSM().CurState()->TickTime, 1.0f / 60.0f);
}

TEST_F(SceneBaseTest, AProxyForAnotherSceneTypeIsRefusedBeforeAnythingIsAdded)
{
    auto* scene = engine::GameObject::Create("s")->AddComponent<OtherScene>();
    // Through the base pointer the compiler cannot see the mismatch, so the real scene type has to
    // be checked at run time.
    SceneBase* asBase = scene;
    EXPECT_THROW((asBase->AddSceneModeProxy<FightMode, TestScene>()), std::bad_cast);
    EXPECT_EQ(engine::FindGameObject("FightMode"), nullptr);
    scene->SceneModeFSM().SetNextState("FightMode");
    // The refused proxy must not have left a state behind either, so a request for its name leads
    // nowhere.
    scene->SceneModeFSM().Update(0);
    EXPECT_EQ(scene->SceneModeFSM().CurState(), nullptr);
}
} // namespace
