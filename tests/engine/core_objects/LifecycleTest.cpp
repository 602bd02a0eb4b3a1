/*
 * Pins down when component callbacks and loop stages run, and what creation, activation and
 * destruction change at once or only later in the frame. Probe components write "label:callback"
 * entries to the shared Journal; a test usually clears it just before the step it examines and
 * then compares the exact sequence. Frames are driven by RunFrames at 1/60 s each, or by Tick with
 * a chosen length. Awake, OnEnable and OnDisable answer a change directly, while Start, the
 * updates and the callbacks of a deferred Destroy wait for a frame. Later tests cover handles,
 * lookups, tweens and changes made from inside Update.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;
using probe::EngineTest;
using probe::Journal;
using probe::Probe;
using Strings = std::vector<std::string>;

namespace
{
class LifecycleTest : public EngineTest
{
};

TEST_F(LifecycleTest, AddComponentAwakesAtOnceAndStartsBeforeFirstUpdate)
{
    GameObject* go = GameObject::Create("p");
    go->AddComponent<Probe>();
    EXPECT_EQ(Journal(), (Strings{"p:Awake", "p:OnEnable"}));
    Journal().clear();
    Engine::Instance().RunFrames(2); // 1/60 s each: the second frame holds the first fixed step
    // Game time is about 0.0167 s after the first frame, short of the 0.02 s fixed step, and
    // 0.0333 s after the second. So one FixedUpdate falls, ahead of the second Update.
    EXPECT_EQ(Journal(), (Strings{"p:Start", "p:Update", "p:LateUpdate", "p:FixedUpdate", "p:Update", "p:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesButEnablesAndStartsOnlyWhenActivated)
{
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("c", parent->GetTransform());
    parent->SetActive(false);
    child->AddComponent<Probe>();
    EXPECT_EQ(Journal(), (Strings{"c:Awake"}));
    Engine::Instance().RunFrames(3);
    EXPECT_EQ(Journal(), (Strings{"c:Awake"}));
    parent->SetActive(true);
    Engine::Instance().RunFrames(1);
    // The frames run while inactive still moved game time: the fourth frame goes from 0.05 s to
    // 0.0667 s and crosses the fixed step at 0.06 s. Start comes before that FixedUpdate, so a
    // component is never stepped unstarted.
    EXPECT_EQ(Journal(), (Strings{"c:Awake", "c:OnEnable", "c:Start", "c:FixedUpdate", "c:Update", "c:LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationChangesReachTheSubtreeInPreOrder)
{
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a->GetTransform());
    GameObject* c = GameObject::Create("c", b->GetTransform());
    GameObject* d = GameObject::Create("d", a->GetTransform());
    // The tree is a over b and d, with c under b. Below, c is switched off as an object and d only
    // in its component, so both ways of being off are covered.
    for (GameObject* g : {a, b, c, d})
        g->AddComponent<Probe>();
    d->GetComponent<Probe>()->SetEnabled(false);
    c->SetActive(false);
    Journal().clear();

    a->SetActive(false);
    EXPECT_EQ(Journal(), (Strings{"a:OnDisable", "b:OnDisable"})); // c inactive itself, d disabled
    EXPECT_FALSE(b->ActiveInHierarchy());
    EXPECT_TRUE(b->ActiveSelf());
    Journal().clear();

    // Switching the root on again must not wake c or d, whose own switches are still off.
    a->SetActive(true);
    EXPECT_EQ(Journal(), (Strings{"a:OnEnable", "b:OnEnable"}));
    Journal().clear();

    d->GetComponent<Probe>()->SetEnabled(true);
    c->SetActive(true);
    // d comes first because it was switched on first; each change reports on its own.
    EXPECT_EQ(Journal(), (Strings{"d:OnEnable", "c:OnEnable"}));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables)
{
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    GameObject* p = GameObject::Create("p");
    p->AddComponent<Probe>();
    Journal().clear();
    // Moving under an inactive parent has the same effect as switching an ancestor off: the state
    // in the hierarchy is worked out again and OnDisable follows at once.
    p->GetTransform()->SetParent(off->GetTransform());
    EXPECT_EQ(Journal(), (Strings{"p:OnDisable"}));
    EXPECT_FALSE(p->ActiveInHierarchy());
}

TEST_F(LifecycleTest, DeferredDestroyDetachesAtOnceAndCallsBackAtEndOfFrame)
{
    GameObject* root = GameObject::Create("root");
    GameObject* parent = GameObject::Create("parent", root->GetTransform());
    GameObject* child = GameObject::Create("child", parent->GetTransform());
    parent->AddComponent<Probe>();
    child->AddComponent<Probe>();
    Handle<GameObject> hParent = parent;
    Handle<Probe> hProbe = child->GetComponent<Probe>();
    Engine::Instance().RunFrames(1);
    Journal().clear();

    Destroy(parent);
    // Destroying the parent empties handles to the whole subtree at once, including the one to the
    // child's component, although no callback has run yet.
    EXPECT_FALSE(hParent);
    EXPECT_FALSE(hProbe);
    EXPECT_EQ(root->GetTransform()->ChildCount(), 0);
    EXPECT_EQ(FindGameObject("child"), nullptr);
    EXPECT_EQ(parent->Name(), "parent"); // memory still valid this frame
    EXPECT_TRUE(Journal().empty());

    Engine::Instance().RunFrames(1);
    // No Update for destroyed objects; children are called first.
    EXPECT_EQ(Journal(), (Strings{"child:OnDisable", "child:OnDestroy", "parent:OnDisable", "parent:OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyImmediateCallsBackAtOnce)
{
    GameObject* go = GameObject::Create("x");
    go->AddComponent<Probe>();
    Journal().clear();
    DestroyImmediate(go);
    EXPECT_EQ(Journal(), (Strings{"x:OnDisable", "x:OnDestroy"}));
    // The raw pointer may be passed again only because no frame has ended since. The journal
    // staying at two entries shows that the callbacks are not repeated.
    Destroy(go); // a second destroy does nothing
    Engine::Instance().RunFrames(1);
    EXPECT_EQ(Journal().size(), 2u);
    EXPECT_EQ(World::Instance().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject)
{
    GameObject* go = GameObject::Create("x");
    // The argument replaces the label, which is otherwise the object's name, so two probes on one
    // object can be told apart.
    auto* first = go->AddComponent<Probe>("first");
    go->AddComponent<Probe>("second");
    Journal().clear();
    Destroy(first);
    // The lookup skips the destroyed component at once, though its OnDisable and OnDestroy come
    // only at the end of the next frame, after the updates of the second.
    EXPECT_EQ(go->GetComponent<Probe>()->Label(), "second");
    EXPECT_EQ(go->GetComponents<Probe>().size(), 1u);
    Engine::Instance().RunFrames(1);
    EXPECT_EQ(Journal(), (Strings{"second:Start", "second:Update", "second:LateUpdate", "first:OnDisable",
                                  "first:OnDestroy"}));
    EXPECT_EQ(go->Components().size(), 2u); // transform and second
}

TEST_F(LifecycleTest, DestroyingReportsEveryObjectAndComponentToTheKillHook)
{
    std::vector<const void*> killed;
    World::Instance().SetKillTargetHook([&](const void* t) { killed.push_back(t); });
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a->GetTransform());
    Probe* p = b->AddComponent<Probe>();
    Destroy(a);
    // Taking the hook off before any frame runs proves that targets are reported inside Destroy
    // itself. It also has to go because it refers to the local vector.
    World::Instance().SetKillTargetHook(nullptr);
    auto has = [&](const void* t) { return std::find(killed.begin(), killed.end(), t) != killed.end(); };
    EXPECT_TRUE(has(a));
    EXPECT_TRUE(has(b));
    EXPECT_TRUE(has(p));
    // The transform is reported like other components. Reading it from b here relies on destroyed
    // objects staying in memory until the frame ends.
    EXPECT_TRUE(has(b->GetTransform()));
}

struct ErrorSink
{
    std::vector<std::string> errors;
    // Static because the log takes a plain function pointer; the sink object travels through the
    // user argument.
    static void Collect(LogLevel level, std::string_view message, void* user)
    {
        if (level >= LogLevel::Error)
            static_cast<ErrorSink*>(user)->errors.emplace_back(message);
    }
};

TEST_F(LifecycleTest, AThrowingCallbackIsLoggedAndTheFrameGoesOn)
{
    ErrorSink sink;
    Log::SetSink(&ErrorSink::Collect, &sink);
    GameObject* bad = GameObject::Create("Bad");
    auto* p = bad->AddComponent<Probe>();
    // The probe throws from the callback named here, after writing its journal entry, which is why
    // Bad:Update still appears below.
    p->throwIn = "Update";
    GameObject* good = GameObject::Create("Good");
    good->AddComponent<Probe>();
    Journal().clear();
    Engine::Instance().RunFrames(2);
    EXPECT_EQ(Only({"Update", "LateUpdate"}), (Strings{"Bad:Update", "Good:Update", "Bad:LateUpdate", "Good:LateUpdate",
                                                       "Bad:Update", "Good:Update", "Bad:LateUpdate",
                                                       "Good:LateUpdate"}));
    // One error per frame: a component that throws is neither disabled nor skipped in the next
    // frame.
    ASSERT_EQ(sink.errors.size(), 2u);
    EXPECT_NE(sink.errors[0].find("Update of Probe on 'Bad'"), std::string::npos) << sink.errors[0];
    EXPECT_NE(sink.errors[0].find("boom in Update"), std::string::npos);
}

TEST_F(LifecycleTest, AThrowingOnDisableStillLeavesTheComponentDisabled)
{
    GameObject* go = GameObject::Create("x");
    Probe* p = go->AddComponent<Probe>();
    p->throwIn = "OnDisable";
    go->SetActive(false);
    go->SetActive(true);
    // The closing OnEnable is the proof: it can only come if the throw did not keep the component
    // marked as enabled.
    EXPECT_EQ(Journal(), (Strings{"x:Awake", "x:OnEnable", "x:OnDisable", "x:OnEnable"}));
}

// Base for tests that add loop hooks. The engine is a singleton that outlives the test, and a hook
// may refer to the test's local variables, so it must not remain registered. TearDown goes through
// every stage used here, relying on RemoveHook to accept a stage that has no hook of this name.
struct Hooks : EngineTest
{
    void TearDown() override
    {
        for (auto stage : {LoopStage::Physics, LoopStage::Input, LoopStage::AfterUpdate, LoopStage::Tweens,
                           LoopStage::Render, LoopStage::EndOfFrame})
            Engine::Instance().RemoveHook(stage, "test");
        EngineTest::TearDown();
    }
};

// Destroys its own object in LateUpdate so that the journal shows where in the frame deferred
// destruction is carried out.
class DestroyInLateUpdate : public Probe
{
public:
    using Probe::Probe;
    void LateUpdate() override
    {
        Probe::LateUpdate();
        Destroy(GetGameObject());
    }
};

TEST_F(Hooks, FrameStagesRunInOrder)
{
    auto note = [](const char* what) { return [what] { Journal().push_back(std::string("hook:") + what); }; };
    Engine& e = Engine::Instance();
    e.AddHook(LoopStage::Physics, "test", note("physics"));
    e.AddHook(LoopStage::Input, "test", note("input"));
    e.AddHook(LoopStage::AfterUpdate, "test", note("routines"));
    e.AddHook(LoopStage::Tweens, "test", note("tweens"));
    e.AddHook(LoopStage::Render, "test", note("render"));
    e.AddHook(LoopStage::EndOfFrame, "test", note("end"));
    GameObject::Create("p")->AddComponent<DestroyInLateUpdate>();
    Journal().clear();
    // A frame of 0.02 s holds exactly one fixed step, so the physics stage already runs in the
    // first frame.
    e.Tick(0.02f);
    // The destroy callbacks land between LateUpdate and the render hook, so the object is gone
    // before rendering in the same frame.
    EXPECT_EQ(Journal(), (Strings{"p:Start", "p:FixedUpdate", "hook:physics", "hook:input", "p:Update", "hook:routines",
                                  "hook:tweens", "p:LateUpdate", "p:OnDisable", "p:OnDestroy", "hook:render",
                                  "hook:end"}));
}

TEST_F(Hooks, FixedStepsFollowGameTime)
{
    int steps = 0;
    Engine::Instance().AddHook(LoopStage::Physics, "test", [&] {
        ++steps;
        // Within a fixed step DeltaTime reads the step length, not the 1/60 s of the frame around
        // it.
        EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
    });
    // 60 frames make 1 s of game time, or 50 steps of 0.02 s. At scale 0 game time stands still
    // and no step is added. At scale 2 the last 30 frames last 0.5 s but count as 1 s, giving 50
    // more.
    Engine::Instance().RunFrames(60);
    EXPECT_EQ(steps, 50);
    Time::SetTimeScale(0);
    Engine::Instance().RunFrames(60);
    EXPECT_EQ(steps, 50);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 60.0f);
    Time::SetTimeScale(2);
    Engine::Instance().RunFrames(30);
    EXPECT_EQ(steps, 100);
    EXPECT_EQ(Time::FrameCount(), 150);
    // Unscaled time adds 1 + 1 + 0.5 = 2.5 s; game time adds 1 + 0 + 1 = 2 s.
    EXPECT_NEAR(Time::UnscaledTime(), 2.5, 1e-4);
    EXPECT_NEAR(Time::CurrentTime(), 2.0, 1e-4);
}

TEST_F(Hooks, AThrowingHookDoesNotStopTheFrame)
{
    // The input stage runs before Update, so an Update in the journal shows that the frame went on
    // past the throw.
    Engine::Instance().AddHook(LoopStage::Input, "test", [] { throw std::runtime_error("hook failed"); });
    GameObject::Create("p")->AddComponent<Probe>();
    Journal().clear();
    Engine::Instance().RunFrames(1);
    EXPECT_EQ(Only({"Update"}), (Strings{"p:Update"}));
}

TEST_F(LifecycleTest, HandlesReadAsNoneOnceTheTargetIsDestroyed)
{
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Probe* p = a->AddComponent<Probe>();
    Handle<GameObject> ha = a, ha2 = a, hb = b, none;
    Handle<Probe> hp = p;
    Handle<Component> hc = hp; // derived to base
    EXPECT_TRUE(ha == ha2);
    EXPECT_FALSE(ha == hb);
    EXPECT_TRUE(none == nullptr);
    EXPECT_EQ(hc.Get(), static_cast<Component*>(p));
    EXPECT_EQ(hp->Label(), "a");

    // Destroying the component empties both handles to it, including the one converted to the base
    // type, but leaves those to its object alone.
    Destroy(p);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_TRUE(ha); // the object lives on
    DestroyImmediate(a);
    EXPECT_FALSE(ha);
    // A handle whose target is gone compares equal to one that was never set, so callers need only
    // one test for none.
    EXPECT_TRUE(ha == none);
    EXPECT_EQ(ha.Get(), nullptr);
    EXPECT_TRUE(hb);
}

TEST_F(LifecycleTest, FindSeesActiveObjectsOnly)
{
    GameObject* a = GameObject::Create("a");
    GameObject::Create("target", a->GetTransform());
    GameObject* second = GameObject::Create("target");
    // Two active objects share the name, and the parent tells which one was found. Once a is
    // inactive its child is passed over, although the child's own switch is still on.
    EXPECT_EQ(FindGameObject("target")->Parent(), a);
    a->SetActive(false);
    EXPECT_EQ(FindGameObject("target"), second);
    second->SetActive(false);
    EXPECT_EQ(FindGameObject("target"), nullptr);
}

TEST_F(LifecycleTest, ComponentLookupsInChildrenAndParents)
{
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root->GetTransform());
    GameObject* leaf = GameObject::Create("leaf", mid->GetTransform());
    GameObject* hidden = GameObject::Create("hidden", root->GetTransform());
    hidden->SetActive(false);
    Probe* onHidden = hidden->AddComponent<Probe>("hidden");
    Probe* onLeaf = leaf->AddComponent<Probe>("leaf");
    // Inactive objects are left out of these searches unless true is passed, so the probe on
    // "hidden" shows up only in the count of two.
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), onLeaf);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
    // The upward search begins at the object itself, so leaf finds its own probe, while mid finds
    // nothing on itself or on root.
    EXPECT_EQ(leaf->GetComponentInParent<Probe>(), onLeaf);
    EXPECT_EQ(mid->GetComponentInParent<Probe>(), nullptr);
    GameObject* under = GameObject::Create("under", hidden->GetTransform());
    EXPECT_EQ(under->GetComponentInParent<Probe>(), nullptr);
    EXPECT_EQ(under->GetComponentInParent<Probe>(true), onHidden);
    EXPECT_EQ(root->GetComponent<Transform>(), root->GetTransform());
}
} // namespace

#include "engine/core/Tween.h"

namespace
{
TEST_F(LifecycleTest, DestroyKillsTweensTargetingTheObjectOrItsComponents)
{
    GameObject* go = GameObject::Create("x");
    Probe* p = go->AddComponent<Probe>();
    float a = 0, b = 0, free = 0;
    bool completed = false;
    // One tween is tied to the object as its target and the next to the component as its id; the
    // third is tied to neither and serves as the control.
    Tween::To<float>([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f).SetTarget(go).OnComplete([&] {
        completed = true;
    });
    Tween::To<float>([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f).SetId(p);
    Tween::To<float>([&] { return free; }, [&](float v) { free = v; }, 1.0f, 1.0f);
    // 10 frames are about 0.17 s of the 1 s tweens, so they are under way but unfinished. The 60
    // frames after the destroy would take them past the end.
    Engine::Instance().RunFrames(10);
    EXPECT_GT(a, 0.0f);
    float aBefore = a, bBefore = b;
    Destroy(go);
    Engine::Instance().RunFrames(60);
    EXPECT_EQ(a, aBefore);
    EXPECT_EQ(b, bBefore);
    // Tweens ended by a destroy do not count as completed, so their callback must stay silent.
    EXPECT_FALSE(completed);
    EXPECT_EQ(free, 1.0f);
}
} // namespace

namespace
{
// Destroys another object, or creates one, from its Update.
class Actor : public Probe
{
public:
    using Probe::Probe;
    // Being a handle, it reads as null once the victim is destroyed, so the next Update does not
    // destroy it again.
    Handle<GameObject> victim;
    bool spawn = false;
    void Update() override
    {
        Probe::Update();
        if (GameObject* v = victim.Get())
            Destroy(v);
        if (spawn)
        {
            // Cleared before creating, so that just one object is spawned however many frames
            // follow.
            spawn = false;
            GameObject::Create("spawned")->AddComponent<Probe>();
        }
    }
};

TEST_F(LifecycleTest, ChangesMadeDuringUpdateTakeEffectInOrder)
{
    // The actor is created before the victim and updates first, so its Destroy comes in time to
    // cancel the victim's Update in that frame.
    auto* actor = GameObject::Create("actor")->AddComponent<Actor>();
    GameObject* victim = GameObject::Create("victim");
    victim->AddComponent<Probe>();
    // Gets the Start calls of both objects out of the way, leaving "spawned" as the only one to
    // start in the journal below.
    Engine::Instance().RunFrames(1);
    actor->victim = victim;
    actor->spawn = true;
    Journal().clear();

    Engine::Instance().RunFrames(2);
    // The victim misses its Update at once; the new object awakes at once and
    // starts in the next frame.
    EXPECT_EQ(Only({"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnDestroy"}),
              (Strings{"actor:Update", "spawned:Awake", "spawned:OnEnable", "actor:LateUpdate", "victim:OnDisable",
                       "victim:OnDestroy", "spawned:Start", "actor:Update", "spawned:Update", "actor:LateUpdate",
                       "spawned:LateUpdate"}));
}
} // namespace
