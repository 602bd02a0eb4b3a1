/*
 * Logs the exceptions that the header's Guarded and InvokeCallback catch, and builds the text
 * naming the callback that threw.
 */
#include "engine/core/ErrorBoundary.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine
{

void ReportCallbackError(std::string_view where, std::string_view what)
{
    Log::Error("Exception in {0}: {1}", where, what);
}

std::string DescribeCallback(const Component* component, std::string_view callback)
{
    if (!component)
        return std::string(callback);
    // Without an object the text ends in '?', as in "Update of GameScene on '?'".
    std::string object = component->GetGameObject() ? component->GetGameObject()->Path() : std::string("?");
    return Format("{0} of {1} on '{2}'", callback, component->TypeName(), object);
}

} // namespace engine
