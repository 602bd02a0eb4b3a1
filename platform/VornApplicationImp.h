#pragma once

// VornApplicationImp: the choice of back-end for this process, and the one
// place that turns the choice into a class. The desktop default is the
// standalone back-end (VornApplicationStandaloneImp); "--platform
// android-sim" chooses the Android back-end (VornApplicationAndroidImp)
// over the simulated native layer.
//
// Both back-ends derive virtually from the facade, so the game's application
// object can be one class of its own (GameApplication, also a facade) joined
// with whichever back-end was chosen: AddTo makes `On<Backend>`, a final
// class deriving from both.

#include "engine/core/GameObject.h"
#include "platform/VornApplicationAndroidImp.h"
#include "platform/VornApplicationStandaloneImp.h"

enum class PlatformBackend
{
    Standalone,
    AndroidSim,
};

namespace vornapplication_detail
{
template <class Backend> using BackendOnly = Backend;
}

class VornApplicationImp
{
public:
    // The back-end of facades made from now on (default Standalone).
    static void SetBackend(PlatformBackend backend);
    static PlatformBackend Backend();

    // Adds the facade over the chosen back-end to `go` and returns it as
    // `Base`: `On<VornApplicationStandaloneImp>` or
    // `On<VornApplicationAndroidImp>`, by default the back-end itself.
    template <class Base = VornApplication, template <class> class On = vornapplication_detail::BackendOnly>
    static Base* AddTo(engine::GameObject* go)
    {
        if (Backend() == PlatformBackend::AndroidSim)
            return go->AddComponent<On<VornApplicationAndroidImp>>();
        return go->AddComponent<On<VornApplicationStandaloneImp>>();
    }
};
