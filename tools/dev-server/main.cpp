// brekka-dev-server: serves a remote-parameter document (and, with --promo, a
// cross-promotion service) on 127.0.0.1 so the game can be run against it:
//   brekka --remote-config-url http://127.0.0.1:PORT --promo-url http://127.0.0.1:PORT/v1/

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tools/dev-server/DevServer.h"

namespace
{
// A volatile sig_atomic_t is a type that a signal handler may portably write.
volatile std::sig_atomic_t gStop = 0;
// Just raises the flag: Stop joins a thread, which is not allowed inside a signal handler, so main
// does that work.
void OnSignal(int) { gStop = 1; }

void Usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--port N] [--remote-config FILE] [--app-id ID] [--promo DIR]\n"
                 "  --port N             port on 127.0.0.1 (default 8642; 0 picks a free one)\n"
                 "  --remote-config FILE the document to serve (default: the sample next to this tool's source)\n"
                 "  --app-id ID          application identifier in the path (default com.vorngame.brekka)\n"
                 "  --promo DIR          cross-promotion folder: promo-list.json and its videos\n"
                 "                       (make one with tools/gen-test-video/gen-test-video.sh DIR)\n",
                 program);
}
} // namespace

// Exits with 2 for bad arguments, 1 when the port cannot be bound, and 0 after a normal stop or
// --help.
int main(int argc, char** argv)
{
    DevServer::Options options;
    options.port = 8642;
    options.remoteConfigFile = BREKKA_DEV_SERVER_SAMPLE;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // An option given last, without its value, matches no branch below and ends in the usage
        // text.
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue)
        {
            char* end = nullptr;
            const long port = std::strtol(argv[++i], &end, 10);
            // strtol stops at the first character it cannot use, so "80x" leaves end at the "x"
            // and is refused, as are -1 and 70000.
            if (!end || *end || port < 0 || port > 65535)
            {
                Usage(argv[0]);
                return 2;
            }
            options.port = static_cast<int>(port);
        }
        else if (arg == "--remote-config" && hasValue)
            options.remoteConfigFile = argv[++i];
        else if (arg == "--app-id" && hasValue)
            options.applicationId = argv[++i];
        else if (arg == "--promo" && hasValue)
            options.promoDir = argv[++i];
        else
        {
            Usage(argv[0]);
            return arg == "--help" ? 0 : 2;
        }
    }
    DevServer server(options);
    // Installed before the server starts, so a signal during startup is remembered and the loop
    // below ends at its first check.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::fprintf(stderr, "dev-server: serving %s\n", options.remoteConfigFile.string().c_str());
    if (!server.Start())
    {
        std::fprintf(stderr, "dev-server: cannot bind 127.0.0.1:%d\n", options.port);
        return 1;
    }
    // Printed after Start, because with port 0 the real port is known only once it is bound.
    std::fprintf(stderr, "dev-server: run the game with --remote-config-url %s\n", server.BaseUrl().c_str());
    if (!options.promoDir.empty())
        std::fprintf(stderr, "dev-server: cross-promotion from %s: --promo-url %s/v1/\n",
                     options.promoDir.string().c_str(), server.BaseUrl().c_str());
    // The flag is polled, so a signal takes effect within about a tenth of a second.
    while (!gStop)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
