#pragma once

// The only road by which native callback messages reach the application
// object: the native layer (here the simulated one, in this process) posts
// (method name, one text argument); the messages are delivered on the main
// loop to the facade on the object named "__vornapplication__", through a
// fixed table of handler names. Nothing outside the process can post.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class VornApplication;

class NativeMessageDispatcher
{
public:
    static NativeMessageDispatcher& Instance();

    // Queues a message; it is delivered by the next DeliverPending.
    void Post(std::string method, std::string argument = {});
    // Delivers every message queued before the call, in order; returns how
    // many reached a handler. The main loop calls it once a frame.
    int DeliverPending();
    size_t PendingCount() const { return mQueue.size(); }
    void Clear() { mQueue.clear(); }

    // Runs the handler of `method` on `app`; false (logged) for a name
    // outside the table.
    static bool Dispatch(VornApplication& app, std::string_view method, const std::string& argument);
    // The handler names of the table.
    static std::vector<std::string_view> Methods();
    // Registers the per-frame delivery with the engine's loop (idempotent).
    static void InstallLoopHook();

private:
    std::vector<std::pair<std::string, std::string>> mQueue;
};
