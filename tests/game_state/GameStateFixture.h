/*
 * Gives the game-state tests a GameManager that runs without a real platform, clock or preference
 * file. GameStateTest installs its own FakePlatform before the manager is first used, so the
 * manager's ad queries, banners, events and haptics end up in lists that a test reads afterwards.
 * Ads do not finish by themselves: their callbacks are kept until a test calls them. The
 * singletons are cleared on both sides of each test, so state does not pass from one to the next.
 */
#pragma once

// Shared set-up of the game-state tests: a fake clock, an empty in-memory
// preference store, a scripted platform and a fresh GameManager.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/store/Preferences.h"
#include "game/GameManager.h"
#include "game/GamePlatform.h"
#include "game/ItemManager.h"

// Answers from fields that a test sets beforehand and records what it is asked to do. Nothing is
// timed or sent.
class FakePlatform : public GamePlatform
{
public:
    using Json = nlohmann::ordered_json;
    struct Sent
    {
        std::string name;
        Json params;
    };

    bool IsInterstitialAdAvailableForTag(const std::string& tag) override
    {
        queries.push_back("inter:" + tag);
        // A tag the test has not listed counts as available. The count() check comes first because
        // operator[] alone would insert the tag as false.
        return available.count(tag) ? available[tag] : true;
    }
    bool IsIncentivizedAdAvailableForTag(const std::string& tag) override
    {
        queries.push_back("reward:" + tag);
        return available.count(tag) ? available[tag] : true;
    }
    void ShowInterstitialAdForTag(const std::string& tag, std::function<void()> completed) override
    {
        shown.push_back("inter:" + tag);
        // Held back, not run, so the test decides when the ad ends. A second ad shown before that
        // replaces the first callback.
        pendingInterstitial = std::move(completed);
    }
    void ShowIncentivizedAdForTag(const std::string& tag, std::function<void(bool)> completed) override
    {
        shown.push_back("reward:" + tag);
        pendingReward = std::move(completed);
    }
    void ShowBanner(bool isTop, const std::string& tag) override
    {
        banners.push_back((isTop ? "top:" : "bottom:") + tag);
    }
    bool AdsDisable() override { return adsDisabled; }
    // Points into the optional, so it holds good only until remote is reset or given a new value.
    const Json* GetRemoteOriginalJsonData() override { return remote ? &*remote : nullptr; }
    void EngineAnalyticsCustom(const std::string& eventName, const AnalyticsParams& params) override
    {
        engineEvents.push_back({eventName, params});
    }
    // Serialises as the native bridge does: "key,value," per entry, last
    // character dropped; "" for an empty map.
    void AnalyticsCustom(const std::string& eventName, const AnalyticsParams* params) override
    {
        std::string text;
        if (params)
        {
            // The ordered JSON type keeps insertion order, and strings go in without quotes:
            // source "Level" and num 50 become source,Level,num,50.
            for (auto it = params->begin(); it != params->end(); ++it)
                text += it.key() + "," + (it->is_string() ? it->get<std::string>() : it->dump()) + ",";
            // pop_back on an empty string is undefined, hence the check for a map without entries.
            if (!text.empty())
                text.pop_back();
        }
        bridge.push_back(eventName + "|" + text);
    }
    void TapticImpactLight() override { ++haptics; }

    std::map<std::string, bool> available;
    bool adsDisabled = false;
    std::optional<Json> remote;
    std::vector<std::string> queries;
    std::vector<std::string> shown;
    std::vector<std::string> banners;
    std::vector<Sent> engineEvents;
    std::vector<std::string> bridge;
    std::function<void()> pendingInterstitial;
    std::function<void(bool)> pendingReward;
    int haptics = 0;
};

class GameStateTest : public ::testing::Test
{
protected:
    // 2026-03-14 12:00 local.
    static constexpr int64_t kStart = 639090864000000000;

    // The order matters: clock and platform are in place before the managers are made again. The
    // store is closed before DeleteAll, so that the in-memory store is emptied and not a file left
    // open by an earlier test.
    void SetUp() override
    {
        clock = std::make_shared<engine::FakeClock>(kStart);
        engine::Clock::Install(clock);
        engine::Preferences::Instance().Close();
        engine::Preferences::Instance().DeleteAll();
        GamePlatform::Install(&platform);
        GameManager::Clear();
        ItemManager::Clear();
        ItemManager::Instance().Initialize();
    }

    // The managers go before the platform and clock they use. The platform is a member of this
    // fixture, so its pointer must be withdrawn before the fixture is destroyed.
    void TearDown() override
    {
        GameManager::Clear();
        ItemManager::Clear();
        GamePlatform::Install(nullptr);
        engine::Clock::Install(nullptr);
        engine::Preferences::Instance().DeleteAll();
    }

    // Builds the manager on first use after Clear(), so a reference taken earlier must not be kept
    // across a Clear().
    GameManager& gm() { return GameManager::getInstance(); }

    std::shared_ptr<engine::FakeClock> clock;
    FakePlatform platform;
};
