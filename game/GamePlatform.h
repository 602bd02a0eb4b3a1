#pragma once

// The platform services the game state reaches: ad availability and shows,
// the banner, the ad-free switch, the remote ad-control document, analytics
// and the light haptic. The application's facade stands behind it in a run;
// tests install a scripted one.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

class GamePlatform
{
public:
    using AnalyticsParams = nlohmann::ordered_json;

    virtual ~GamePlatform() = default;

    virtual bool IsInterstitialAdAvailableForTag(const std::string& tag) = 0;
    virtual bool IsIncentivizedAdAvailableForTag(const std::string& tag) = 0;
    virtual void ShowInterstitialAdForTag(const std::string& tag, std::function<void()> completed) = 0;
    // completed(rewarded) runs once the ad has hidden and its result is known.
    virtual void ShowIncentivizedAdForTag(const std::string& tag, std::function<void(bool)> completed) = 0;
    virtual void ShowBanner(bool isTop, const std::string& tag) = 0;
    // The ad-free purchase is in force.
    virtual bool AdsDisable() = 0;
    // The remote ad-control document once fetched and usable; null before.
    virtual const nlohmann::ordered_json* GetRemoteOriginalJsonData() = 0;
    // The engine's analytics (a JSON line per event in the user data folder).
    virtual void EngineAnalyticsCustom(const std::string& eventName, const AnalyticsParams& params) = 0;
    // The native analytics of the platform layer.
    virtual void AnalyticsCustom(const std::string& eventName, const AnalyticsParams* params) = 0;
    virtual void TapticImpactLight() = 0;

    // The installed platform, else one over the live application facade,
    // else null (then nothing is available and nothing is sent).
    static GamePlatform* Current();
    // Tests and the start-up install one; null goes back to the facade.
    static void Install(GamePlatform* platform);
};
