/*
 * Hands the arguments after the program name to RunApp and turns an exception that escapes it into
 * a fatal log line and exit code 1.
 */
#include <exception>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/core/Log.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    try
    {
        return RunApp(argc > 0 ? argv[0] : "brekka", args);
    }
    catch (const std::exception& e)
    {
        engine::Log::Fatal("Unhandled exception: {0}", e.what());
    }
    catch (...)
    {
        engine::Log::Fatal("Unhandled exception");
    }
    return 1;
}
