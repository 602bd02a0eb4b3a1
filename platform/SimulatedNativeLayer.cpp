/*
 * Plays the part of the phone's native layer. Call records each bridge call and answers plain
 * queries from a table, while ads and purchases are answered by callback messages. For those
 * requests a queued plan comes first, then an on-screen panel in interactive mode, then the
 * automatic default; with neither mode on, nothing is sent. All messages leave through Send, which
 * posts them to NativeMessageDispatcher. mLifetime ties delayed messages and panel buttons to this
 * object, so they do nothing once it is gone.
 */
#include "platform/SimulatedNativeLayer.h"

#include "engine/core/DelayedCalls.h"
#include "engine/core/Log.h"
#include "platform/NativeMessageDispatcher.h"
#include "platform/SimulatedNativeDialog.h"

using engine::Log;

SimulatedNativeLayer::SimulatedNativeLayer()
{
    // Answers are looked up by method name alone, whatever class is called; SetAnswer replaces an
    // entry or adds one.
    mAnswers["IsInterstitialAdAvailableForTag"] = true;
    mAnswers["IsIncentivizedAdAvailableForTag"] = true;
    mAnswers["GetChannel"] = std::string("android_googleplay");
    mAnswers["GetUDID"] = std::string("simulated-device");
    mAnswers["IsLeaderboardSupported"] = false;
    mAnswers["GetOmbrelAdConfigWithPlacementID"] = std::string();
}

// Its delayed messages are linked to mLifetime and lapse with it. The last
// holder may be a static let go at exit, after the delayed-call queue itself
// is gone, so the queue is not touched here.
SimulatedNativeLayer::~SimulatedNativeLayer() = default;

bool SimulatedNativeLayer::OpenClass(const std::string& className)
{
    // Recorded before the name is judged, so CallsTo("<open>") lists refused classes too.
    mCalls.push_back({className, "<open>", {}});
    return className == "com.vorngame.UBridge" || className == "com.vorngame.AppActivity";
}

std::vector<NativeCall> SimulatedNativeLayer::CallsTo(const std::string& method) const
{
    // The matches are copied, so the result stays valid after ClearCalls or further calls.
    std::vector<NativeCall> out;
    for (const NativeCall& c : mCalls)
        if (c.method == method)
            out.push_back(c);
    return out;
}

NativeValue SimulatedNativeLayer::Call(const std::string& className, const std::string& method,
                                       const std::vector<NativeValue>& args)
{
    // Recorded before an answer is chosen, so a request shows up in Calls even when nothing
    // answers it.
    mCalls.push_back({className, method, args});
    // The placement tag of an ad or the product id of a purchase; empty when the call has no
    // arguments.
    const std::string first = args.empty() ? std::string() : NativeText(args[0]);

    if (method == "ShowInterstitialAdForTag" || method == "ShowIncentivizedAdForTag")
    {
        const bool rewarded = method == "ShowIncentivizedAdForTag";
        auto& plans = rewarded ? mRewardedPlans : mInterstitialPlans;
        if (!plans.empty())
        {
            // Copied, because pop_front destroys the element that front() refers to.
            SimAdPlan plan = plans.front();
            plans.pop_front();
            PlayAd(plan, rewarded);
        }
        else if (mInteractive)
        {
            ShowAdPanel(first, rewarded);
        }
        else if (mAutoAnswer)
        {
            Log::Info("Simulated native layer: {0} ad \"{1}\" plays for a moment", rewarded ? "rewarded" : "interstitial",
                      first);
            // With the default plan a rewarded ad sends show at once, the reward at 0.8 s and hide
            // at 1.0 s; an interstitial sends only show and hide.
            PlayAd(SimAdPlan{}, rewarded);
        }
        return {};
    }
    if (method == "RequestBuy")
    {
        if (!mPurchasePlans.empty())
        {
            SimPurchasePlan plan = mPurchasePlans.front();
            mPurchasePlans.pop_front();
            AnswerPurchase(plan, first);
        }
        else if (mInteractive)
        {
            ShowStorePanel(first);
        }
        else if (mAutoAnswer)
        {
            Log::Info("Simulated native layer: the purchase of {0} is simulated and will succeed", first);
            AnswerPurchase(SimPurchasePlan{}, first);
        }
        return {};
    }
    // The phone's haptic motor is not simulated: its pulses are logged.
    if (method.rfind("TapticImpact", 0) == 0)
        Log::Info("Simulated native layer: haptic {0}", method);
    // Haptic calls reach this lookup as well. A method without an entry gives a default
    // NativeValue, not an error.
    auto it = mAnswers.find(method);
    return it != mAnswers.end() ? it->second : NativeValue{};
}

