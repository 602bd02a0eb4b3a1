/*
 * Queues native callback messages and turns each method name into a member call on the application
 * object. Post only stores the pair; DeliverPending, run by the loop hook after the update stage,
 * takes the whole queue, finds the receiver and hands each message to Dispatch, which searches the
 * route table. The queue has no lock, so posting and delivery must happen on the same thread.
 */
#include "platform/NativeMessageDispatcher.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "platform/VornApplication.h"

using engine::Log;

namespace
{

using Handler = void (VornApplication::*)(const std::string&);

struct Route
{
    // Views a string literal, which lives as long as the program, so the views returned by Methods
    // stay valid too.
    std::string_view method;
    Handler handler;
};

// Names are compared exactly and the first match wins. A new callback needs a row here, or its
// messages are logged and dropped.
const Route kRoutes[] = {
    {"callback_bannerWasShowed", &VornApplication::callback_bannerWasShowed},
    {"callback_bannerWasClicked", &VornApplication::callback_bannerWasClicked},
    {"callback_didClickAdWithTag", &VornApplication::callback_didClickAdWithTag},
    {"callback_didShowAdWithTag", &VornApplication::callback_didShowAdWithTag},
    {"callback_didHideAdWithTag", &VornApplication::callback_didHideAdWithTag},
    {"callback_didCompleteAdWithTag", &VornApplication::callback_didCompleteAdWithTag},
    {"callback_didFailToCompleteAdWithTag", &VornApplication::callback_didFailToCompleteAdWithTag},
    {"callback_restoreFailed", &VornApplication::callback_restoreFailed},
    {"callback_restoreFinished", &VornApplication::callback_restoreFinished},
    {"callback_restoreTransaction", &VornApplication::callback_restoreTransaction},
    {"callback_completeTransaction", &VornApplication::callback_completeTransaction},
    {"callback_failedTransaction", &VornApplication::callback_failedTransaction},
    {"callback_updateProductIdentifiers", &VornApplication::callback_updateProductIdentifiers},
    {"callback_completeFacebookLogin", &VornApplication::callback_completeFacebookLogin},
    {"callback_failedFacebookLogin", &VornApplication::callback_failedFacebookLogin},
    {"callback_fullscreenVideoAdDidClickSkip", &VornApplication::callback_fullscreenVideoAdDidClickSkip},
};

VornApplication* Receiver()
{
    engine::GameObject* go = engine::GameObject::Find(VornApplication::kObjectName);
    return go ? go->GetComponent<VornApplication>() : nullptr;
}

} // namespace

NativeMessageDispatcher& NativeMessageDispatcher::Instance()
{
    static NativeMessageDispatcher instance;
    return instance;
}

void NativeMessageDispatcher::Post(std::string method, std::string argument)
{
    mQueue.emplace_back(std::move(method), std::move(argument));
}

int NativeMessageDispatcher::DeliverPending()
{
    if (mQueue.empty())
        return 0;
    // Handlers may post again; those wait for the next delivery.
    auto batch = std::move(mQueue);
    // A moved-from vector has no guaranteed content, so the clear makes sure that new posts start
    // from an empty queue.
    mQueue.clear();
    int delivered = 0;
    // Only messages whose handler returns normally are counted: with one handled, one unknown name
    // and one handler that throws, the result is 1.
    for (const auto& [method, argument] : batch)
    {
        // Looked up again for each message, because an earlier handler in the batch may have
        // removed or replaced the object.
        VornApplication* app = Receiver();
        if (!app)
        {
            Log::Warning("Native message {0} dropped: no object \"{1}\"", method, VornApplication::kObjectName);
            continue;
        }
        // A standard exception from one handler is logged here, so the later messages of the batch
        // are still delivered.
        try
        {
            if (Dispatch(*app, method, argument))
                ++delivered;
        }
        catch (const std::exception& e)
        {
            Log::Error("Native message {0} failed: {1}", method, e.what());
        }
    }
    return delivered;
}

bool NativeMessageDispatcher::Dispatch(VornApplication& app, std::string_view method, const std::string& argument)
{
    for (const Route& r : kRoutes)
        if (r.method == method)
        {
            (app.*r.handler)(argument);
            return true;
        }
    Log::Warning("Native message {0} has no handler", method);
    return false;
}

std::vector<std::string_view> NativeMessageDispatcher::Methods()
{
    std::vector<std::string_view> out;
    for (const Route& r : kRoutes)
        out.push_back(r.method);
    return out;
}

void NativeMessageDispatcher::InstallLoopHook()
{
    engine::Engine::Instance().AddHook(engine::LoopStage::AfterUpdate, "native-messages",
                                       [] { Instance().DeliverPending(); });
}
