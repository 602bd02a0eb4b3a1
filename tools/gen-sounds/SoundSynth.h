#pragma once

// Synthesises the game's sound effects: every clip is a recipe of tones,
// filtered noise and envelopes, rendered deterministically as 16-bit mono PCM
// at 22,050 Hz, so the committed WAV files can be rebuilt byte for byte.

#include <cstdint>
#include <string>
#include <vector>

namespace SoundSynth
{

constexpr int kSampleRate = 22050;

struct Recipe
{
    const char* name; // the clip is data/Sounds/<name>.wav
    const char* use;  // what it is for, for people reading the tool's output
    std::vector<float> (*render)();
};

const std::vector<Recipe>& Recipes();

// Samples in [-1, 1] to 16-bit PCM.
std::vector<int16_t> ToPcm16(const std::vector<float>& samples);
// A complete WAV file (RIFF, PCM, mono, 22,050 Hz, 16-bit).
std::string EncodeWav(const std::vector<int16_t>& pcm);

} // namespace SoundSynth
