#include "tools/dev-server/DevServer.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

DevServer::DevServer(Options options) : mOptions(std::move(options)), mServer(std::make_unique<httplib::Server>())
{
    Routes();
}

DevServer::~DevServer() { Stop(); }

void DevServer::Routes()
{
    const std::string path = "/RemoteConfiguration/" + mOptions.applicationId + ".config";
    mServer->Get(path, [this](const httplib::Request&, httplib::Response& res) {
        std::ifstream in(mOptions.remoteConfigFile, std::ios::binary);
        if (!in)
        {
            res.status = 404;
            res.set_content("no remote-parameter document", "text/plain");
            return;
        }
        std::stringstream text;
        text << in.rdbuf();
        // A broken file is the developer's to see in the server's own output.
        if (!nlohmann::json::accept(text.str()))
            std::fprintf(stderr, "dev-server: %s is not valid JSON (served anyway)\n",
                         mOptions.remoteConfigFile.string().c_str());
        res.set_content(text.str(), "application/json");
    });
    mServer->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "dev-server: %s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
    });
}

bool DevServer::Bind()
{
    mServer->set_keep_alive_max_count(1);
    if (mOptions.port == 0)
        mPort = mServer->bind_to_any_port("127.0.0.1");
    else
        mPort = mServer->bind_to_port("127.0.0.1", mOptions.port) ? mOptions.port : -1;
    return mPort > 0;
}

bool DevServer::Start()
{
    if (!Bind())
        return false;
    mThread = std::thread([this] { mServer->listen_after_bind(); });
    for (int i = 0; i < 2000 && !mServer->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

bool DevServer::Run()
{
    if (!Bind())
        return false;
    return mServer->listen_after_bind();
}

void DevServer::Stop()
{
    mServer->stop();
    if (mThread.joinable())
        mThread.join();
}