// Both delays count from this call, not from one another: a resultAfter larger than closeAfter
// delivers the result after the hide message. When both are 0 the result is still posted first.
void SimulatedNativeLayer::PlayAd(const SimAdPlan& plan, bool rewarded)
{
    if (plan.sendShow)
        SendLater(0, "callback_didShowAdWithTag");
    if (rewarded && plan.result != SimAdPlan::Result::None)
        SendLater(plan.resultAfter, plan.result == SimAdPlan::Result::Reward ? "callback_didCompleteAdWithTag"
                                                                             : "callback_didFailToCompleteAdWithTag");
    SendLater(plan.closeAfter, "callback_didHideAdWithTag");
}

void SimulatedNativeLayer::ShowAdPanel(const std::string& tag, bool rewarded)
{
    // Posted as the panel opens, so the facade mutes the game while the player decides; the hide
    // message from a button ends that.
    Send("callback_didShowAdWithTag", tag);
    // A button can be pressed after this layer is gone, so each action checks the watch before it
    // uses this.
    engine::Watch alive = mLifetime.GetWatch();
    std::vector<SimulatedNativeDialog::Button> buttons;
    if (rewarded)
    {
        buttons.push_back({"Watched: reward", [this, alive] {
                               if (!alive.Alive())
                                   return;
                               Send("callback_didCompleteAdWithTag");
                               Send("callback_didHideAdWithTag");
                           }});
        buttons.push_back({"Skipped: no reward", [this, alive] {
                               if (!alive.Alive())
                                   return;
                               Send("callback_didFailToCompleteAdWithTag");
                               Send("callback_didHideAdWithTag");
                           }});
    }
    else
    {
        buttons.push_back({"Close", [this, alive] {
                               if (alive.Alive())
                                   Send("callback_didHideAdWithTag");
                           }});
    }
    SimulatedNativeDialog::Show(rewarded ? "Simulated rewarded ad" : "Simulated interstitial ad",
                                "Placement \"" + tag + "\"\nNo real ad is shown.", std::move(buttons));
}

void SimulatedNativeLayer::ShowStorePanel(const std::string& productId)
{
    engine::Watch alive = mLifetime.GetWatch();
    SimulatedNativeDialog::Show(
        "Simulated store", "Buy " + productId + "?\nThis purchase is simulated: nothing is charged.",
        {{"Buy",
          [this, alive, productId] {
              // A delay of 0 makes the answer go out within the button press instead of after the
              // default second.
              if (alive.Alive())
                  AnswerPurchase(SimPurchasePlan{true, 0}, productId);
          }},
         {"Cancel", [this, alive, productId] {
              if (alive.Alive())
                  AnswerPurchase(SimPurchasePlan{false, 0}, productId);
          }}});
}

void SimulatedNativeLayer::AnswerPurchase(const SimPurchasePlan& plan, const std::string& productId)
{
    // The first purchase of "gems" gives SIMULATED-RECEIPT-gems-1. The number is taken when the
    // answer is scheduled, not when it is delivered. A failure names no product; the facade uses
    // the id it remembers.
    if (plan.succeed)
        SendLater(plan.after, "callback_completeTransaction",
                  "SIMULATED-RECEIPT-" + productId + "-" + std::to_string(++mReceiptCounter));
    else
        SendLater(plan.after, "callback_failedTransaction");
}

void SimulatedNativeLayer::SendLater(double seconds, std::string method, std::string argument)
{
    if (seconds <= 0)
    {
        Send(method, argument);
        return;
    }
    // The closure owns both strings, since this function has returned by the time it runs.
    engine::DelayedCalls::Instance().Invoke(this, mLifetime.GetWatch(), "SimulatedNativeMessage", seconds,
                                            [this, method = std::move(method), argument = std::move(argument)] {
                                                Send(method, argument);
                                            });
}

void SimulatedNativeLayer::Send(const std::string& method, const std::string& argument)
{
    NativeMessageDispatcher::Instance().Post(method, argument);
}

void SimulatedNativeLayer::Restore(const std::vector<std::string>& productIds)
{
    // Id and receipt travel in one argument joined by "#%#", which callback_restoreTransaction
    // splits again. The finished message follows even when the list is empty.
    for (size_t i = 0; i < productIds.size(); ++i)
        Send("callback_restoreTransaction",
             productIds[i] + "#%#SIMULATED-RESTORE-" + productIds[i] + "-" + std::to_string(++mReceiptCounter));
    Send("callback_restoreFinished");
}

void SimulatedNativeLayer::PushProducts(const std::string& catalogueJson)
{
    Send("callback_updateProductIdentifiers", catalogueJson);
}
