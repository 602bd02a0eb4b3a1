#pragma once

// State shared by an audio system and its sources, so either may go first.

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine
{

class AudioSource;

struct AudioSystemState
{
    std::unique_ptr<AudioBackend> backend;
    double time = 0.0;
    float listenerVolume = 1.0f;
    std::vector<AudioSource*> sources; // live sources, in creation order
    std::vector<bool> channelInUse;

    int AcquireChannel()
    {
        for (size_t i = 0; i < channelInUse.size(); ++i)
            if (!channelInUse[i])
            {
                channelInUse[i] = true;
                return static_cast<int>(i);
            }
        channelInUse.push_back(true);
        const int channel = static_cast<int>(channelInUse.size()) - 1;
        backend->EnsureChannels(channel + 1);
        return channel;
    }
    void ReleaseChannel(int channel)
    {
        backend->Stop(channel);
        channelInUse[static_cast<size_t>(channel)] = false;
    }
};

} // namespace engine
