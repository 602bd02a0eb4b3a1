/*
 * Answers HTTP requests on the loopback address from files on disk. The constructor registers the
 * routes, Bind then fixes the port, and the accept loop runs on an own thread (Start) or the
 * caller's (Run) until Stop ends it. Handlers run on the HTTP library's threads and read the
 * options and the port, which are settled before the first request is accepted.
 */
#include "tools/dev-server/DevServer.h"

#include <httplib.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

DevServer::DevServer(Options options) : mOptions(std::move(options)), mServer(std::make_unique<httplib::Server>())
{
    Routes();
}

// The handlers capture this, and destroying a joinable std::thread ends the process, so serving
// must be over before the members go.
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
    if (!mOptions.promoDir.empty())
        PromoRoutes();
    mServer->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "dev-server: %s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
    });
}

namespace
{
// Only names that stay inside the promotion folder.
bool PlainName(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    // The unsigned type matters: isalnum is undefined for negative values. No slash is accepted,
    // so "intro-1.mp4" passes and "sub/a.mp4" does not.
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

// Leaves out untouched when the file cannot be opened.
bool ReadWhole(const std::filesystem::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}
} // namespace

void DevServer::PromoRoutes()
{
    mServer->Get("/v1/appLaunch", [this](const httplib::Request&, httplib::Response& res) {
        std::string list;
        if (!ReadWhole(mOptions.promoDir / "promo-list.json", list))
        {
            res.status = 404;
            res.set_content("no promo-list.json", "text/plain");
            return;
        }
        const std::string base = BaseUrl();
        // The search resumes after the inserted address, so inserted text is not scanned again.
        // The 6 is the length of "{base}".
        for (std::size_t at = list.find("{base}"); at != std::string::npos; at = list.find("{base}", at + base.size()))
            list.replace(at, 6, base);
        res.set_content(list, "application/json");
    });
    mServer->Get(R"(/promo/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        std::string bytes;
        // The name is checked first, before it is used to build a path on disk.
        if (!PlainName(name) || !std::filesystem::is_regular_file(mOptions.promoDir / name) ||
            !ReadWhole(mOptions.promoDir / name, bytes))
        {
            res.status = 404;
            res.set_content("no such video", "text/plain");
            return;
        }
        res.set_content(bytes, "video/mp4");
    });
    // The handler copies the pointer, not the loop variable; the string literal behind it lives as
    // long as the program.
    for (const char* report : {"/v1/display", "/v1/click"})
        mServer->Post(report, [report](const httplib::Request& req, httplib::Response& res) {
            std::fprintf(stderr, "dev-server: %s %s\n", report, req.body.c_str());
            res.set_content(R"({"status":"0"})", "application/json");
        });
}

bool DevServer::Bind()
{
    // Each connection closes after one request, so idle clients leave nothing for Stop to wait on.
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
    // Waits up to about two seconds for the loop to run, because httplib's stop has no effect on a
    // server that is not running yet.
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

// Stopping first makes the listening call return, which lets the join finish. A second call, such
// as the destructor's, finds no thread to join.
void DevServer::Stop()
{
    mServer->stop();
    if (mThread.joinable())
        mThread.join();
}
