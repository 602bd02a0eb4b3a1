#pragma once

// A real HTTP server on 127.0.0.1 for tests: bound to a free port, served on
// its own thread, stopped and joined when the fixture goes away. Link the test
// with PkgConfig::HTTPLIB (the library's class layout depends on its defines).

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace testsupport
{

class LoopbackServer
{
public:
    LoopbackServer() : mServer(std::make_unique<httplib::Server>()) {}
    // An https server with the given PEM certificate and key.
    LoopbackServer(const std::string& certPath, const std::string& keyPath)
        : mServer(std::make_unique<httplib::SSLServer>(certPath.c_str(), keyPath.c_str())), mScheme("https")
    {
        if (!mServer->is_valid())
            throw std::runtime_error("cannot load the test certificate");
    }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Register routes on Server() first, then Start().
    httplib::Server& Server() { return *mServer; }

    void Start()
    {
        // One request per connection: a client's idle kept-alive connection
        // would otherwise hold Stop() for the server's keep-alive timeout.
        mServer->set_keep_alive_max_count(1);
        mPort = mServer->bind_to_any_port("127.0.0.1");
        if (mPort <= 0)
            throw std::runtime_error("cannot bind a loopback port");
        mThread = std::thread([this] { mServer->listen_after_bind(); });
        // This httplib has no wait_until_ready; the bound socket already
        // accepts connections, so this only waits for the serving loop.
        for (int i = 0; i < 2000 && !mServer->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void Stop()
    {
        if (mThread.joinable())
        {
            mServer->stop();
            mThread.join();
        }
    }

    int Port() const { return mPort; }
    std::string Url(const std::string& path) const
    {
        return mScheme + "://127.0.0.1:" + std::to_string(mPort) + path;
    }

private:
    std::unique_ptr<httplib::Server> mServer;
    std::string mScheme = "http";
    std::thread mThread;
    int mPort = 0;
};

// A port on 127.0.0.1 that nothing listens on (bound once, then released).
inline int ClosedLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("cannot create a socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        ::close(fd);
        throw std::runtime_error("cannot bind a loopback port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace testsupport
