/*
 * Decides which platform object the game state talks to: an installed one wins, otherwise a single
 * forwarding object over the current VornApplication is handed out, and null when there is
 * neither. The forwarding object keeps nothing but the application pointer, which is renewed
 * whenever Current() returns it, so callers do best to ask Current() again at each use.
 */
#include "game/GamePlatform.h"

#include "platform/VornApplication.h"

namespace
{

// Not owned: nothing here deletes it, so whoever installs a platform must keep it alive until
// another one, or null, takes its place.
GamePlatform* gInstalled = nullptr;

// The game state's calls, passed to the live application facade.
class FacadePlatform final : public GamePlatform
{
public:
    explicit FacadePlatform(VornApplication* app) : mApp(app) {}

    void SetApp(VornApplication* app) { mApp = app; }

    bool IsInterstitialAdAvailableForTag(const std::string& tag) override
    {
        return mApp->IsInterstitialAdAvailableForTag(tag);
    }
    bool IsIncentivizedAdAvailableForTag(const std::string& tag) override
    {
        return mApp->IsIncentivizedAdAvailableForTag(tag);
    }
    void ShowInterstitialAdForTag(const std::string& tag, std::function<void()> completed) override
    {
        mApp->ShowInterstitialAdForTag(tag, std::move(completed));
    }
    void ShowIncentivizedAdForTag(const std::string& tag, std::function<void(bool)> completed) override
    {
        mApp->ShowIncentivizedAdForTag(tag, std::move(completed));
    }
    void ShowBanner(bool isTop, const std::string& tag) override { mApp->ShowBanner(isTop, tag); }
    bool AdsDisable() override { return mApp->AdsDisable(); }
    const nlohmann::ordered_json* GetRemoteOriginalJsonData() override
    {
        return mApp->GetRemoteOriginalJsonData();
    }
    void EngineAnalyticsCustom(const std::string& eventName, const AnalyticsParams& params) override
    {
        mApp->EngineAnalyticsCustom(eventName, params);
    }
    void AnalyticsCustom(const std::string& eventName, const AnalyticsParams* params) override
    {
        mApp->AnalyticsCustom(eventName, params);
    }
    void TapticImpactLight() override { mApp->TapticImpact(TapticImpactType::Light); }

private:
    VornApplication* mApp;
};

} // namespace

GamePlatform* GamePlatform::Current()
{
    if (gInstalled)
        return gInstalled;
    VornApplication* app = VornApplication::Current();
    if (!app)
        return nullptr;
    // Built once, on the first call that finds an application. The constructor argument counts
    // only then, which is why SetApp must follow on later calls.
    static FacadePlatform facade(app);
    // The application object can be replaced (tests, a restart of the app object).
    facade.SetApp(app);
    return &facade;
}

void GamePlatform::Install(GamePlatform* platform)
{
    gInstalled = platform;
}
