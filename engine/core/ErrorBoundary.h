#pragma once

// Error boundary for callbacks: an exception thrown by a lifecycle callback,
// an event handler or a completion ends that call only. It is logged with
// where it happened and the frame goes on.

#include <exception>
#include <string>
#include <string_view>

namespace engine
{

class Component;

void ReportCallbackError(std::string_view where, std::string_view what);
// "Update of GameScene on 'GameScene/Board'".
std::string DescribeCallback(const Component* component, std::string_view callback);

// Runs f; returns false (after logging) when it threw.
template <typename F> bool Guarded(std::string_view where, F&& f)
{
    try
    {
        f();
        return true;
    }
    catch (const std::exception& e)
    {
        ReportCallbackError(where, e.what());
    }
    catch (...)
    {
        ReportCallbackError(where, "unknown exception");
    }
    return false;
}

// The same for a component callback; the description is built only on failure.
template <typename F> bool InvokeCallback(const Component* component, std::string_view callback, F&& f)
{
    try
    {
        f();
        return true;
    }
    catch (const std::exception& e)
    {
        ReportCallbackError(DescribeCallback(component, callback), e.what());
    }
    catch (...)
    {
        ReportCallbackError(DescribeCallback(component, callback), "unknown exception");
    }
    return false;
}

} // namespace engine
