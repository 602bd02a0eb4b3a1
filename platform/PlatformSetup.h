#pragma once

// The app's single call into the platform layer at start-up: picks the
// back-end from "--platform standalone|android-sim" and takes the
// remote-configuration address from "--remote-config-url".

#include <memory>
#include <string>

#include "engine/core/Settings.h"

class SimulatedNativeLayer;

// False (with a message) for an unknown platform name; nothing is changed then.
bool ConfigurePlatform(const engine::Settings& settings, std::string& error);

// The simulated native layer in use over android-sim, or none.
std::shared_ptr<SimulatedNativeLayer> CurrentSimulatedNativeLayer();
