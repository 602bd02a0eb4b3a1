#pragma once

// Base of the scene scripts. Each owns a LiteFSM ticked every frame with the
// game's frame time; scene modes plug into it as SceneModeProxy components,
// one state per proxy type, named after the type.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Time.h"
#include "framework/LiteFSM.h"

// The class name of T without namespace (a type may declare its own kTypeName).
template <typename T> std::string SceneModeTypeName()
{
    if constexpr (requires { T::kTypeName; })
        return std::string(T::kTypeName);
    else
    {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string name = (status == 0 && demangled) ? demangled.get() : typeid(T).name();
        if (auto lt = name.find('<'); lt != std::string::npos)
            name.resize(lt);
        if (auto cut = name.rfind("::"); cut != std::string::npos)
            name = name.substr(cut + 2);
        return name;
    }
}

class SceneBase : public engine::Component
{
public:
    // Scene scripts create after the layout adapters of their screen.
    static int ExecutionOrder() { return 100; }

    SceneBase() = default;

    void Awake() override {}
    void Start() override {}
    void Update() override { mSceneModeFSM.Update(engine::Time::DeltaTime()); }
    void OnDestroy() override {}

    // Creates a root object named after MODEPROXY carrying a new MODEPROXY
    // whose Main is this script, registers its enter/update/exit as the state
    // of that name and initialises it. Throws std::bad_cast, before anything
    // is created, when this script is not a SCENEBASE.
    template <typename MODEPROXY, typename SCENEBASE> MODEPROXY* AddSceneModeProxy();
    // Requests the state of MODEPROXY.
    template <typename MODEPROXY> void SwitchSceneMode() { mSceneModeFSM.SetNextState(SceneModeTypeName<MODEPROXY>()); }

    Vorn::LiteFSM& SceneModeFSM() { return mSceneModeFSM; }

protected:
    Vorn::LiteFSM mSceneModeFSM;
};

// A scene mode: a component whose enter, update and exit become the
// callbacks of the scene machine's state named after its type.
template <typename T> class SceneModeProxy : public engine::Component
{
public:
    // The scene script that added the proxy.
    engine::Handle<T> Main;
    // True while its state is active.
    bool IsRunning = false;

    virtual void Initialize() { IsRunning = false; }
    virtual void OnModeEnter(Vorn::LiteFSMState&) { IsRunning = true; }
    virtual void OnModeUpdate(Vorn::LiteFSMState&) {}
    virtual void OnModeExit(Vorn::LiteFSMState&) { IsRunning = false; }
};

template <typename MODEPROXY, typename SCENEBASE> MODEPROXY* SceneBase::AddSceneModeProxy()
{
    static_assert(std::is_base_of_v<SceneBase, SCENEBASE>, "SCENEBASE must be a SceneBase");
    static_assert(std::is_base_of_v<SceneModeProxy<SCENEBASE>, MODEPROXY>, "MODEPROXY must be a SceneModeProxy");
    auto* main = dynamic_cast<SCENEBASE*>(this);
    if (!main)
        throw std::bad_cast();
    std::string name = SceneModeTypeName<MODEPROXY>();
    engine::GameObject* go = engine::GameObject::Create(name);
    MODEPROXY* proxy = go->template AddComponent<MODEPROXY>();
    proxy->Main = main;
    engine::Handle<MODEPROXY> h = proxy;
    mSceneModeFSM.Add(
        name, [h](Vorn::LiteFSMState& s) { if (auto* p = h.Get()) p->OnModeEnter(s); },
        [h](Vorn::LiteFSMState& s) { if (auto* p = h.Get()) p->OnModeUpdate(s); },
        [h](Vorn::LiteFSMState& s) { if (auto* p = h.Get()) p->OnModeExit(s); });
    proxy->Initialize();
    return proxy;
}
