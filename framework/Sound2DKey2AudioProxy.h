#pragma once

// The resolvers start-up installs into SampleSound2D: a sound key's row of
// the sound table gives the clip path, loop flag, start delay and volume.
// A key without a row resolves to nothing (false).

#include <string>

class Sound2DKey2AudioProxy
{
public:
    static bool OnKey2Audio(const std::string& key, std::string& clipResName, bool& isLoop, float& delay,
                            float& volume);
    static bool OnKey2AudioNoParam(const std::string& key, std::string& clipResName);

    // Sets both resolvers of SampleSound2D to these.
    static void Install();
};
