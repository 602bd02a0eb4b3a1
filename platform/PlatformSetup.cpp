/*
 * Applies the start-up settings: selects the back-end, then sets the remote-configuration address
 * and installs the promotion client for either platform. An unknown platform name returns before
 * any of these steps.
 */
#include "platform/PlatformSetup.h"

#include "engine/core/Log.h"
#include "platform/MoreGameManager.h"
#include "platform/SimulatedNativeLayer.h"
#include "platform/VornApplicationImp.h"

namespace
{
// Null until android-sim is configured; ownership is shared with whoever receives the pointer.
std::shared_ptr<SimulatedNativeLayer> gLayer;
}

bool ConfigurePlatform(const engine::Settings& settings, std::string& error)
{
    // An empty platform name counts as standalone.
    if (settings.platform == "standalone" || settings.platform.empty())
    {
        VornApplicationImp::SetBackend(PlatformBackend::Standalone);
    }
    else if (settings.platform == "android-sim")
    {
        gLayer = std::make_shared<SimulatedNativeLayer>();
        // A window shows the simulated ad and store panels; headless runs are answered after a short delay.
        gLayer->SetInteractive(!settings.headless);
        // The bridge gets the layer only after its interactive mode is set, so it starts with the
        // right behaviour.
        VornApplicationAndroidImp::SetDefaultBridge(gLayer);
        VornApplicationImp::SetBackend(PlatformBackend::AndroidSim);
        engine::Log::Info("Platform: Android back-end over the simulated native layer (purchases are simulated)");
    }
    else
    {
        error = "unknown platform '" + settings.platform + "' (standalone or android-sim)";
        return false;
    }
    VornApplication::SetRemoteConfigBaseUrl(settings.remoteConfigUrl);
    MoreGameManager::Install(settings.promoUrl);
    return true;
}

std::shared_ptr<SimulatedNativeLayer> CurrentSimulatedNativeLayer() { return gLayer; }
