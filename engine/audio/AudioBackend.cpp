/*
 * Provides two interchangeable sound outputs behind one interface: one plays through SDL_mixer,
 * the other makes no sound and only keeps time. Both address sounds by channel number, grow their
 * channels through EnsureChannels, and ignore calls for channels out of range. The mixer's playing
 * state comes from SDL_mixer itself, while the silent one depends on Advance being called to end
 * its sounds. Creating the mixer backend can fail, with the reason in error; creating the silent
 * one needs no audio device.
 */
#include "engine/audio/AudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine
{

namespace
{

// Owns the opened device; clips keep it alive so no chunk outlives it.
struct MixerDevice
{
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;

    ~MixerDevice()
    {
        // Playback stops before the device closes, and the subsystem goes last: the reverse of the
        // order in CreateMixerBackend.
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

class MixerBackend final : public AudioBackend
{
public:
    explicit MixerBackend(std::shared_ptr<MixerDevice> device) : mDevice(std::move(device))
    {
        // An argument of -1 changes nothing and just returns the current number of channels. The
        // volumes start at 1 to match SDL_mixer's full default.
        mChannelCount = Mix_AllocateChannels(-1);
        mVolumes.assign(static_cast<size_t>(mChannelCount), 1.0f);
    }
    // Clips may keep the device open after the backend is gone, so sounds have to be stopped here
    // and not left to MixerDevice.
    ~MixerBackend() override { Mix_HaltChannel(-1); }

    const char* Name() const override { return "SDL_mixer"; }
    bool HasDevice() const override { return true; }

    std::shared_ptr<AudioClip> LoadClip(const std::string& resourcePath, const std::string& file) override
    {
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk)
            return nullptr;
        // SDL_mixer converts a loaded chunk to the device's format, so its length follows from the
        // device's values and not the file's. At 44100 Hz with 16-bit stereo a frame is 4 bytes,
        // and 352800 bytes last 352800 / (4 * 44100) = 2 seconds.
        const int bytesPerFrame = (SDL_AUDIO_BITSIZE(mDevice->format) / 8) * mDevice->channels;
        const double length = bytesPerFrame > 0 && mDevice->frequency > 0
                                  ? static_cast<double>(chunk->alen) / (bytesPerFrame * mDevice->frequency)
                                  : 0.0;
        // The deleter holds a reference to the device, so the chunk is freed while the mixer is
        // still open, even if the clip outlives the backend.
        std::shared_ptr<void> native(chunk, [device = mDevice](void* p)
                                     { Mix_FreeChunk(static_cast<Mix_Chunk*>(p)); });
        return std::make_shared<AudioClip>(resourcePath, length, std::move(native));
    }

    void EnsureChannels(int count) override
    {
        // Channels are only ever added. Asking SDL_mixer for fewer would stop the sounds on those
        // removed.
        if (count <= mChannelCount)
            return;
        // Takes the number actually allocated, which keeps mVolumes and the range checks in line
        // with the mixer.
        mChannelCount = Mix_AllocateChannels(count);
        mVolumes.resize(static_cast<size_t>(mChannelCount), 1.0f);
    }

    void Play(int channel, const AudioClip& clip, bool loop) override
    {
        auto* chunk = static_cast<Mix_Chunk*>(clip.Native());
        // The range check matters because SDL_mixer gives -1 a meaning of its own: here it would
        // pick any free channel, and in Stop and SetVolume it would address all of them.
        if (!chunk || channel < 0 || channel >= mChannelCount)
            return;
        // The last argument counts repeats: -1 loops without end, 0 plays once.
        Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
    }

    void Stop(int channel) override
    {
        if (channel >= 0 && channel < mChannelCount)
            Mix_HaltChannel(channel);
    }

    bool IsPlaying(int channel) const override
    {
        return channel >= 0 && channel < mChannelCount && Mix_Playing(channel) != 0;
    }

    void SetVolume(int channel, float volume) override
    {
        if (channel < 0 || channel >= mChannelCount)
            return;
        // The value is stored as given and only the mixer's copy is clamped. A volume of 0.5 sends
        // 64 of 128; 1.5 sends 128, yet Volume still returns 1.5.
        mVolumes[static_cast<size_t>(channel)] = volume;
        Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    }

    float Volume(int channel) const override
    {
        return channel >= 0 && channel < mChannelCount ? mVolumes[static_cast<size_t>(channel)] : 0.0f;
    }

private:
    std::shared_ptr<MixerDevice> mDevice;
    int mChannelCount = 0;
    std::vector<float> mVolumes;
};

// Imitates playback without a device, so code that waits for a sound to finish still sees it
// finish.
class SilentBackend final : public AudioBackend
{
public:
    const char* Name() const override { return "silent"; }
    bool HasDevice() const override { return false; }

    std::shared_ptr<AudioClip> LoadClip(const std::string& resourcePath, const std::string& file) override
    {
        // Only the length is needed; SDL reads WAV files without an open device.
        SDL_AudioSpec spec;
        Uint8* buffer = nullptr;
        Uint32 bytes = 0;
        if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &bytes))
            return nullptr;
        // The samples are dropped at once, because the length needs only the byte count and the
        // format. Here the file's own format applies, as nothing is converted to a device.
        SDL_FreeWAV(buffer);
        const int bytesPerFrame = (SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
        const double length = bytesPerFrame > 0 && spec.freq > 0
                                  ? static_cast<double>(bytes) / (bytesPerFrame * spec.freq)
                                  : 0.0;
        return std::make_shared<AudioClip>(resourcePath, length, nullptr);
    }

    void EnsureChannels(int count) override
    {
        // Existing channels keep their state when the vector grows, but pointers from At may
        // become invalid, so none are held across calls.
        if (count > static_cast<int>(mChannels.size()))
            mChannels.resize(static_cast<size_t>(count));
    }

    void Play(int channel, const AudioClip& clip, bool loop) override
    {
        if (Channel* c = At(channel))
            *c = Channel{clip.Length() > 0.0, loop, clip.Length(), 0.0, c->volume};
    }

    void Stop(int channel) override
    {
        if (Channel* c = At(channel))
            c->playing = false;
    }

    bool IsPlaying(int channel) const override
    {
        return channel >= 0 && channel < static_cast<int>(mChannels.size()) &&
               mChannels[static_cast<size_t>(channel)].playing;
    }

    void SetVolume(int channel, float volume) override
    {
        if (Channel* c = At(channel))
            c->volume = volume;
    }

    float Volume(int channel) const override
    {
        return channel >= 0 && channel < static_cast<int>(mChannels.size())
                   ? mChannels[static_cast<size_t>(channel)].volume
                   : 0.0f;
    }

    // Moves the clock of every playing channel. A 2-second clip advanced by 0.5 stops on the
    // fourth call; a looping one runs until Stop or another Play.
    void Advance(double seconds) override
    {
        for (Channel& c : mChannels)
        {
            if (!c.playing)
                continue;
            c.elapsed += seconds;
            if (!c.loop && c.elapsed >= c.length)
                c.playing = false;
        }
    }

private:
    struct Channel
    {
        bool playing = false;
        bool loop = false;
        double length = 0.0;
        double elapsed = 0.0;
        float volume = 1.0f;
    };

    // Null for a channel outside the range, which is how Play, Stop and SetVolume come to ignore
    // it.
    Channel* At(int channel)
    {
        return channel >= 0 && channel < static_cast<int>(mChannels.size())
                   ? &mChannels[static_cast<size_t>(channel)]
                   : nullptr;
    }

    std::vector<Channel> mChannels;
};

} // namespace

std::unique_ptr<AudioBackend> CreateMixerBackend(std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        // SDL's message is copied at once, before later SDL calls can replace it.
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
    {
        // The message is saved before the cleanup. The two calls after it undo the earlier steps
        // by hand, as no MixerDevice exists yet to do so.
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto device = std::make_shared<MixerDevice>();
    // The opened device may differ from what was requested, and LoadClip needs the real values to
    // compute lengths.
    Mix_QuerySpec(&device->frequency, &device->format, &device->channels);
    return std::make_unique<MixerBackend>(std::move(device));
}

std::unique_ptr<AudioBackend> CreateSilentBackend()
{
    return std::make_unique<SilentBackend>();
}

} // namespace engine
