#pragma once

// SimulatedNativeLayer: the native platform layer of this machine. It
// records every bridge call with its arguments, answers the synchronous ones
// from a table, and answers ads and purchases with the callback messages the
// facade expects, posted through NativeMessageDispatcher after delays in game
// time. Tests script the answers; in a windowed game, unscripted requests
// open an on-screen panel the player closes; headless, they are answered
// after a short delay (the ad "plays" for a moment, then rewards and closes;
// a purchase succeeds).

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "platform/INativeBridge.h"

struct NativeCall
{
    std::string className;
    std::string method;
    std::vector<NativeValue> args;

    // The argument at i as text ("" when it is not a text).
    std::string Text(size_t i) const { return i < args.size() ? NativeText(args[i]) : std::string(); }
};

// How one interstitial or rewarded ad plays out; times in game seconds from the show request.
struct SimAdPlan
{
    enum class Result
    {
        Reward, // "callback_didCompleteAdWithTag"
        Fail,   // "callback_didFailToCompleteAdWithTag"
        None,   // no reward message at all
    };
    bool sendShow = true;
    double closeAfter = 1.0;
    Result result = Result::Reward; // rewarded ads only
    double resultAfter = 0.8;
};

// How one purchase is answered.
struct SimPurchasePlan
{
    bool succeed = true;
    double after = 1.0;
};

class SimulatedNativeLayer : public INativeBridge
{
public:
    SimulatedNativeLayer();
    ~SimulatedNativeLayer() override;

    bool OpenClass(const std::string& className) override;
    NativeValue Call(const std::string& className, const std::string& method,
                     const std::vector<NativeValue>& args) override;

    // --- what was called ---
    const std::vector<NativeCall>& Calls() const { return mCalls; }
    std::vector<NativeCall> CallsTo(const std::string& method) const;
    void ClearCalls() { mCalls.clear(); }

    // --- synchronous answers (defaults: ads available, channel
    // "android_googleplay", a fixed device id, no leaderboard) ---
    void SetAnswer(const std::string& method, NativeValue value) { mAnswers[method] = std::move(value); }

    // --- scripted asynchronous answers; consumed one per request, in order ---
    void QueueInterstitial(SimAdPlan plan) { mInterstitialPlans.push_back(plan); }
    void QueueRewarded(SimAdPlan plan) { mRewardedPlans.push_back(plan); }
    void QueuePurchase(SimPurchasePlan plan) { mPurchasePlans.push_back(plan); }
    // Off: an unscripted request gets no answer at all (tests send messages themselves).
    void SetAutoAnswer(bool on) { mAutoAnswer = on; }
    // On: an unscripted ad or purchase opens an on-screen panel (SimulatedNativeDialog)
    // and the player's button decides the answer.
    void SetInteractive(bool on) { mInteractive = on; }

    // Posts a callback message now.
    void Send(const std::string& method, const std::string& argument = {});
    // The native store reports restored products, then that restoring ended.
    void Restore(const std::vector<std::string>& productIds);
    // The native store pushes fresher catalogue entries (JSON object text).
    void PushProducts(const std::string& catalogueJson);

private:
    void PlayAd(const SimAdPlan& plan, bool rewarded);
    void ShowAdPanel(const std::string& tag, bool rewarded);
    void ShowStorePanel(const std::string& productId);
    void AnswerPurchase(const SimPurchasePlan& plan, const std::string& productId);
    void SendLater(double seconds, std::string method, std::string argument = {});

    std::vector<NativeCall> mCalls;
    std::map<std::string, NativeValue> mAnswers;
    std::deque<SimAdPlan> mInterstitialPlans;
    std::deque<SimAdPlan> mRewardedPlans;
    std::deque<SimPurchasePlan> mPurchasePlans;
    bool mAutoAnswer = true;
    bool mInteractive = false;
    int mReceiptCounter = 0;
    engine::Lifetime mLifetime;
};
