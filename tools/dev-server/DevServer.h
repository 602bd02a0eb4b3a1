#pragma once

// A local development server for running the game against by hand: it
// serves the remote-parameter document from a file, and optionally a
// cross-promotion service from a folder, both re-read on every request so
// edits show at the next game start. Loopback only.

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace httplib
{
class Server;
}

class DevServer
{
public:
    struct Options
    {
        // The document served as "/RemoteConfiguration/<applicationId>.config".
        std::filesystem::path remoteConfigFile;
        std::string applicationId = "com.vorngame.brekka";
        // Cross-promotion folder: "promo-list.json" is served as "/v1/appLaunch"
        // (with "{base}" replaced by the server's address) and the plain-named
        // files beside it as "/promo/<name>". Empty: no promotion routes.
        std::filesystem::path promoDir;
        // 0: any free port.
        int port = 0;
    };

    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds 127.0.0.1 and serves on a thread; false when the port cannot be bound.
    bool Start();
    // Serves on the calling thread until Stop (from another thread or a signal).
    bool Run();
    void Stop();
    int Port() const { return mPort; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(mPort); }

private:
    bool Bind();
    void Routes();
    void PromoRoutes();

    Options mOptions;
    std::unique_ptr<httplib::Server> mServer;
    std::thread mThread;
    int mPort = 0;
};
